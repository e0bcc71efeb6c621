#include "platform/qt/VectorSurface.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/Clipping.h"
#include "platform/qt/SurfacePaint.h"

namespace {

// Positions are kept finite and within reach so that no device has to take a runaway value.
double tame(double units)
{
    constexpr double Limit = 1 << 20;
    if (!(units > -Limit))
        return -Limit;
    if (!(units < Limit))
        return Limit;
    return units;
}

// Cuts the segment a-b down to the part inside `box` (Liang-Barsky). False when nothing of it
// is inside.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& box)
{
    double ax = a.x();
    double ay = a.y();
    double bx = b.x();
    double by = b.y();
    if (!::clipSegment(ax, ay, bx, by, box.left(), box.top(), box.right(), box.bottom()))
        return false;
    a = QPointF(ax, ay);
    b = QPointF(bx, by);
    return true;
}

// The area the one-unit pen of lines paints along a path: its flat ends and mitred corners.
QRectF strokeExtent(const QPainterPath& path)
{
    QPainterPathStroker stroker;
    stroker.setWidth(1.0);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(path).boundingRect();
}

QRectF strokeExtent(const QPolygonF& polyline)
{
    QPainterPath path;
    path.addPolygon(polyline);
    return strokeExtent(path);
}

QRectF strokeExtent(const QRectF& outline)
{
    QPainterPath path;
    path.addRect(outline);
    return strokeExtent(path);
}
} // namespace

VectorPicture::VectorPicture(QPainter& painter, double unitsPerInch)
    : m_painter(painter), m_unitsPerInch(unitsPerInch)
{
}

VectorSurface& VectorPicture::addSurface(const QRectF& place, const QColor& background)
{
    m_surfaces.push_back(
        std::unique_ptr<VectorSurface>(new VectorSurface(*this, place, background)));
    return *m_surfaces.back();
}

void VectorPicture::hold(const QRectF& extent, std::function<void()> paint)
{
    m_shapes.push_back({extent, std::move(paint)});
}

void VectorPicture::cover(const QRectF& area)
{
    // What lies beyond the device (a dash's last unit past a panel's right edge) shows nowhere.
    const QPaintDevice& device = *m_painter.device();
    const QRectF shown(0, 0, device.width(), device.height());
    std::erase_if(m_shapes, [&](const Shape& shape) {
        const QRectF visible = shape.extent.intersected(shown);
        return visible.isEmpty() || area.contains(visible);
    });
}

void VectorPicture::finish()
{
    for (const auto& surface : m_surfaces)
        surface->finish();
    for (const Shape& shape : m_shapes)
        shape.paint();
    m_shapes.clear();
}

VectorSurface::VectorSurface(VectorPicture& picture, const QRectF& place, const QColor& background)
    : m_picture(picture), m_painter(picture.m_painter),
      m_unitsPerTwip(picture.m_unitsPerInch / TwipsPerInch), m_place(place),
      m_background(background), m_font(QStringLiteral("Arial"))
{
    m_font.setPointSizeF(8.0);
}

QPointF VectorSurface::unitsAt(double x, double y) const
{
    return {tame((m_place.left() + x) * m_unitsPerTwip),
            tame((m_place.top() + y) * m_unitsPerTwip)};
}

QRectF VectorSurface::bounds() const
{
    return {m_place.left() * m_unitsPerTwip, m_place.top() * m_unitsPerTwip,
            m_place.width() * m_unitsPerTwip, m_place.height() * m_unitsPerTwip};
}

void VectorSurface::usePaint(Paint paint, Rgb rgb)
{
    // The painter takes every new brush as a change of state, equal or not, so the state is
    // only set when it differs.
    const QColor color = toQColor(rgb);
    const QPen& pen = m_painter.pen();
    const QBrush& brush = m_painter.brush();
    const bool pen1 = pen.style() == Qt::SolidLine && pen.color() == color && pen.widthF() == 1.0 &&
                      pen.capStyle() == Qt::FlatCap;
    if (paint == Paint::Fill) {
        if (pen.style() != Qt::NoPen)
            m_painter.setPen(Qt::NoPen);
        if (brush.style() != Qt::SolidPattern || brush.color() != color)
            m_painter.setBrush(color);
        return;
    }
    if (!pen1) {
        QPen line(color);
        line.setWidthF(1.0);
        line.setCapStyle(Qt::FlatCap);
        line.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(line);
    }
    if (paint == Paint::Outline && brush.style() != Qt::NoBrush)
        m_painter.setBrush(Qt::NoBrush);
}

