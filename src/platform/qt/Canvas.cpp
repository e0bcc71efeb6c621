#include "platform/qt/Canvas.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Clipping.h"
#include "platform/qt/SurfacePaint.h"

namespace {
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

// A record this long is rendered into the image and dropped (a routine that keeps drawing on a
// box without ever clearing it).
constexpr std::size_t BakeLimit = std::size_t{1} << 18;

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

// The overlap of two rectangles (empty when they do not overlap), without a library call: the
// many small rectangles of a chart go through here.
inline QRect overlap(const QRect& a, const QRect& b)
{
    return QRect(QPoint(std::max(a.left(), b.left()), std::max(a.top(), b.top())),
                 QPoint(std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom())));
}

// Sets a row of pixels to one value past the processor's caches: for pixels that are in none of
// them, each written once and drawn on sparsely, where a store that would first read every line
// of a large window from memory costs twice the traffic.
void fillRowStreamed(QRgb* row, int count, QRgb value)
{
#if defined(__SSE2__)
    // Whole aligned 16-byte blocks are streamed; the pixels before and after them are set as
    // usual.
    while (count > 0 && (reinterpret_cast<std::uintptr_t>(row) & 15U) != 0) {
        *row++ = value;
        --count;
    }
    if ((reinterpret_cast<std::uintptr_t>(row) & 3U) == 0) {
        const __m128i block = _mm_set1_epi32(static_cast<int>(value));
        for (; count >= 4; count -= 4, row += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(row), block);
    }
#endif
    std::fill_n(row, count, value);
}

// The streamed stores are ordered before the pixels are read or drawn on again.
void endStreamedFills()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// 16.16 fixed-point quotient of two 26.6 numbers.
int fixedQuotient(int x, int y)
{
    if (std::abs(x) > 0x7fff)
        return static_cast<int>((static_cast<long long>(x) * 65536) / y);
    return (x * 65536) / y;
}

// Cuts a line to lowest <= u <= highest along one axis (u; v is the other), moving its ends
// along it; false when nothing of it is left. In the raster engine's order and arithmetic.
bool cutToAxis(double& u1, double& v1, double& u2, double& v2, double lowest, double highest)
{
    if (u1 < lowest) {
        if (u2 <= lowest)
            return false;
        v1 += (v2 - v1) / (u2 - u1) * (lowest - u1);
        u1 = lowest;
    } else if (u1 > highest) {
        if (u2 >= highest)
            return false;
        v1 += (v2 - v1) / (u2 - u1) * (highest - u1);
        u1 = highest;
    }
    if (u2 < lowest) {
        v2 += (v2 - v1) / (u2 - u1) * (lowest - u2);
        u2 = lowest;
    } else if (u2 > highest) {
        v2 += (v2 - v1) / (u2 - u1) * (highest - u2);
        u2 = highest;
    }
    return true;
}

// Calls plot(x, y) for every pixel of the aliased one-pixel line from (x1, y1) to (x2, y2) with
// square caps in a device of width x height pixels: the pixels Qt's raster engine sets for a
// cosmetic pen (a test proves it on random lines), with the line first cut to the rectangle
// from (-1, -1) to (width + 1, height + 1) as that engine cuts it. Whole 26.6 fixed-point steps
// along the longer axis, the shorter one in 16.16.
template <class Plot>
void rasterLine(double x1, double y1, double x2, double y2, int width, int height, Plot plot)
{
    if (!cutToAxis(x1, y1, x2, y2, -1, width + 1) || !cutToAxis(y1, x1, y2, x2, -1, height + 1))
        return;
    int ax = static_cast<int>(x1 * 64.0);
    int ay = static_cast<int>(y1 * 64.0);
    int bx = static_cast<int>(x2 * 64.0);
    int by = static_cast<int>(y2 * 64.0);
    // The longer axis steps a whole pixel at a time; each square cap adds half a pixel to it.
    const bool steep = std::abs(bx - ax) < std::abs(by - ay);
    if (steep) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    if (ax == bx)
        return;
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const int increment = fixedQuotient(by - ay, bx - ax);
    int across = ay * 1024;
    ax -= 32;
    across -= increment >> 1;
    bx += 32;
    int along = (ax + 32) >> 6;
    const int end = (bx + 32) >> 6;
    if (along == end)
        return;
    const int round = increment > 0 ? 32 : 0;
    across += (((along * 64) + round - ax) * increment) >> 6;
    for (; along < end; ++along, across += increment) {
        if (steep)
            plot(across >> 16, along);
        else
            plot(along, across >> 16);
    }
}
} // namespace

