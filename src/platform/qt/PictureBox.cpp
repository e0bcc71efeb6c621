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
#include <memory>
#include <vector>

#include "platform/Clipping.h"

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double MetresPerInch = 0.0254;
// Pixel positions are kept within this distance of the image so that integer pixel arithmetic
// cannot overflow; anything beyond it is far outside every image anyway.
constexpr double PixelLimit = 1 << 20;

// std::round (halves away from zero) without the library call, for the many positions of a
// chart: below 2^52 the conversion to an integer truncates exactly, and the difference to the
// value is exact too.
double roundHalfAway(double value)
{
    if (!(std::fabs(value) < 4503599627370496.0))
        return std::round(value); // huge, infinite or NaN
    double whole = static_cast<double>(static_cast<long long>(value));
    if (std::fabs(value - whole) >= 0.5)
        whole += value < 0 ? -1.0 : 1.0;
    return whole;
}

// Lets go of an image's share in a picture box's pixel store.
void releaseStore(void* share)
{
    delete static_cast<std::shared_ptr<std::vector<QRgb>>*>(share);
}

// The nearest pixel of a position in twips, as a whole number held in a double.
double toPixel(double twips, double dpi)
{
    return roundHalfAway(twips * dpi / TwipsPerInch);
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

// Cuts the segment a-b down to the part inside the square of half-side PixelLimit, on whole
// pixels. False when nothing of it is inside.
bool clipToLimit(double& ax, double& ay, double& bx, double& by)
{
    if (!clipSegment(ax, ay, bx, by, -PixelLimit, -PixelLimit, PixelLimit, PixelLimit))
        return false;
    ax = std::round(ax);
    ay = std::round(ay);
    bx = std::round(bx);
    by = std::round(by);
    return true;
}

QColor toQColor(Rgb color)
{
    return QColor(color.r, color.g, color.b);
}

// The pen of slanted lines: a cosmetic one-pixel pen at a ratio of 1, else one logical pixel
// (`ratio` device pixels) wide; its square cap covers the end point of a line.
QPen linePen(Rgb color, double ratio)
{
    QPen pen(toQColor(color));
    if (ratio == 1.0)
        pen.setWidth(0);
    else
        pen.setWidthF(ratio);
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
    m_dpiX = logicalDpiX();
    m_dpiY = logicalDpiY();
    m_logicalSize = size;
    const QSize device(static_cast<int>(std::lround(size.width() * m_ratio)),
                       static_cast<int>(std::lround(size.height() * m_ratio)));
    // The pixels live in a store that a resize reuses while it is large enough: a window edge
    // dragged step by step then asks no new memory of the system at every step. A store that
    // an image handed out still uses is left to that image.
    m_image = QImage();
    const std::size_t needed = static_cast<std::size_t>(device.width()) *
                               static_cast<std::size_t>(std::max(device.height(), 1));
    if (!m_store || m_store.use_count() > 1 || m_store->size() < needed)
        m_store = std::make_shared<std::vector<QRgb>>(needed + needed / 4);
    m_image = QImage(reinterpret_cast<uchar*>(m_store->data()), device.width(), device.height(),
                     static_cast<qsizetype>(device.width()) * 4, QImage::Format_RGB32, releaseStore,
                     new std::shared_ptr<std::vector<QRgb>>(m_store));
    m_image.setDevicePixelRatio(m_ratio);
    m_image.setDotsPerMeterX(static_cast<int>(std::lround(m_dpiX / MetresPerInch)));
    m_image.setDotsPerMeterY(static_cast<int>(std::lround(m_dpiY / MetresPerInch)));
    m_image.fill(m_background);
    m_blank = true;
    m_dirtyRows.assign(static_cast<std::size_t>(std::max(device.height(), 0)), 0);
}

void PictureBox::markRows(int top, int bottom)
{
    const int from = std::max(top, 0);
    const int to = std::min(bottom, static_cast<int>(m_dirtyRows.size()) - 1);
    if (from > to)
        return;
    std::fill(m_dirtyRows.begin() + from, m_dirtyRows.begin() + to + 1, char(1));
    m_blank = false;
}

void PictureBox::markRowsAround(double top, double bottom)
{
    // Whole rows and one more either way (truncating and stepping one row further covers the
    // rows the edges fall in): what a painter covers spreads to the rows it touches. The
    // positions are pinned pixels, well within an int.
    markRows(static_cast<int>(top) - 2, static_cast<int>(bottom) + 2);
}

bool PictureBox::ensureImage()
{
    // A hidden box gets its resize event only when shown, so the drawing calls check the size.
    // (The ratio is checked when the window changes screens and when it paints: asking the
    // widget for it goes through its screen, too slow for every line.)
    if (m_logicalSize == size() || size().isEmpty())
        return false;
    newImage(size());
    return true;
}

QPainter& PictureBox::painter(bool devicePixels)
{
    if (!m_painter.isActive()) {
        // The pixels are taken (and the image detached) before the painter holds the image.
        m_bits = reinterpret_cast<QRgb*>(m_image.bits());
        m_stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        m_painter.begin(&m_image);
        m_deviceMode = true;
        if (m_ratio != 1.0)
            m_painter.setWorldTransform(QTransform::fromScale(1.0 / m_ratio, 1.0 / m_ratio));
        schedulePassEnd();
    }
    if (m_ratio != 1.0 && devicePixels != m_deviceMode) {
        m_deviceMode = devicePixels;
        m_painter.setWorldTransform(
            devicePixels ? QTransform::fromScale(1.0 / m_ratio, 1.0 / m_ratio) : QTransform());
    }
    return m_painter;
}

void PictureBox::flushLines()
{
    if (m_lines.empty() && m_linesF.empty())
        return;
    QPainter& p = painter(true);
    p.setPen(linePen(m_linesColor, m_ratio));
    if (!m_lines.empty())
        p.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
    if (!m_linesF.empty())
        p.drawLines(m_linesF.data(), static_cast<int>(m_linesF.size()));
    m_lines.clear();
    m_linesF.clear();
}

void PictureBox::endPass()
{
    if (!m_painter.isActive())
        return;
    flushLines();
    m_painter.end();
    m_bits = nullptr;
}

void PictureBox::schedulePassEnd()
{
    if (m_passEndPosted)
        return;
    m_passEndPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { passEnded(); }, Qt::QueuedConnection);
}