void VectorSurface::drawRun()
{
    if (m_run.isEmpty())
        return;
    const QRectF extent = strokeExtent(m_run);
    m_picture.hold(extent, [this, run = std::exchange(m_run, {}), color = m_runColor] {
        usePaint(Paint::Line, color);
        m_painter.drawPolyline(run);
    });
}

void VectorSurface::finish()
{
    drawRun();
}

void VectorSurface::clear()
{
    drawRun();
    // The background covers whatever lies wholly under it, drawn on this panel or reaching in.
    const QRectF area = bounds();
    m_picture.cover(area);
    m_picture.hold(area, [this, area] {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(m_background);
        m_painter.drawRect(area);
    });
    m_color = Colors::Black;
    setCurrentPoint(0, 0);
}

void VectorSurface::point(double x, double y)
{
    // A unit of line, so that a point drawn among lines (the dashes) keeps the lines' paint.
    const QPointF at = unitsAt(x, y);
    if (bounds().contains(at)) {
        drawRun();
        const QPointF end = at + QPointF(1, 0);
        m_picture.hold(strokeExtent(QPolygonF({at, end})), [this, at, end, color = m_color] {
            usePaint(Paint::Line, color);
            m_painter.drawLine(at, end);
        });
    }
    setCurrentPoint(x, y);
}

void VectorSurface::line(double x1, double y1, double x2, double y2)
{
    QPointF a = unitsAt(x1, y1);
    QPointF b = unitsAt(x2, y2);
    if (clipSegment(a, b, bounds())) {
        if (!m_run.isEmpty() && (m_runColor != m_color || m_run.back() != a))
            drawRun();
        if (m_run.isEmpty()) {
            m_run.append(a);
            m_runColor = m_color;
        }
        m_run.append(b);
    }
    setCurrentPoint(x2, y2);
}

void VectorSurface::lineTo(double x, double y)
{
    line(currentX(), currentY(), x, y);
}

void VectorSurface::dashedLine(double y, double step)
{
    // The point and the line of a dash lie on one row with flat ends: together they cover the
    // stretch from the point to the farther of the two ends. The stretches are gathered from
    // the left, and the line is drawn as one line with a pen of that pattern when they repeat
    // at the step (they all do but for the cut last one), as one path of them otherwise.
    const QRectF box = bounds();
    std::vector<std::pair<double, double>> stretches;
    const double right = width();
    bool drawn = false;
    double end = 0;
    for (double x = 0; x <= right; x += step) {
        drawn = true;
        end = x + step / 3;
        const QPointF at = unitsAt(x, y);
        QPointF a = at;
        QPointF b = unitsAt(end, y);
        const bool dash = clipSegment(a, b, box);
        if (box.contains(at))
            stretches.emplace_back(at.x(),
                                   dash && a == at ? std::max(at.x() + 1, b.x()) : at.x() + 1);
        else if (dash)
            stretches.emplace_back(a.x(), b.x());
        if (!(step > 0))
            break;
    }
    if (drawn)
        setCurrentPoint(end, y);
    if (stretches.empty())
        return;
    drawRun();
    const double row = unitsAt(0, y).y();
    const double period = step * m_unitsPerTwip;
    const double length = stretches.front().second - stretches.front().first;
    // The pattern holds where every stretch but the last starts a period after the one before
    // and is as long as the first, and the last is no longer.
    bool regular = stretches.size() > 1 && std::isfinite(period) && period > length;
    const double nearly = 1e-6 * std::max(1.0, period);
    for (std::size_t k = 1; regular && k < stretches.size(); ++k) {
        const auto& [from, to] = stretches[k];
        regular = std::fabs(from - stretches[k - 1].first - period) <= nearly &&
                  (k + 1 == stretches.size() ? to - from <= length + nearly
                                             : std::fabs(to - from - length) <= nearly);
    }
    const QPointF from(stretches.front().first, row);
    const QPointF to(stretches.back().second, row);
    if (regular) {
        m_picture.hold(strokeExtent(QPolygonF({from, to})),
                       [this, from, to, length, period, color = m_color] {
                           usePaint(Paint::Line, color);
                           QPen pen = m_painter.pen();
                           pen.setDashPattern({length, period - length});
                           m_painter.setPen(pen);
                           m_painter.drawLine(from, to);
                       });
        return;
    }
    QPainterPath dashes;
    for (const auto& [x1, x2] : stretches) {
        dashes.moveTo(x1, row);
        dashes.lineTo(x2, row);
    }
    // The one-unit pen of lines, and no brush: a path would be filled too.
    m_picture.hold(strokeExtent(dashes), [this, dashes, color = m_color] {
        usePaint(Paint::Outline, color);
        m_painter.drawPath(dashes);
    });
}