Canvas::Canvas(const QColor& background, const QSize& logicalSize, double ratio, double dpiX,
               double dpiY)
    : m_background(background), m_font(QStringLiteral("Arial"))
{
    m_font.setPointSizeF(8.0);
    reset(logicalSize, ratio, dpiX, dpiY);
}

Canvas::~Canvas() = default;

void Canvas::reset(const QSize& logicalSize, double ratio, double dpiX, double dpiY)
{
    m_ratio = ratio;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    m_logicalSize = logicalSize.expandedTo(QSize(1, 1));
    m_deviceSize = QSize(static_cast<int>(std::lround(m_logicalSize.width() * m_ratio)),
                         static_cast<int>(std::lround(m_logicalSize.height() * m_ratio)));
    m_stamp = std::max(1, static_cast<int>(std::lround(m_ratio)));
    // The DPI may have changed: no pixel of an earlier end is known.
    m_lastEnd = QPointF(qQNaN(), qQNaN());
    m_metrics = QImage(1, 1, QImage::Format_RGB32);
    m_metrics.setDevicePixelRatio(m_ratio);
    m_metrics.setDotsPerMeterX(static_cast<int>(std::lround(m_dpiX / MetresPerInch)));
    m_metrics.setDotsPerMeterY(static_cast<int>(std::lround(m_dpiY / MetresPerInch)));
    // The image is made again when it is next read.
    m_image = QImage();
    m_paintedAtSize = false;
    dropRecord();
}

void Canvas::dropRecord()
{
    m_pointStep = NoStep;
    m_steps.clear();
    m_lines.clear();
    m_dashes.clear();
    m_texts.clear();
    m_baked = false;
    m_imageCurrent = false;
    m_rendered = 0;
}

void Canvas::markRows(int top, int bottom)
{
    const int from = std::max(top, 0);
    const int to = std::min(bottom, static_cast<int>(m_dirtyRows.size()) - 1);
    if (from <= to)
        std::fill(m_dirtyRows.begin() + from, m_dirtyRows.begin() + to + 1, char(1));
}

