#include "platform/qt/WindowPaintWait.h"

#include <QCoreApplication>
#include <QEvent>

WindowPaintWait::WindowPaintWait(QWidget& window) : m_window(&window)
{
    // A window not yet shown has its first paint to come, which must not wait.
    if (!window.isWindow() || !window.isVisible() || window.windowHandle() == nullptr ||
        !window.windowHandle()->isExposed())
        return;
    m_handle = window.windowHandle();
    window.installEventFilter(this);
    m_handle->installEventFilter(this);
}

WindowPaintWait::~WindowPaintWait()
{
    release();
}

void WindowPaintWait::release()
{
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = nullptr;
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    QWidget* const window = m_window;
    m_window = nullptr;
    if (m_waited) {
        // All of it again, in one paint: an update request held back is not asked again by the
        // window, so it is posted here as the window itself posts it.
        window->update();
        QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    }
}

bool WindowPaintWait::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A modal window opened on top (a message of the redraw) must have the window painted
    // behind it: the wait ends there.
    if (type == QEvent::WindowBlocked) {
        release();
        return QObject::eventFilter(watched, event);
    }
    const bool onWindow = watched == m_window && type == QEvent::UpdateRequest;
    // Only an exposure of a window that stays on screen waits: one that hides or uncovers it
    // for the first time goes through.
    const bool onHandle = watched == m_handle && m_handle->isExposed() &&
                          (type == QEvent::Expose || type == QEvent::Paint);
    if (onWindow || onHandle) {
        m_waited = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}
