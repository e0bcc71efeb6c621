#pragma once
// Twips (1/1440 inch), the unit in which the program's geometry is given, and the pixels of a
// widget's screen. 15 twips make a pixel at 96 dpi.
#include <QRect>
#include <QWidget>

int twipsToPixelsX(const QWidget* widget, double twips);
int twipsToPixelsY(const QWidget* widget, double twips);
double pixelsToTwipsX(const QWidget* widget, int pixels);
double pixelsToTwipsY(const QWidget* widget, int pixels);

// What a window's outer height adds to its client area: title bar, menu bar and borders, the
// part of the classic 900 (non-client parts and gaps) that lies outside the area the program
// lays out.
constexpr double NonClientHeight = 600;

// The pixels of a rectangle given in twips at a logical DPI: the edges are rounded, not the sizes,
// so that neighbouring rectangles meet without gaps.
QRect twipsToPixelRect(double dpiX, double dpiY, double left, double top, double width,
                       double height);

// Places a widget at a rectangle given in twips of its parent.
void setGeometryTwips(QWidget* widget, double left, double top, double width, double height);
// A fixed client size in twips (the program's dialogs are of fixed size).
void setFixedSizeTwips(QWidget* widget, double width, double height);