void Canvas::renderImage()
{
    if (m_image.isNull()) {
        // The pixels live in a store that a resize reuses while it is large enough: a window
        // edge dragged step by step then asks no new memory of the system at every step. A
        // store that an image handed out still uses is left to that image.
        const std::size_t needed = static_cast<std::size_t>(m_deviceSize.width()) *
                                   static_cast<std::size_t>(std::max(m_deviceSize.height(), 1));
        if (!m_store || m_store.use_count() > 1 || m_store->size() < needed)
            m_store = std::make_shared<std::vector<QRgb>>(needed + needed / 4);
        m_image = QImage(reinterpret_cast<uchar*>(m_store->data()), m_deviceSize.width(),
                         m_deviceSize.height(), static_cast<qsizetype>(m_deviceSize.width()) * 4,
                         QImage::Format_RGB32, releaseStore,
                         new std::shared_ptr<std::vector<QRgb>>(m_store));
        m_image.setDevicePixelRatio(m_ratio);
        m_image.setDotsPerMeterX(m_metrics.dotsPerMeterX());
        m_image.setDotsPerMeterY(m_metrics.dotsPerMeterY());
        m_imageUnknown = true;
        m_imageCurrent = false;
    }
    if (!m_imageCurrent) {
        // The pixels are taken (and the image detached from any copy handed out) first.
        auto* bits = reinterpret_cast<QRgb*>(m_image.bits());
        const qsizetype stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        const QRgb value = m_background.rgb();
        const int width = m_image.width();
        if (m_imageUnknown) {
            m_image.fill(m_background);
            m_dirtyRows.assign(static_cast<std::size_t>(m_image.height()), 0);
            m_imageUnknown = false;
        } else {
            // Only the rows drawn on since the image was last filled need the background again.
            for (std::size_t row = 0; row < m_dirtyRows.size(); ++row)
                if (m_dirtyRows[row] != 0) {
                    std::fill_n(bits + static_cast<qsizetype>(row) * stride, width, value);
                    m_dirtyRows[row] = 0;
                }
        }
        m_imageCurrent = true;
        m_rendered = 0;
    }
    if (m_rendered == m_steps.size())
        return;
    auto* bits = reinterpret_cast<QRgb*>(m_image.bits());
    QPainter painter(&m_image);
    const QRect all = m_image.rect();
    playBack({bits, m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)), QPoint(0, 0),
              &all, 1, &painter},
             m_rendered);
    // The rows each step covers (for lines and texts, with some to spare either way).
    for (std::size_t i = m_rendered; i < m_steps.size(); ++i)
        markRows(m_steps[i].pixels.top(), m_steps[i].pixels.bottom());
    m_rendered = m_steps.size();
}

void Canvas::playBack(const Target& target, std::size_t from) const
{
    for (std::size_t i = from; i < m_steps.size(); ++i)
        playStep(target, m_steps[i], m_steps[i].first, m_steps[i].count);
}

void Canvas::fillClipped(const Target& target, const QRect& pixels, QRgb color)
{
    for (int c = 0; c < target.clipCount; ++c) {
        const QRect inside = overlap(pixels, target.clip[c]);
        if (inside.isEmpty())
            continue;
        QRgb* row = target.bits + inside.top() * target.stride + inside.left();
        for (int y = inside.top(); y <= inside.bottom(); ++y, row += target.stride)
            std::fill_n(row, inside.width(), color);
    }
}

