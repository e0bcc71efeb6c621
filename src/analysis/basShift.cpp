#include "analysis/basShift.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/basConst.h"

double wrapPhase(double angle)
{
    constexpr double halfTurn = TwoPi / 2;
    double d = std::fmod(angle, TwoPi);
    if (d > halfTurn)
        d -= TwoPi;
    else if (d < -halfTurn)
        d += TwoPi;
    return d;
}

double shiftPhase(int shift)
{
    return shift == 0 ? 0 : TwoPi / shift;
}

int shiftForPhase(double phase)
{
    if (!std::isfinite(phase))
        return 0;
    const double target = wrapPhase(phase);
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    // 0 and +-2 are the phases 0 and pi; the nearest others lie on either side of 2pi / phase,
    // and the smallest shift within the tolerance just inside it.
    std::vector<int> candidates = {0, 2, -2};
    if (target != 0) {
        const double q = TwoPi / target;
        const double small =
            std::copysign(std::ceil(TwoPi / (std::abs(target) + ShiftTolerance)), target);
        for (double c : {std::floor(q), std::ceil(q), small}) {
            const double bounded = std::clamp(c, lowest, highest);
            if (std::abs(bounded) >= 2)
                candidates.push_back(static_cast<int>(bounded));
        }
    }
    const auto distance = [&](int shift) {
        return std::abs(wrapPhase(shiftPhase(shift) - target));
    };
    double best = std::numeric_limits<double>::infinity();
    for (int shift : candidates)
        best = std::min(best, distance(shift));
    // A shift of thousands that gains a hair on a small one only makes the panel harder to read.
    const double enough = std::max(best, ShiftTolerance) + 1e-12;
    int chosen = 0;
    bool found = false;
    for (int shift : candidates) {
        if (distance(shift) > enough)
            continue;
        if (!found || std::abs(shift) < std::abs(chosen) ||
            (std::abs(shift) == std::abs(chosen) && shift > chosen)) {
            chosen = shift;
            found = true;
        }
    }
    return chosen;
}
