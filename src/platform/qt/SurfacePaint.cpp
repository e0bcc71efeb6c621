/*
 * Changes a caller's QFont in place, leaving its other attributes as they were.
 */
#include "platform/qt/SurfacePaint.h"

#include <QString>
#include <cmath>

void setSurfaceFont(QFont& font, const std::string& name, double points, bool bold)
{
    font.setFamily(QString::fromStdString(name));
    if (points > 0 && std::isfinite(points))
        font.setPointSizeF(points);
    font.setBold(bold);
}