void Canvas::playStep(const Target& target, const Step& step, std::uint32_t firstLine,
                      std::uint32_t lineCount) const
{
    // Text is drawn by the painter, in logical pixels; everything else goes into the pixels.
    QPainter& painter = *target.painter;
    switch (step.kind) {
    case Step::Kind::Fill:
        fillClipped(target, step.pixels.translated(target.origin), step.color);
        break;
    case Step::Kind::Dashes: {
        const QRect rows = step.pixels.translated(target.origin);
        for (std::uint32_t k = firstLine; k < firstLine + lineCount; ++k) {
            const auto [from, to] = m_dashes[k];
            fillClipped(target,
                        QRect(QPoint(target.origin.x() + from, rows.top()),
                              QPoint(target.origin.x() + to, rows.bottom())),
                        step.color);
        }
        break;
    }
    case Step::Kind::Lines: {
        // Each pixel of the line through the device pixels of its ends is a square of one
        // logical pixel: the line keeps its thickness at every ratio.
        const int stamp = m_stamp;
        const QRgb color = step.color;
        const auto plot = [&](int x, int y) {
            const QRect square(target.origin + QPoint(x, y), QSize(stamp, stamp));
            for (int c = 0; c < target.clipCount; ++c) {
                const QRect inside = overlap(square, target.clip[c]);
                if (inside.isEmpty())
                    continue;
                QRgb* row = target.bits + inside.top() * target.stride + inside.left();
                for (int y2 = inside.top(); y2 <= inside.bottom(); ++y2, row += target.stride)
                    std::fill_n(row, inside.width(), color);
            }
        };
        const auto plotOne = [&](int x, int y) {
            const QPoint at = target.origin + QPoint(x, y);
            for (int c = 0; c < target.clipCount; ++c)
                if (const QRect& clip = target.clip[c];
                    at.x() >= clip.left() && at.x() <= clip.right() && at.y() >= clip.top() &&
                    at.y() <= clip.bottom()) {
                    target.bits[at.y() * target.stride + at.x()] = color;
                    break;
                }
        };
        // A line well inside the one rectangle to write is set without checking each pixel
        // (its pixels keep within a pixel of its ends).
        const auto unclipped = [&](const QLine& line) {
            if (target.clipCount != 1)
                return false;
            const QRect& clip = target.clip[0];
            const QPoint low = target.origin + QPoint(std::min(line.x1(), line.x2()) - 1,
                                                      std::min(line.y1(), line.y2()) - 1);
            const QPoint high = target.origin + QPoint(std::max(line.x1(), line.x2()) + stamp,
                                                       std::max(line.y1(), line.y2()) + stamp);
            return low.x() >= clip.left() && low.y() >= clip.top() && high.x() <= clip.right() &&
                   high.y() <= clip.bottom();
        };
        QRgb* const corner = target.bits + target.origin.y() * target.stride + target.origin.x();
        const qsizetype stride = target.stride;
        const int width = m_deviceSize.width();
        const int height = m_deviceSize.height();
        for (std::uint32_t k = firstLine; k < firstLine + lineCount; ++k) {
            const QLine& line = m_lines[k];
            if (unclipped(line)) {
                if (stamp == 1) {
                    rasterLine(line.x1(), line.y1(), line.x2(), line.y2(), width, height,
                               [&](int x, int y) { corner[y * stride + x] = color; });
                } else {
                    rasterLine(line.x1(), line.y1(), line.x2(), line.y2(), width, height,
                               [&](int x, int y) {
                                   QRgb* row = corner + y * stride + x;
                                   for (int dy = 0; dy < stamp; ++dy, row += stride)
                                       std::fill_n(row, stamp, color);
                               });
                }
            } else if (stamp == 1) {
                rasterLine(line.x1(), line.y1(), line.x2(), line.y2(), width, height, plotOne);
            } else {
                rasterLine(line.x1(), line.y1(), line.x2(), line.y2(), width, height, plot);
            }
        }
        break;
    }
    case Step::Kind::Text: {
        const TextStep& text = m_texts[step.first];
        painter.setFont(text.font);
        painter.setPen(QColor::fromRgb(step.color));
        painter.drawText(text.origin, text.text);
        break;
    }
    }
}

void Canvas::bakeLongRecord()
{
    if (m_steps.size() < BakeLimit)
        return;
    m_pointStep = NoStep;
    renderImage();
    m_steps.clear();
    m_lines.clear();
    m_dashes.clear();
    m_texts.clear();
    m_rendered = 0;
    m_baked = true;
}

const QImage& Canvas::image() const
{
    // Bringing the image up to date changes nothing that can be seen from outside; a canvas is
    // never made as a const object.
    const_cast<Canvas*>(this)->renderImage();
    return m_image;
}

void Canvas::clearImage()
{
    // The image keeps its pixels until it is read again; the record starts afresh.
    if (m_baked || !m_steps.empty())
        dropRecord();
    changed();
}

double Canvas::width() const
{
    return m_logicalSize.width() * TwipsPerInch / m_dpiX;
}

double Canvas::height() const
{
    return m_logicalSize.height() * TwipsPerInch / m_dpiY;
}

QPoint Canvas::pixelAt(double x, double y) const
{
    return {pinned(toPixel(x, m_dpiX)), pinned(toPixel(y, m_dpiY))};
}

void Canvas::clear()
{
    clearImage();
    m_color = Colors::Black;
    setCurrentPoint(0, 0);
}

void Canvas::setColor(Rgb color)
{
    m_color = color;
}

QPoint Canvas::devicePixel(const QPoint& logical) const
{
    // A whole ratio maps whole pixels onto whole pixels exactly.
    if (m_ratio == m_stamp)
        return logical * m_stamp;
    return {static_cast<int>(roundHalfAway(logical.x() * m_ratio)),
            static_cast<int>(roundHalfAway(logical.y() * m_ratio))};
}