void VectorSurface::rectangle(double x1, double y1, double x2, double y2, bool filled)
{
    const QPointF a = unitsAt(x1, y1);
    const QPointF b = unitsAt(x2, y2);
    // At least one unit each way, so that a rectangle of no width or height shows as a line.
    const QRectF shape(std::min(a.x(), b.x()), std::min(a.y(), b.y()),
                       std::max(std::abs(b.x() - a.x()), 1.0),
                       std::max(std::abs(b.y() - a.y()), 1.0));
    drawRun();
    if (filled) {
        const QRectF visible = shape.intersected(bounds());
        if (!visible.isEmpty())
            m_picture.hold(visible, [this, visible, color = m_color] {
                usePaint(Paint::Fill, color);
                m_painter.drawRect(visible);
            });
    } else if (shape.intersects(bounds())) {
        // The one-unit pen runs half a unit either side of the path: drawn half a unit inside,
        // the outline covers the rectangle's edge pixels, as in a picture box.
        const QRectF path = shape.adjusted(0.5, 0.5, -0.5, -0.5);
        m_picture.hold(strokeExtent(path), [this, path, color = m_color] {
            usePaint(Paint::Outline, color);
            m_painter.drawRect(path);
        });
    }
    setCurrentPoint(x2, y2);
}

void VectorSurface::setFont(const std::string& name, double points, bool bold)
{
    setSurfaceFont(m_font, name, points, bold);
}

void VectorSurface::print(const std::string& text, bool newLine)
{
    const QString qtext = QString::fromStdString(text);
    const QPointF origin = unitsAt(currentX(), currentY());
    drawRun();
    const QFontMetricsF metrics(m_font, m_painter.device());
    // The text's top-left corner, the top of its line, is at the current point.
    const QPointF baseline(origin.x(), origin.y() + metrics.ascent());
    // Another renderer may draw the text in another font: a line's height of room either side.
    const double room = metrics.height();
    const QRectF extent =
        metrics.boundingRect(qtext).translated(baseline).adjusted(-room, -room, room, room);
    m_picture.hold(extent, [this, qtext, baseline, font = m_font, color = m_color] {
        usePaint(Paint::Line, color);
        if (m_painter.font() != font)
            m_painter.setFont(font);
        m_painter.drawText(baseline, qtext);
    });
    if (newLine)
        setCurrentPoint(0, currentY() + textHeight(text));
    else
        setCurrentPoint(currentX() + textWidth(text), currentY());
}

double VectorSurface::textWidth(const std::string& text) const
{
    const QFontMetricsF metrics(m_font, m_painter.device());
    return metrics.horizontalAdvance(QString::fromStdString(text)) / m_unitsPerTwip;
}

double VectorSurface::textHeight(const std::string& /*text*/) const
{
    // One line of the font, whatever the text.
    const QFontMetricsF metrics(m_font, m_painter.device());
    return metrics.height() / m_unitsPerTwip;
}
