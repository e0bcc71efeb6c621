#pragma once
// The printer as a drawing surface: the Surface of the chart and listing printouts over a
// QPrinter (a printer or a PDF file).
//
// Positions are twips from the top-left corner of the page's printable area, mapped to device
// units by the printer's resolution. Lines and outlines are drawn 4 twips (1/360 inch) wide, or
// one device dot when that is wider, and a filled rectangle is at least that wide and high, so
// that a filled rectangle of no width or height prints as a thin line. Fonts are sized at the
// printer's resolution, so that a point is a point on paper; the font starts as Arial 10 points.
//
// The constructor starts the job; newPage() ejects the page; endDoc() finishes the job, and
// drawing after it is ignored. A surface destroyed before endDoc() (a failure unwinding)
// finishes the job with what was already drawn.
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <string>

#include "platform/Surface.h"

class QPrinter;

class PrinterSurface final : public Surface {
public:
    // Begins painting on the printer. Throws RuntimeError("Printer error") when the printer
    // cannot be started (for a PDF file, when the file cannot be created).
    explicit PrinterSurface(QPrinter& printer);
    ~PrinterSurface() override;
    PrinterSurface(const PrinterSurface&) = delete;
    PrinterSurface& operator=(const PrinterSurface&) = delete;

    // The printable area of the page, in twips.
    double width() const override;
    double height() const override;
    // Paper cannot be cleared: the drawing colour becomes black and the current point the
    // top-left corner.
    void clear() override;
    void setColor(Rgb color) override;
    Rgb color() const override { return m_color; }
    void point(double x, double y) override;
    void lineTo(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    void rectangle(double x1, double y1, double x2, double y2, bool filled) override;
    // A size of zero or less keeps the previous size.
    void setFont(const std::string& name, double points, bool bold) override;
    void print(const std::string& text, bool newLine = true) override;
    double textWidth(const std::string& text) const override;
    double textHeight(const std::string& text) const override;
    // Ejects the page; the next one starts at the top-left corner. Throws
    // RuntimeError("Printer error") when the printer refuses.
    void newPage() override;
    // Finishes the job. Throws RuntimeError("Printer error") when the job cannot be finished.
    void endDoc() override;

    // True until endDoc().
    bool isActive() const { return m_painter.isActive(); }
    // The font as the surface prints with it.
    const QFont& surfaceFont() const { return m_font; }

private:
    // Device units of a length or position in twips.
    double deviceX(double twips) const;
    double deviceY(double twips) const;
    // The thickness of lines and the least size of filled rectangles, in device units.
    double strokeX() const;
    double strokeY() const;
    void drawSegment(double x1, double y1, double x2, double y2);
    void fillDeviceRect(QRectF rect);

    QPrinter& m_printer;
    QPainter m_painter;
    double m_dpiX = 0;
    double m_dpiY = 0;
    Rgb m_color = Colors::Black;
    QFont m_font;
};