void Canvas::fillPixels(const QRect& pixels, QRgb color)
{
    // Whole device pixels: a logical pixel covers the device pixels from its own first one up to
    // the next one's.
    fillDevicePixels(QRect(devicePixel(pixels.topLeft()),
                           devicePixel(pixels.bottomRight() + QPoint(1, 1)) - QPoint(1, 1)),
                     color);
}

void Canvas::fillDevicePixels(const QRect& part, QRgb color)
{
    m_pointStep = NoStep;
    const QRect inside = overlap(part, QRect(QPoint(0, 0), m_deviceSize));
    if (inside.isEmpty())
        return;
    // Opaque fills are written straight into the pixels when played back: the same pixels a
    // painter would set, without its cost for the many small rectangles of a chart.
    m_steps.push_back({Step::Kind::Fill, color, inside, 0, 0});
    changed();
    bakeLongRecord();
}

int Canvas::deviceAt(double twips, double dpi) const
{
    return pinned(roundHalfAway(twips * dpi / TwipsPerInch * m_ratio));
}

void Canvas::dropPointUnderLine(std::size_t pointStep)
{
    // Only a point still last in the record, not yet in the image, can be taken back.
    if (pointStep != NoStep && pointStep + 1 == m_steps.size() && pointStep >= m_rendered &&
        m_steps.back().kind == Step::Kind::Fill)
        m_steps.pop_back();
}

void Canvas::point(double x, double y)
{
    const double px = toPixel(x, m_dpiX);
    const double py = toPixel(y, m_dpiY);
    // A line drawn on from here starts at this pixel.
    m_lastEnd = QPointF(x, y);
    m_lastEndPixel = QPointF(px, py);
    const QPoint pixel(pinned(px), pinned(py));
    m_pointStep = NoStep;
    if (pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < m_logicalSize.width() &&
        pixel.y() < m_logicalSize.height()) {
        const std::size_t before = m_steps.size();
        fillPixels(QRect(pixel, QSize(1, 1)), toRgb(m_color));
        if (m_steps.size() == before + 1)
            m_pointStep = before;
    }
    setCurrentPoint(x, y);
}

