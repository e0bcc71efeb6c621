#include "platform/qt/PictureBox.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double MetresPerInch = 0.0254;
// Pixel positions are kept within this distance of the image so that integer pixel arithmetic
// cannot overflow; anything beyond it is far outside every image anyway.
constexpr double PixelLimit = 1 << 20;

// The nearest pixel of a position in twips, as a whole number held in a double.
double toPixel(double twips, double dpi)
{
    return std::round(twips * dpi / TwipsPerInch);
}

int pinned(double pixel)
{
    // NaN fails both comparisons and is pinned too.
    if (!(pixel > -PixelLimit))
        return static_cast<int>(-PixelLimit);
    if (!(pixel < PixelLimit))
        return static_cast<int>(PixelLimit);
    return static_cast<int>(pixel);
}

// Cuts the segment a-b down to the part inside the square of half-side PixelLimit
// (Liang-Barsky). False when nothing of it is inside.
bool clipToLimit(double& ax, double& ay, double& bx, double& by)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = bx - ax;
    const double dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax + PixelLimit, PixelLimit - ax, ay + PixelLimit, PixelLimit - ay};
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
    ax = std::round(startX + t0 * dx);
    ay = std::round(startY + t0 * dy);
    bx = std::round(startX + t1 * dx);
    by = std::round(startY + t1 * dy);
    return true;
}

QColor toQColor(Rgb color)
{
    return QColor(color.r, color.g, color.b);
}

// A cosmetic one-pixel pen whose square cap covers the end point of a line.
QPen linePen(Rgb color)
{
    QPen pen(toQColor(color));
    pen.setWidth(0);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}
} // namespace

PictureBox::PictureBox(const QColor& background, QWidget* parent)
    : QWidget(parent), m_background(background), m_font(QStringLiteral("Arial"))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font.setPointSizeF(8.0);
    newImage(QSize(1, 1));
}

void PictureBox::newImage(const QSize& size)
{
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / MetresPerInch)));
    m_image.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / MetresPerInch)));
    m_image.fill(m_background);
}

void PictureBox::ensureImage()
{
    // A hidden box gets its resize event only when shown, so the drawing calls check the size.
    if (m_image.size() != size() && !size().isEmpty())
        newImage(size());
}

void PictureBox::clearImage()
{
    if (m_image.size() != size() && !size().isEmpty())
        newImage(size());
    else
        m_image.fill(m_background);
    update();
}

double PictureBox::width() const
{
    return QWidget::width() * TwipsPerInch / logicalDpiX();
}

double PictureBox::height() const
{
    return QWidget::height() * TwipsPerInch / logicalDpiY();
}

QPoint PictureBox::pixelAt(double x, double y) const
{
    return {pinned(toPixel(x, logicalDpiX())), pinned(toPixel(y, logicalDpiY()))};
}

void PictureBox::clear()
{
    clearImage();
    m_color = Colors::Black;
    setCurrentPoint(0, 0);
}

void PictureBox::setColor(Rgb color)
{
    m_color = color;
}

void PictureBox::point(double x, double y)
{
    ensureImage();
    const QPoint pixel = pixelAt(x, y);
    if (m_image.rect().contains(pixel))
        m_image.setPixelColor(pixel, toQColor(m_color));
    setCurrentPoint(x, y);
    update();
}

void PictureBox::drawSegment(double x1, double y1, double x2, double y2)
{
    ensureImage();
    double ax = toPixel(x1, logicalDpiX());
    double ay = toPixel(y1, logicalDpiY());
    double bx = toPixel(x2, logicalDpiX());
    double by = toPixel(y2, logicalDpiY());
    const bool finite =
        std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by);
    if (finite && clipToLimit(ax, ay, bx, by)) {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(linePen(m_color));
        painter.drawLine(QPoint(static_cast<int>(ax), static_cast<int>(ay)),
                         QPoint(static_cast<int>(bx), static_cast<int>(by)));
    }
    setCurrentPoint(x2, y2);
    update();
}

void PictureBox::lineTo(double x, double y)
{
    drawSegment(currentX(), currentY(), x, y);
}

void PictureBox::line(double x1, double y1, double x2, double y2)
{
    drawSegment(x1, y1, x2, y2);
}

void PictureBox::rectangle(double x1, double y1, double x2, double y2, bool filled)
{
    ensureImage();
    const QPoint a = pixelAt(x1, y1);
    const QPoint b = pixelAt(x2, y2);
    const int left = std::min(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    // Half-open towards the larger corner, at least one pixel each way.
    const int right = std::max(std::max(a.x(), b.x()), left + 1);
    const int bottom = std::max(std::max(a.y(), b.y()), top + 1);
    QPainter painter(&m_image);
    const QColor color = toQColor(m_color);
    const QRect bounds = m_image.rect();
    const auto fill = [&](const QPoint& from, const QPoint& to) {
        const QRect part = QRect(from, to).intersected(bounds);
        if (!part.isEmpty())
            painter.fillRect(part, color);
    };
    if (filled) {
        fill({left, top}, {right - 1, bottom - 1});
    } else {
        fill({left, top}, {right - 1, top});
        fill({left, bottom - 1}, {right - 1, bottom - 1});
        fill({left, top}, {left, bottom - 1});
        fill({right - 1, top}, {right - 1, bottom - 1});
    }
    painter.end();
    setCurrentPoint(x2, y2);
    update();
}

void PictureBox::setFont(const std::string& name, double points, bool bold)
{
    m_font.setFamily(QString::fromStdString(name));
    if (points > 0 && std::isfinite(points))
        m_font.setPointSizeF(points);
    m_font.setBold(bold);
}

void PictureBox::print(const std::string& text, bool newLine)
{
    ensureImage();
    const QString qtext = QString::fromStdString(text);
    const QFontMetricsF metrics(m_font, &m_image);
    const QPoint origin = pixelAt(currentX(), currentY());
    {
        QPainter painter(&m_image);
        painter.setFont(m_font);
        painter.setPen(toQColor(m_color));
        // The text's top-left corner, the top of its line, is at the current point.
        painter.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), qtext);
    }
    if (newLine)
        setCurrentPoint(0, currentY() + textHeight(text));
    else
        setCurrentPoint(currentX() + textWidth(text), currentY());
    update();
}

double PictureBox::textWidth(const std::string& text) const
{
    const QFontMetricsF metrics(m_font, &m_image);
    return metrics.horizontalAdvance(QString::fromStdString(text)) * TwipsPerInch / logicalDpiX();
}

double PictureBox::textHeight(const std::string& /*text*/) const
{
    // One line of the font, whatever the text.
    const QFontMetricsF metrics(m_font, &m_image);
    return metrics.height() * TwipsPerInch / logicalDpiY();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
    painter.drawImage(event->rect().topLeft(), m_image, event->rect());
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    // A resized box starts blank in its background; the owner redraws it.
    if (!event->size().isEmpty())
        newImage(event->size());
    QWidget::resizeEvent(event);
}
