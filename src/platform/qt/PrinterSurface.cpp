/*
 * Draws printer pages through one QPainter, which is active from construction until endDoc or the
 * destructor. Coordinates arrive in twips and are converted to device units with the printer's DPI
 * for each axis. Drawing calls paint nothing once the painter has ended or when a coordinate is
 * not finite, yet they still move the current point. Strokes and filled shapes have a minimum
 * thickness, which keeps fine detail visible on paper.
 */
#include "platform/qt/PrinterSurface.h"

#include <QColor>
#include <QFontMetricsF>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QPrinter>
#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/RuntimeError.h"
#include "platform/qt/SurfacePaint.h"

namespace {
constexpr double TwipsPerPoint = 20.0;
// Lines on paper: 1/360 inch, thin but plainly visible on any printer.
constexpr double StrokeTwips = 4.0;

bool finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// Widens [low, high] about its middle to at least `least`.
void widen(double& low, double& high, double least)
{
    // A span of 0 at 50 with a least of 4 becomes 48 to 52; a span already wide enough is left
    // alone.
    if (high - low >= least)
        return;
    const double middle = (low + high) / 2;
    low = middle - least / 2;
    high = middle + least / 2;
}
} // namespace

PrinterSurface::PrinterSurface(QPrinter& printer)
    : m_printer(printer), m_font(QStringLiteral("Arial"))
{
    m_font.setPointSizeF(10.0);
    // The print job starts here. A throw from the constructor means the destructor does not run.
    if (!m_painter.begin(&m_printer))
        throw RuntimeError("Printer error");
    m_dpiX = m_printer.logicalDpiX();
    m_dpiY = m_printer.logicalDpiY();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

PrinterSurface::~PrinterSurface()
{
    // What was drawn before a failure is not withdrawn: the job is finished as it stands.
    if (m_painter.isActive())
        m_painter.end();
}

double PrinterSurface::deviceX(double twips) const
{
    // One inch, 1440 twips, becomes 600 units at 600 DPI.
    return twips * m_dpiX / TwipsPerInch;
}

double PrinterSurface::deviceY(double twips) const
{
    return twips * m_dpiY / TwipsPerInch;
}

double PrinterSurface::strokeX() const
{
    // At 600 DPI the 4 twips give about 1.67 units; at 300 DPI they give 0.83, raised to 1.
    return std::max(1.0, deviceX(StrokeTwips));
}

double PrinterSurface::strokeY() const
{
    return std::max(1.0, deviceY(StrokeTwips));
}

double PrinterSurface::width() const
{
    // The page rectangle leaves out the margins; 500 points of it give 10000 twips.
    return m_printer.pageRect(QPrinter::Point).width() * TwipsPerPoint;
}

double PrinterSurface::height() const
{
    return m_printer.pageRect(QPrinter::Point).height() * TwipsPerPoint;
}

// Resets the colour and current point only: what is already on the page stays, and so does the
// font.
void PrinterSurface::clear()
{
    m_color = Colors::Black;
    setCurrentPoint(0, 0);
}

void PrinterSurface::setColor(Rgb color)
{
    m_color = color;
}

void PrinterSurface::fillDeviceRect(QRectF rect)
{
    double left = rect.left();
    double right = rect.right();
    double top = rect.top();
    double bottom = rect.bottom();
    widen(left, right, strokeX());
    widen(top, bottom, strokeY());
    m_painter.fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)), toQColor(m_color));
}

void PrinterSurface::point(double x, double y)
{
    if (m_painter.isActive() && finite(x, y)) {
        const QPointF at(deviceX(x), deviceY(y));
        // An empty rectangle at the point, which fillDeviceRect widens to a dot one stroke wide
        // and high.
        fillDeviceRect(QRectF(at, at));
    }
    setCurrentPoint(x, y);
}

void PrinterSurface::drawSegment(double x1, double y1, double x2, double y2)
{
    if (m_painter.isActive() && finite(x1, y1) && finite(x2, y2)) {
        QPen pen(toQColor(m_color));
        // A pen has one width for both directions, so the larger stroke is taken where the DPI of
        // the axes differ.
        pen.setWidthF(std::max(strokeX(), strokeY()));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        m_painter.setPen(pen);
        m_painter.drawLine(QLineF(deviceX(x1), deviceY(y1), deviceX(x2), deviceY(y2)));
    }
    setCurrentPoint(x2, y2);
}

void PrinterSurface::lineTo(double x, double y)
{
    drawSegment(currentX(), currentY(), x, y);
}

void PrinterSurface::line(double x1, double y1, double x2, double y2)
{
    drawSegment(x1, y1, x2, y2);
}

void PrinterSurface::rectangle(double x1, double y1, double x2, double y2, bool filled)
{
    if (m_painter.isActive() && finite(x1, y1) && finite(x2, y2)) {
        // Normalized because the corners may come in any order: widen would take a reversed span
        // such as 100 to 20 for one too thin and collapse it to a stroke.
        const QRectF rect =
            QRectF(QPointF(deviceX(x1), deviceY(y1)), QPointF(deviceX(x2), deviceY(y2)))
                .normalized();
        if (filled) {
            fillDeviceRect(rect);
        } else {
            QPen pen(toQColor(m_color));
            pen.setWidthF(std::max(strokeX(), strokeY()));
            pen.setJoinStyle(Qt::MiterJoin);
            m_painter.setPen(pen);
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawRect(rect);
        }
    }
    setCurrentPoint(x2, y2);
}

void PrinterSurface::setFont(const std::string& name, double points, bool bold)
{
    setSurfaceFont(m_font, name, points, bold);
}

void PrinterSurface::print(const std::string& text, bool newLine)
{
    const double x = currentX();
    const double y = currentY();
    if (m_painter.isActive() && finite(x, y) && !text.empty()) {
        // Sized against the printer, so that the font's points are points on the paper.
        const QFontMetricsF metrics(m_font, &m_printer);
        m_painter.setFont(m_font);
        m_painter.setPen(toQColor(m_color));
        // The text's top-left corner, the top of its line, is at the current point.
        m_painter.drawText(QPointF(deviceX(x), deviceY(y) + metrics.ascent()),
                           QString::fromStdString(text));
    }
    // A new line goes back to the left edge, not to where the text began: from (500, 1000) with a
    // line height of 230 it reaches (0, 1230). Empty text draws nothing but still advances by a
    // line.
    if (newLine)
        setCurrentPoint(0, y + textHeight(text));
    else
        setCurrentPoint(x + textWidth(text), y);
}

double PrinterSurface::textWidth(const std::string& text) const
{
    const QFontMetricsF metrics(m_font, &m_printer);
    return metrics.horizontalAdvance(QString::fromStdString(text)) * TwipsPerInch / m_dpiX;
}

double PrinterSurface::textHeight(const std::string& /*text*/) const
{
    // One line of the font, whatever the text.
    const QFontMetricsF metrics(m_font, &m_printer);
    return metrics.height() * TwipsPerInch / m_dpiY;
}

void PrinterSurface::newPage()
{
    if (!m_painter.isActive())
        return;
    if (!m_printer.newPage())
        throw RuntimeError("Printer error");
    setCurrentPoint(0, 0);
}

void PrinterSurface::endDoc()
{
    // After a finished document the painter is inactive, so a second call returns here, the
    // destructor has nothing to end, and later drawing calls only move the current point.
    if (!m_painter.isActive())
        return;
    if (!m_painter.end())
        throw RuntimeError("Printer error");
    setCurrentPoint(0, 0);
}