void Canvas::drawSegment(double x1, double y1, double x2, double y2)
{
    // A line drawn on from the current point starts where the last one ended.
    double ax = 0;
    double ay = 0;
    const bool drawnOn = x1 == m_lastEnd.x() && y1 == m_lastEnd.y();
    const std::size_t pointStep = drawnOn ? m_pointStep : NoStep;
    m_pointStep = NoStep;
    if (drawnOn) {
        ax = m_lastEndPixel.x();
        ay = m_lastEndPixel.y();
    } else {
        ax = toPixel(x1, m_dpiX);
        ay = toPixel(y1, m_dpiY);
    }
    double bx = toPixel(x2, m_dpiX);
    double by = toPixel(y2, m_dpiY);
    m_lastEnd = QPointF(x2, y2);
    m_lastEndPixel = QPointF(bx, by);
    // Ends well within the limit (the common case) need no clipping: it would give them back
    // as they are. NaN fails the comparisons and takes the long way.
    const auto near = [](double pixel) { return std::fabs(pixel) < PixelLimit; };
    const bool inside = near(ax) && near(ay) && near(bx) && near(by);
    const bool finite = inside || (std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) &&
                                   std::isfinite(by));
    if (finite && (inside || clipToLimit(ax, ay, bx, by))) {
        const QPoint a(static_cast<int>(ax), static_cast<int>(ay));
        const QPoint b(static_cast<int>(bx), static_cast<int>(by));
        const QRgb color = toRgb(m_color);
        const bool across = a.y() == b.y() && (a.x() != b.x() || x1 != x2);
        const bool upright = !across && a.x() == b.x() && y1 != y2;
        if (inside && (across || upright)) {
            // Across or upright: one logical pixel thick, and along its length from the device
            // pixel of one end to that of the other, as a one-pixel pen covers them at a ratio
            // of 1. So at a higher ratio the picture is the same at its finer resolution: a dash
            // shorter than a logical pixel stays as short, and the gaps of a dashed line stay.
            // A point just set where the line starts is covered by the line.
            dropPointUnderLine(pointStep);
            const QPoint first = devicePixel(across ? QPoint(0, a.y()) : QPoint(a.x(), 0));
            const QPoint next = devicePixel(across ? QPoint(0, a.y() + 1) : QPoint(a.x() + 1, 0));
            if (across) {
                const int from = deviceAt(x1, m_dpiX);
                const int to = deviceAt(x2, m_dpiX);
                fillDevicePixels(QRect(QPoint(std::min(from, to), first.y()),
                                       QPoint(std::max(from, to), next.y() - 1)),
                                 color);
            } else {
                const int from = deviceAt(y1, m_dpiY);
                const int to = deviceAt(y2, m_dpiY);
                fillDevicePixels(QRect(QPoint(first.x(), std::min(from, to)),
                                       QPoint(next.x() - 1, std::max(from, to))),
                                 color);
            }
        } else if (a.x() == b.x() || a.y() == b.y()) {
            // A single pixel (or a far-off line cut down to the limit): exactly the pixels from
            // end to end, the same a one-pixel pen covers, filled rather than stroked.
            fillPixels(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                             QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))),
                       color);
        } else {
            // The device rows the line may touch, with one to spare either way.
            const int top = static_cast<int>((std::min(a.y(), b.y()) - 1) * m_ratio) - 2;
            const int bottom = static_cast<int>((std::max(a.y(), b.y()) + 2) * m_ratio) + 2;
            // Slanted lines of one colour in a row are drawn together.
            if (m_steps.empty() || m_steps.back().kind != Step::Kind::Lines ||
                m_steps.back().color != color) {
                const auto first = static_cast<std::uint32_t>(m_lines.size());
                m_steps.push_back(
                    {Step::Kind::Lines, color, QRect(0, top, 1, bottom - top + 1), first, 0});
            } else {
                QRect& rows = m_steps.back().pixels;
                rows.setTop(std::min(rows.top(), top));
                rows.setBottom(std::max(rows.bottom(), bottom));
            }
            // From the first device pixel of one end's logical pixel to that of the other's.
            m_lines.emplace_back(devicePixel(a), devicePixel(b));
            ++m_steps.back().count;
            changed();
            bakeLongRecord();
        }
    }
    setCurrentPoint(x2, y2);
}

void Canvas::lineTo(double x, double y)
{
    drawSegment(currentX(), currentY(), x, y);
}

void Canvas::line(double x1, double y1, double x2, double y2)
{
    drawSegment(x1, y1, x2, y2);
}

