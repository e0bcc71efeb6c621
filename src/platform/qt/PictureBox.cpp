#include "platform/qt/PictureBox.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QTransform>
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

PictureBox::~PictureBox()
{
    endPass();
}

void PictureBox::newImage(const QSize& size)
{
    endPass();
    m_ratio = devicePixelRatioF();
    m_logicalSize = size;
    const QSize device(static_cast<int>(std::lround(size.width() * m_ratio)),
                       static_cast<int>(std::lround(size.height() * m_ratio)));
    m_image = QImage(device, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_ratio);
    m_image.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / MetresPerInch)));
    m_image.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / MetresPerInch)));
    m_image.fill(m_background);
}

bool PictureBox::ensureImage()
{
    // A hidden box gets its resize event only when shown, so the drawing calls check the size;
    // and a window moved to another screen may have another ratio.
    const QSize wanted = size().isEmpty() ? m_logicalSize : size();
    if (m_logicalSize == wanted && m_ratio == devicePixelRatioF())
        return false;
    newImage(wanted);
    return true;
}

QPainter& PictureBox::painter(bool devicePixels)
{
    if (!m_painter.isActive()) {
        m_painter.begin(&m_image);
        m_deviceMode = true;
        if (m_ratio != 1.0)
            m_painter.setWorldTransform(QTransform::fromScale(1.0 / m_ratio, 1.0 / m_ratio));
        // One repaint for the whole pass, and the pass ends with the event that drew.
        update();
        QMetaObject::invokeMethod(
            this, [this] { endPass(); }, Qt::QueuedConnection);
    }
    if (m_ratio != 1.0 && devicePixels != m_deviceMode) {
        m_deviceMode = devicePixels;
        m_painter.setWorldTransform(
            devicePixels ? QTransform::fromScale(1.0 / m_ratio, 1.0 / m_ratio) : QTransform());
    }
    return m_painter;
}

void PictureBox::endPass() const
{
    if (m_painter.isActive())
        m_painter.end();
}

const QImage& PictureBox::image() const
{
    endPass();
    return m_image;
}

void PictureBox::clearImage()
{
    if (!ensureImage()) {
        endPass();
        m_image.fill(m_background);
    }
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

void PictureBox::fillPixels(const QRect& pixels, const QColor& color)
{
    // Whole device pixels: a logical pixel p covers the device pixels from p * ratio up to
    // (p + 1) * ratio, each rounded.
    const auto device = [this](int pixel) {
        return static_cast<int>(std::lround(pixel * m_ratio));
    };
    const QRect part(QPoint(device(pixels.left()), device(pixels.top())),
                     QPoint(device(pixels.right() + 1) - 1, device(pixels.bottom() + 1) - 1));
    const QRect inside = part.intersected(m_image.rect());
    if (!inside.isEmpty())
        painter(true).fillRect(inside, color);
}

void PictureBox::point(double x, double y)
{
    ensureImage();
    const QPoint pixel = pixelAt(x, y);
    if (QRect(QPoint(0, 0), m_logicalSize).contains(pixel))
        fillPixels(QRect(pixel, QSize(1, 1)), toQColor(m_color));
    setCurrentPoint(x, y);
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
        const QPoint a(static_cast<int>(ax), static_cast<int>(ay));
        const QPoint b(static_cast<int>(bx), static_cast<int>(by));
        if (m_ratio == 1.0) {
            QPainter& p = painter(true);
            p.setPen(linePen(m_color));
            p.drawLine(a, b);
        } else if (a.x() == b.x() || a.y() == b.y()) {
            // Across or upright: exactly the logical pixels' device pixels.
            fillPixels(QRect(a, b).normalized(), toQColor(m_color));
        } else {
            // A slanted line one logical pixel wide, through the centres of its end pixels, on
            // whole device pixels.
            QPen pen(toQColor(m_color));
            pen.setWidthF(m_ratio);
            pen.setCapStyle(Qt::SquareCap);
            QPainter& p = painter(true);
            p.setPen(pen);
            p.drawLine(QPointF((a.x() + 0.5) * m_ratio, (a.y() + 0.5) * m_ratio),
                       QPointF((b.x() + 0.5) * m_ratio, (b.y() + 0.5) * m_ratio));
        }
    }
    setCurrentPoint(x2, y2);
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
    const QColor color = toQColor(m_color);
    const auto fill = [&](const QPoint& from, const QPoint& to) {
        const QRect part = QRect(from, to).intersected(QRect(QPoint(0, 0), m_logicalSize));
        if (!part.isEmpty())
            fillPixels(part, color);
    };
    if (filled) {
        fill({left, top}, {right - 1, bottom - 1});
    } else {
        fill({left, top}, {right - 1, top});
        fill({left, bottom - 1}, {right - 1, bottom - 1});
        fill({left, top}, {left, bottom - 1});
        fill({right - 1, top}, {right - 1, bottom - 1});
    }
    setCurrentPoint(x2, y2);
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
    // In logical pixels: the glyphs themselves are drawn at the image's full resolution.
    QPainter& p = painter(false);
    p.setFont(m_font);
    p.setPen(toQColor(m_color));
    // The text's top-left corner, the top of its line, is at the current point.
    p.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), qtext);
    if (newLine)
        setCurrentPoint(0, currentY() + textHeight(text));
    else
        setCurrentPoint(currentX() + textWidth(text), currentY());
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

bool PictureBox::event(QEvent* event)
{
    // Sent to every widget of a window that has moved to another screen.
    if (event->type() == QEvent::ScreenChangeInternal && m_ratio != devicePixelRatioF()) {
        const bool handled = QWidget::event(event);
        newImage(m_logicalSize);
        update();
        emit resolutionChanged();
        return handled;
    }
    return QWidget::event(event);
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    endPass();
    QPainter painter(this);
    const QRect area = event->rect();
    const QRect covered = area.intersected(QRect(QPoint(0, 0), m_logicalSize));
    if (covered != area)
        painter.fillRect(area, m_background);
    // The image's own device pixels, one to one on a screen of the same ratio.
    const QRectF source(covered.x() * m_ratio, covered.y() * m_ratio, covered.width() * m_ratio,
                        covered.height() * m_ratio);
    painter.drawImage(QRectF(covered), m_image, source);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    // A resized box starts blank in its background; the owner redraws it.
    if (!event->size().isEmpty())
        newImage(event->size());
    QWidget::resizeEvent(event);
}
