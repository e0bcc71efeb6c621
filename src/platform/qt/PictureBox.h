#pragma once
// A picture box: a widget in its background colour that shows a canvas (Canvas.h) in the window,
// and the surface the windows' chart routines draw on, which is the canvas's. The canvas has the
// widget's logical size, device pixel ratio and logical DPI; a resize starts a fresh blank canvas
// (the owner redraws), and so does a change of the ratio or DPI (the window moved to another
// screen, or its screen changed), which resolutionChanged reports.
//
// A paint of the box plays the canvas's record straight into the window's backing store (a window
// that gives no direct access to its pixels gets a copy of the image instead). Each event that
// drew asks for one repaint, at its end.
//
// Screen changes: the toolkit has no public event for a new device pixel ratio, so the box
// follows its window's QWindow::screenChanged, the screen's logicalDotsPerInchChanged and
// physicalDotsPerInchChanged (which the screen's devicePixelRatio also notifies), and compares the
// ratio and DPI whenever it is shown and painted.
#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <string>

#include "platform/Surface.h"
#include "platform/qt/Canvas.h"

class QScreen;

class PictureBox : public QWidget, public Surface {
    Q_OBJECT
public:
    explicit PictureBox(const QColor& background, QWidget* parent = nullptr);
    ~PictureBox() override;

    QColor backColor() const { return m_canvas.backColor(); }
    // The canvas, of the widget's present size.
    const Canvas& canvas() const;
    // The canvas's image, the widget's size times the device pixel ratio, with everything drawn
    // so far.
    const QImage& image() const { return canvas().image(); }
    // Clears the image to the background colour (colour, font and current point stay).
    void clearImage();

    // The Surface, drawn on the canvas. width() and height() are in twips and hide QWidget's
    // pixel sizes; use size() for pixels.
    double width() const override;
    double height() const override;
    void clear() override;
    void setColor(Rgb color) override;
    Rgb color() const override { return m_canvas.color(); }
    void point(double x, double y) override;
    void lineTo(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    void dashedLine(double y, double step) override;
    void rectangle(double x1, double y1, double x2, double y2, bool filled) override;
    using QWidget::setFont;
    void setFont(const std::string& name, double points, bool bold) override;
    void print(const std::string& text, bool newLine = true) override;
    double textWidth(const std::string& text) const override;
    double textHeight(const std::string& text) const override;

    QPoint pixelAt(double x, double y) const { return m_canvas.pixelAt(x, y); }
    const QFont& surfaceFont() const { return m_canvas.surfaceFont(); }

signals:
    // The device pixel ratio or the DPI changed: the image is blank at the new resolution and
    // the owner should draw it again.
    void resolutionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The canvas at the widget's size when it no longer has it (a hidden box gets its resize
    // event only when shown, so the drawing calls check the size).
    void ensureSize();
    // A blank canvas at the widget's present ratio and DPI when they changed (resolutionChanged
    // follows); true then.
    bool checkResolution();
    // Follows the screen changes of the window the box is in.
    void watchScreen();
    void watchScreenOf(QScreen* screen);
    // The current point goes to the canvas's after a call that moved it.
    void followCanvas() { setCurrentPoint(m_canvas.currentX(), m_canvas.currentY()); }
    // The drawing call that began at `before` changed the canvas: the event asks for its
    // repaint once it is over.
    void drawn(std::uint64_t before)
    {
        if (m_canvas.changes() != before)
            schedulePassEnd();
    }
    void schedulePassEnd();
    void passEnded();

    Canvas m_canvas;
    QPointer<QWindow> m_watchedWindow;
    QMetaObject::Connection m_windowWatch;
    QMetaObject::Connection m_logicalDpiWatch;
    QMetaObject::Connection m_physicalDpiWatch;
    // The end of the event that drew is posted.
    bool m_passEndPosted = false;
    // Something was drawn that no paint into the window has shown yet.
    bool m_unpainted = false;
};