void Canvas::dashedLine(double y, double step)
{
    // Each dash is a point and a line across on from it, and the line covers the point: the
    // dash is the device pixels of the line alone, one logical pixel high, as drawSegment gives
    // them. Far-off positions, a step that does not advance and a record about to be rendered
    // into the image take the point-and-line way.
    const double right = width();
    const double py = toPixel(y, m_dpiY);
    const auto near = [](double pixel) { return std::fabs(pixel) < PixelLimit; };
    if (!(step > 0) || !std::isfinite(step) || !near(py) ||
        !near(toPixel(right + step / 3, m_dpiX)) || m_steps.size() + 2 >= BakeLimit) {
        Surface::dashedLine(y, step);
        return;
    }
    const int row = static_cast<int>(py);
    const int first = devicePixel(QPoint(0, row)).y();
    const int next = devicePixel(QPoint(0, row + 1)).y();
    const int top = std::max(first, 0);
    const int bottom = std::min(next - 1, m_deviceSize.height() - 1);
    const auto start = static_cast<std::uint32_t>(m_dashes.size());
    int leftmost = 0;
    int rightmost = -1;
    bool drawn = false;
    double end = 0;
    for (double x = 0; x <= right; x += step) {
        drawn = true;
        end = x + step / 3;
        if (end == x) {
            // A dash too short to reach past its start: not a line across.
            m_dashes.resize(start);
            Surface::dashedLine(y, step);
            return;
        }
        const int from = std::max(deviceAt(x, m_dpiX), 0);
        const int to = std::min(deviceAt(end, m_dpiX), m_deviceSize.width() - 1);
        if (from > to || top > bottom)
            continue;
        if (rightmost < leftmost)
            leftmost = from;
        rightmost = std::max(rightmost, to);
        m_dashes.emplace_back(from, to);
    }
    m_pointStep = NoStep;
    if (!drawn)
        return;
    // Where the last dash ended, for a line drawn on from there.
    m_lastEnd = QPointF(end, y);
    m_lastEndPixel = QPointF(toPixel(end, m_dpiX), py);
    setCurrentPoint(end, y);
    const auto count = static_cast<std::uint32_t>(m_dashes.size()) - start;
    if (count == 0)
        return;
    m_steps.push_back({Step::Kind::Dashes, toRgb(m_color),
                       QRect(QPoint(leftmost, top), QPoint(rightmost, bottom)), start, count});
    changed();
    bakeLongRecord();
}

