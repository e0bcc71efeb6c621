#pragma once
// What the Qt surfaces share: the drawing colour as Qt takes it, and the font a surface draws
// with.
#include <QColor>
#include <QFont>
#include <string>

#include "platform/Surface.h"

inline QColor toQColor(Rgb color)
{
    return QColor(color.r, color.g, color.b);
}

inline QRgb toRgb(Rgb color)
{
    return qRgb(color.r, color.g, color.b);
}

// The surface's font becomes the named one, bold or not, at `points` (a size of zero or less, or
// no number, keeps the previous size).
void setSurfaceFont(QFont& font, const std::string& name, double points, bool bold);
