#pragma once
// Test stand-in for a picture box or the printer: a surface of a given size in twips that
// records every drawing operation with its coordinates, the colour current when it ran, and the
// text and font of prints. It keeps the current point as Surface describes.
//
// Text metrics are fixed so that tests can predict positions: a text is 60 twips a character
// wide and 195 twips high at 8 points, both scaled by points / 8 (at 12 points: 90 and 292.5).
// The font starts as "MS Sans Serif", 8 points, not bold; the colour as black.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Surface.h"

enum class OpKind {
    Clear,
    SetColor,
    Point,
    LineTo,
    Line,
    Rectangle,       // outline
    FilledRectangle, // filled
    SetFont,
    Print,
    NewPage,
    EndDoc,
};

// One recorded operation. Coordinates by kind:
//   Point: (x1, y1).  LineTo: from the current point (x1, y1) to (x2, y2).
//   Line, Rectangle, FilledRectangle: (x1, y1) and (x2, y2) as given.
//   Print: the current point (x1, y1) where the text's top-left corner goes.
// color is the drawing colour current when the operation ran (for SetColor the new one).
// fontName, fontSize and bold are the font current at the time (for SetFont the new one).
struct RecordedOp {
    OpKind kind = OpKind::Clear;
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    Rgb color = Colors::Black;
    std::string text;    // Print only
    bool newLine = true; // Print only
    std::string fontName;
    double fontSize = 0;
    bool bold = false;
};

class RecordingSurface final : public Surface {
public:
    RecordingSurface(double width, double height) : m_width(width), m_height(height) {}

    double width() const override { return m_width; }
    double height() const override { return m_height; }
    void setSize(double width, double height)
    {
        m_width = width;
        m_height = height;
    }

    void clear() override;
    void setColor(Rgb color) override;
    Rgb color() const override { return m_color; }
    void point(double x, double y) override;
    void lineTo(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    void rectangle(double x1, double y1, double x2, double y2, bool filled) override;
    void setFont(const std::string& name, double points, bool bold) override;
    void print(const std::string& text, bool newLine = true) override;
    double textWidth(const std::string& text) const override;
    double textHeight(const std::string& text) const override;
    // A new page starts at the top-left corner.
    void newPage() override;
    void endDoc() override;

    // Every operation in the order it ran.
    std::vector<RecordedOp> ops;

    // The recorded operations of one kind, in order.
    std::vector<RecordedOp> ofKind(OpKind kind) const;
    std::size_t count(OpKind kind) const;
    std::vector<RecordedOp> filledRectangles() const { return ofKind(OpKind::FilledRectangle); }
    std::vector<RecordedOp> outlineRectangles() const { return ofKind(OpKind::Rectangle); }
    std::vector<RecordedOp> points() const { return ofKind(OpKind::Point); }
    std::vector<RecordedOp> lineTos() const { return ofKind(OpKind::LineTo); }
    std::vector<RecordedOp> lines() const { return ofKind(OpKind::Line); }
    std::vector<RecordedOp> prints() const { return ofKind(OpKind::Print); }
    // The texts printed, in order.
    std::vector<std::string> printedTexts() const;
    // Forgets the records; size, colour, font and current point stay.
    void forget() { ops.clear(); }

private:
    RecordedOp makeOp(OpKind kind) const;

    double m_width;
    double m_height;
    Rgb m_color = Colors::Black;
    std::string m_fontName = "MS Sans Serif";
    double m_fontSize = 8;
    bool m_bold = false;
};