void Canvas::rectangle(double x1, double y1, double x2, double y2, bool filled)
{
    const QPoint a = pixelAt(x1, y1);
    const QPoint b = pixelAt(x2, y2);
    const int left = std::min(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    // Half-open towards the larger corner, at least one pixel each way.
    const int right = std::max(std::max(a.x(), b.x()), left + 1);
    const int bottom = std::max(std::max(a.y(), b.y()), top + 1);
    const QRgb color = toRgb(m_color);
    const auto fill = [&](const QPoint& from, const QPoint& to) {
        const QRect part = overlap(QRect(from, to), QRect(QPoint(0, 0), m_logicalSize));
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

void Canvas::setFont(const std::string& name, double points, bool bold)
{
    setSurfaceFont(m_font, name, points, bold);
}

void Canvas::print(const std::string& text, bool newLine)
{
    const QString qtext = QString::fromStdString(text);
    const QFontMetricsF metrics(m_font, &m_metrics);
    const QPoint origin = pixelAt(currentX(), currentY());
    // The line of text, with room for whatever a glyph puts above or below it, in device rows.
    const int top = static_cast<int>((origin.y() - metrics.height()) * m_ratio) - 2;
    const int bottom = static_cast<int>((origin.y() + 2 * metrics.height()) * m_ratio) + 2;
    // In logical pixels: the glyphs themselves are drawn at the full resolution. The text's
    // top-left corner, the top of its line, is at the current point.
    m_pointStep = NoStep;
    m_texts.push_back({m_font, QPointF(origin.x(), origin.y() + metrics.ascent()), qtext});
    m_steps.push_back({Step::Kind::Text, toRgb(m_color), QRect(0, top, 1, bottom - top + 1),
                       static_cast<std::uint32_t>(m_texts.size() - 1), 1});
    changed();
    bakeLongRecord();
    if (newLine)
        setCurrentPoint(0, currentY() + textHeight(text));
    else
        setCurrentPoint(currentX() + textWidth(text), currentY());
}

double Canvas::textWidth(const std::string& text) const
{
    const QFontMetricsF metrics(m_font, &m_metrics);
    return metrics.horizontalAdvance(QString::fromStdString(text)) * TwipsPerInch / m_dpiX;
}

double Canvas::textHeight(const std::string& /*text*/) const
{
    // One line of the font, whatever the text.
    const QFontMetricsF metrics(m_font, &m_metrics);
    return metrics.height() * TwipsPerInch / m_dpiY;
}

bool Canvas::playInto(QPainter& painter, const QRect& shown)
{
    // A record rendered into the image is copied from there.
    if (m_baked)
        return false;
    // The window's own pixels: a 32-bit image of the same ratio that the painter writes into.
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster)
        return false;
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return false;
    auto* target = static_cast<QImage*>(device);
    const QImage::Format format = target->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        target->devicePixelRatio() != m_ratio)
        return false;
    // The box's logical pixels map onto those by the ratio alone, its top-left corner on a
    // whole pixel.
    const QTransform& mapping = painter.deviceTransform();
    const QPointF corner = mapping.map(QPointF(shown.topLeft()));
    const QPoint origin(static_cast<int>(std::lround(corner.x())),
                        static_cast<int>(std::lround(corner.y())));
    if (mapping.type() > QTransform::TxScale || mapping.m11() != m_ratio ||
        mapping.m22() != m_ratio || std::fabs(corner.x() - origin.x()) > 1e-9 ||
        std::fabs(corner.y() - origin.y()) > 1e-9)
        return false;
    // Only the pixels the paint was asked for (the painter's own clip): anything else of the
    // window may belong to another widget.
    const QRegion clip = engine->systemClip();
    if (clip.isEmpty())
        return false;
    const QRect box(origin, QSize(static_cast<int>(std::lround(shown.width() * m_ratio)),
                                  static_cast<int>(std::lround(shown.height() * m_ratio))));
    std::vector<QRect> rects;
    for (const QRect& rect : clip) {
        const QRect part = rect.intersected(box).intersected(target->rect());
        if (!part.isEmpty())
            rects.push_back(part);
    }
    if (rects.empty())
        return true;
    // The painter has written these pixels before, so they belong to this image alone and the
    // constant access does not detach anything.
    auto* bits = reinterpret_cast<QRgb*>(const_cast<uchar*>(target->constBits()));
    const qsizetype stride = target->bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    // The background first, then every step once, in the order drawn. The drawing covers few of
    // the pixels (a chart's fills, lines and texts), so each step is played whole, clipped to
    // the rectangles, rather than cut into bands of rows: the many steps that cross several
    // bands cost more played again in each than the few pixels they write that have left the
    // caches.
    // The first paint at a new size is most likely into a window resized, whose backing store
    // is new memory that no cache holds: its background is streamed. A paint at the size
    // painted before writes into the pixels that paint left in the caches, where plain stores
    // cost less and the drawing after them finds its pixels there.
    fillBackground(bits, stride, rects, !m_paintedAtSize);
    m_paintedAtSize = true;
    if (m_steps.empty())
        return true;
    // Texts are drawn by the painter in the canvas's logical pixels.
    const bool moved = !shown.topLeft().isNull();
    if (moved) {
        painter.save();
        painter.translate(shown.topLeft());
    }
    playBack({bits, stride, origin, rects.data(), static_cast<int>(rects.size()), &painter}, 0);
    if (moved)
        painter.restore();
    return true;
}

void Canvas::fillBackground(QRgb* bits, qsizetype stride, const std::vector<QRect>& parts,
                            bool streamed) const
{
    const QRgb background = m_background.rgb();
    for (const QRect& rect : parts) {
        QRgb* row = bits + rect.top() * stride + rect.left();
        for (int y = rect.top(); y <= rect.bottom(); ++y, row += stride)
            if (streamed)
                fillRowStreamed(row, rect.width(), background);
            else
                std::fill_n(row, rect.width(), background);
    }
    if (streamed)
        endStreamedFills();
}

bool Canvas::presentInto(QPainter& painter, const QRect& box, const QRect& area)
{
    if (playInto(painter, box))
        return true;
    // A painter without direct access to its pixels gets a copy of the image: its own device
    // pixels, one to one on a device of the same ratio.
    renderImage();
    const QRect covered = area.intersected(QRect(box.topLeft(), m_logicalSize));
    if (covered != area)
        painter.fillRect(area, m_background);
    const QRect source = covered.translated(-box.topLeft());
    painter.drawImage(QRectF(covered), m_image,
                      QRectF(source.x() * m_ratio, source.y() * m_ratio, source.width() * m_ratio,
                             source.height() * m_ratio));
    return false;
}
