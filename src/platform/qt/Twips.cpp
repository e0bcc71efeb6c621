/*
 * Converts between twips and pixels by one rule, pixels = twips * dpi / 1440, with the two axes
 * kept apart because their DPI can differ. The DPI comes from the widget, or without one from the
 * primary screen. The two setters at the end apply the result to a widget and need a non-null one.
 */
#include "platform/qt/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
double dpiX(const QWidget* widget)
{
    if (widget != nullptr)
        return widget->logicalDpiX();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
}

double dpiY(const QWidget* widget)
{
    if (widget != nullptr)
        return widget->logicalDpiY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
}
} // namespace

int twipsToPixelsX(const QWidget* widget, double twips)
{
    return static_cast<int>(std::lround(twips * dpiX(widget) / 1440.0));
}

int twipsToPixelsY(const QWidget* widget, double twips)
{
    return static_cast<int>(std::lround(twips * dpiY(widget) / 1440.0));
}

double pixelsToTwipsX(const QWidget* widget, int pixels)
{
    return pixels * 1440.0 / dpiX(widget);
}

double pixelsToTwipsY(const QWidget* widget, int pixels)
{
    return pixels * 1440.0 / dpiY(widget);
}

QRect twipsToPixelRect(double dpiX, double dpiY, double left, double top, double width,
                       double height)
{
    const auto pixels = [](double twips, double dpi) {
        return static_cast<int>(std::lround(twips * dpi / 1440.0));
    };
    const int x = pixels(left, dpiX);
    const int y = pixels(top, dpiY);
    // At 96 dpi, left 20 and width 20 give edges 1.33 and 2.67, rounded to 1 and 3: the width is
    // 2, where 20 twips alone would round to 1.
    return {x, y, pixels(left + width, dpiX) - x, pixels(top + height, dpiY) - y};
}

void setGeometryTwips(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(twipsToPixelRect(dpiX(widget), dpiY(widget), left, top, width, height));
}

void setFixedSizeTwips(QWidget* widget, double width, double height)
{
    widget->setFixedSize(twipsToPixelsX(widget, width), twipsToPixelsY(widget, height));
}
