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

void setGeometryTwips(QWidget* widget, double left, double top, double width, double height)
{
    const int x = twipsToPixelsX(widget, left);
    const int y = twipsToPixelsY(widget, top);
    // Round the edges rather than the sizes, so that neighbouring cells meet without gaps.
    const int right = twipsToPixelsX(widget, left + width);
    const int bottom = twipsToPixelsY(widget, top + height);
    widget->setGeometry(x, y, right - x, bottom - y);
}

void setFixedSizeTwips(QWidget* widget, double width, double height)
{
    widget->setFixedSize(twipsToPixelsX(widget, width), twipsToPixelsY(widget, height));
}