void PictureBox::passEnded()
{
    if (s_held > 0) {
        // Pending events are running inside the routine that draws: the pass ends after it.
        s_waiting.emplace_back(this);
        return;
    }
    m_passEndPosted = false;
    // One repaint for the whole pass.
    endPass();
    update();
}

PictureBox::HeldPasses::~HeldPasses()
{
    if (--s_held > 0)
        return;
    std::vector<QPointer<PictureBox>> waiting;
    waiting.swap(s_waiting);
    for (const QPointer<PictureBox>& box : waiting)
        if (box) {
            box->m_passEndPosted = false;
            box->schedulePassEnd();
        }
}

const QImage& PictureBox::image() const
{
    // Reading what was drawn finishes the pass; the box itself is never a const object.
    const_cast<PictureBox*>(this)->endPass();
    return m_image;
}

void PictureBox::clearImage()
{
    // An image with nothing drawn on it since it was filled (a resized box) needs no second fill.
    if (!ensureImage() && !m_blank) {
        endPass();
        // Only the rows drawn on since the image was last filled need the background again.
        auto* bits = reinterpret_cast<QRgb*>(m_image.bits());
        const qsizetype stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        const QRgb value = m_background.rgb();
        const int width = m_image.width();
        for (std::size_t row = 0; row < m_dirtyRows.size(); ++row)
            if (m_dirtyRows[row] != 0) {
                std::fill_n(bits + static_cast<qsizetype>(row) * stride, width, value);
                m_dirtyRows[row] = 0;
            }
        m_blank = true;
    }
    schedulePassEnd();
}

double PictureBox::width() const
{
    return QWidget::width() * TwipsPerInch / m_dpiX;
}

double PictureBox::height() const
{
    return QWidget::height() * TwipsPerInch / m_dpiY;
}

