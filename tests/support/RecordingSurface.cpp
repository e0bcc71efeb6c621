/*
 * Turns drawing calls into entries of ops. A drawing call takes a snapshot of colour and font from
 * makeOp, adds its own coordinates or text, appends the entry and then moves the current point.
 * Colour and font stay in the members between calls, so an entry reflects the setters that ran
 * before it. The query methods filter ops and leave it unchanged.
 */
#include "support/RecordingSurface.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr double charWidthAt8 = 60;
constexpr double textHeightAt8 = 195;

} // namespace

// Coordinates and text keep their defaults here; callers fill in those that their kind uses.
// Setters must change the members before calling this, or the entry would show the old colour or
// font.
RecordedOp RecordingSurface::makeOp(OpKind kind) const
{
    RecordedOp op;
    op.kind = kind;
    op.color = m_color;
    op.fontName = m_fontName;
    op.fontSize = m_fontSize;
    op.bold = m_bold;
    return op;
}

void RecordingSurface::clear()
{
    // Black is set before the snapshot, so the Clear entry itself carries black. The font is left
    // as it was.
    m_color = Colors::Black;
    ops.push_back(makeOp(OpKind::Clear));
    setCurrentPoint(0, 0);
}

void RecordingSurface::setColor(Rgb color)
{
    m_color = color;
    ops.push_back(makeOp(OpKind::SetColor));
}

void RecordingSurface::point(double x, double y)
{
    RecordedOp op = makeOp(OpKind::Point);
    op.x1 = x;
    op.y1 = y;
    ops.push_back(op);
    setCurrentPoint(x, y);
}

void RecordingSurface::lineTo(double x, double y)
{
    RecordedOp op = makeOp(OpKind::LineTo);
    // The start must be read before setCurrentPoint below overwrites it with the end.
    op.x1 = currentX();
    op.y1 = currentY();
    op.x2 = x;
    op.y2 = y;
    ops.push_back(op);
    setCurrentPoint(x, y);
}

void RecordingSurface::line(double x1, double y1, double x2, double y2)
{
    RecordedOp op = makeOp(OpKind::Line);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    ops.push_back(op);
    setCurrentPoint(x2, y2);
}

void RecordingSurface::rectangle(double x1, double y1, double x2, double y2, bool filled)
{
    RecordedOp op = makeOp(filled ? OpKind::FilledRectangle : OpKind::Rectangle);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    ops.push_back(op);
    setCurrentPoint(x2, y2);
}

void RecordingSurface::setFont(const std::string& name, double points, bool bold)
{
    m_fontName = name;
    m_fontSize = points;
    m_bold = bold;
    ops.push_back(makeOp(OpKind::SetFont));
}

void RecordingSurface::print(const std::string& text, bool newLine)
{
    RecordedOp op = makeOp(OpKind::Print);
    op.x1 = currentX();
    op.y1 = currentY();
    op.text = text;
    op.newLine = newLine;
    ops.push_back(op);
    // From (100, 50) at 8 points, "abc" leaves the point at (0, 245) with a new line and at (280,
    // 50) without.
    if (newLine)
        setCurrentPoint(0, currentY() + textHeight(text));
    else
        setCurrentPoint(currentX() + textWidth(text), currentY());
}

double RecordingSurface::textWidth(const std::string& text) const
{
    // size() counts bytes, so a character stored in several bytes is that many times as wide.
    // Three bytes at 12 points give 3 * 60 * 12 / 8 = 270.
    return static_cast<double>(text.size()) * charWidthAt8 * m_fontSize / 8;
}

double RecordingSurface::textHeight(const std::string& /*text*/) const
{
    return textHeightAt8 * m_fontSize / 8;
}

void RecordingSurface::newPage()
{
    ops.push_back(makeOp(OpKind::NewPage));
    setCurrentPoint(0, 0);
}

void RecordingSurface::endDoc()
{
    ops.push_back(makeOp(OpKind::EndDoc));
}

std::vector<RecordedOp> RecordingSurface::ofKind(OpKind kind) const
{
    std::vector<RecordedOp> result;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(result),
                 [kind](const RecordedOp& op) { return op.kind == kind; });
    return result;
}

std::size_t RecordingSurface::count(OpKind kind) const
{
    return static_cast<std::size_t>(std::count_if(
        ops.begin(), ops.end(), [kind](const RecordedOp& op) { return op.kind == kind; }));
}

std::vector<std::string> RecordingSurface::printedTexts() const
{
    std::vector<std::string> result;
    for (const RecordedOp& op : ops)
        if (op.kind == OpKind::Print)
            result.push_back(op.text);
    return result;
}
