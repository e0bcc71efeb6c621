#pragma once
// Cuts a line segment down to the part inside an axis-parallel box (Liang-Barsky). The drawing
// surfaces use it so that a coordinate far outside the page never reaches the paint engine.
#include <algorithm>

// Moves a = (ax, ay) and b = (bx, by) onto the part of the segment inside
// [left, right] x [top, bottom]. False, and nothing moved, when nothing of it is inside.
inline bool clipSegment(double& ax, double& ay, double& bx, double& by, double left, double top,
                        double right, double bottom)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = bx - ax;
    const double dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - left, right - ax, ay - top, bottom - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double startX = ax;
    const double startY = ay;
    ax = startX + t0 * dx;
    ay = startY + t0 * dy;
    bx = startX + t1 * dx;
    by = startY + t1 * dy;
    return true;
}