QPoint PictureBox::pixelAt(double x, double y) const
{
    return {pinned(toPixel(x, m_dpiX)), pinned(toPixel(y, m_dpiY))};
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
        return m_ratio == 1.0 ? pixel : static_cast<int>(roundHalfAway(pixel * m_ratio));
    };
    const QRect part(QPoint(device(pixels.left()), device(pixels.top())),
                     QPoint(device(pixels.right() + 1) - 1, device(pixels.bottom() + 1) - 1));
    const QRect inside = part.intersected(m_image.rect());
    if (inside.isEmpty())
        return;
    markRows(inside.top(), inside.bottom());
    // Opaque fills go straight into the pixels: the same pixels the painter would set, without
    // its cost for the many small rectangles of a chart. Slanted lines still waiting to be drawn
    // go first, so that the order of the drawing stays.
    painter(true);
    flushLines();
    const QRgb value = color.rgb();
    QRgb* row = m_bits + inside.top() * m_stride + inside.left();
    for (int y = inside.top(); y <= inside.bottom(); ++y, row += m_stride)
        std::fill_n(row, inside.width(), value);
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
    double ax = toPixel(x1, m_dpiX);
    double ay = toPixel(y1, m_dpiY);
    double bx = toPixel(x2, m_dpiX);
    double by = toPixel(y2, m_dpiY);
    // Ends well within the limit (the common case) need no clipping: it would give them back
    // as they are. NaN fails the comparisons and takes the long way.
    const auto near = [](double pixel) { return std::fabs(pixel) < PixelLimit; };
    const bool inside = near(ax) && near(ay) && near(bx) && near(by);
    const bool finite = inside || (std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) &&
                                   std::isfinite(by));
    if (finite && (inside || clipToLimit(ax, ay, bx, by))) {
        const QPoint a(static_cast<int>(ax), static_cast<int>(ay));
        const QPoint b(static_cast<int>(bx), static_cast<int>(by));
        if (a.x() == b.x() || a.y() == b.y()) {
            // Across or upright (or a single pixel): exactly the pixels from end to end, the
            // same a one-pixel pen covers, filled rather than stroked.
            fillPixels(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                             QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))),
                       toQColor(m_color));
        } else {
            // Slanted lines of one colour in a row are drawn together.
            painter(true);
            if ((!m_lines.empty() || !m_linesF.empty()) && m_linesColor != m_color)
                flushLines();
            m_linesColor = m_color;
            // A pen one logical pixel wide with its square cap, about the centre lines.
            markRowsAround((std::min(a.y(), b.y()) - 1) * m_ratio,
                           (std::max(a.y(), b.y()) + 2) * m_ratio);
            if (m_ratio == 1.0) {
                m_lines.emplace_back(a, b);
            } else {
                // One logical pixel wide, through the centres of its end pixels, on whole device
                // pixels.
                m_linesF.emplace_back(QPointF((a.x() + 0.5) * m_ratio, (a.y() + 0.5) * m_ratio),
                                      QPointF((b.x() + 0.5) * m_ratio, (b.y() + 0.5) * m_ratio));
            }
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
    painter(false);
    flushLines();
    QPainter& p = painter(false);
    p.setFont(m_font);
    p.setPen(toQColor(m_color));
    // The text's top-left corner, the top of its line, is at the current point.
    p.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), qtext);
    // The line of text, with room for whatever a glyph puts above or below it.
    markRowsAround((origin.y() - metrics.height()) * m_ratio,
                   (origin.y() + 2 * metrics.height()) * m_ratio);
    if (newLine)
        setCurrentPoint(0, currentY() + textHeight(text));
    else
        setCurrentPoint(currentX() + textWidth(text), currentY());
}

double PictureBox::textWidth(const std::string& text) const
{
    const QFontMetricsF metrics(m_font, &m_image);
    return metrics.horizontalAdvance(QString::fromStdString(text)) * TwipsPerInch / m_dpiX;
}

double PictureBox::textHeight(const std::string& /*text*/) const
{
    // One line of the font, whatever the text.
    const QFontMetricsF metrics(m_font, &m_image);
    return metrics.height() * TwipsPerInch / m_dpiY;
}

bool PictureBox::event(QEvent* event)
{
    // Sent to every widget of a window that has moved to another screen.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ScreenChangeInternal)
        checkResolution();
    return handled;
}

bool PictureBox::checkResolution()
{
    if (m_ratio == devicePixelRatioF() && m_dpiX == logicalDpiX() && m_dpiY == logicalDpiY())
        return false;
    newImage(m_logicalSize);
    update();
    // Queued: the owner redraws after the event that found the change, not inside a paint.
    QMetaObject::invokeMethod(
        this, [this] { emit resolutionChanged(); }, Qt::QueuedConnection);
    return true;
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    if (s_held > 0 && m_passEndPosted) {
        // Pending events run in the middle of a routine that clears or draws this box (a resize
        // of the window paints everything): the box shows its background, not a half-drawn
        // image, and is painted again once the routine has finished.
        painter.fillRect(area, m_background);
        return;
    }
    endPass();
    checkResolution();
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
