#pragma once
// While one exists, a shown top-level window's own repaints wait: its update requests and the
// exposures of the window system are held back, and when it goes the window is painted once,
// whole, if anything waited. A window resized and then redrawn in one go (the redraw letting
// pending events run in its middle) is so painted once, finished, instead of once blank and once
// again drawn. A modal window opened meanwhile (a message) ends the wait, so that the window is
// painted behind it.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class WindowPaintWait final : public QObject {
public:
    explicit WindowPaintWait(QWidget& window);
    ~WindowPaintWait() override;
    WindowPaintWait(const WindowPaintWait&) = delete;
    WindowPaintWait& operator=(const WindowPaintWait&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stops waiting, and asks for the paint if anything waited.
    void release();

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    bool m_waited = false;
};
