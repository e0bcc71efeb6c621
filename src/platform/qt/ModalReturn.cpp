#include "platform/qt/ModalReturn.h"

#include <QApplication>
#include <QEvent>

namespace {
bool isModalWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget != nullptr && widget->isWindow() && widget->isModal();
}

// A window that can take the activation: shown and not blocked by a modal window above it.
bool canTakeActivation(const QWidget* window)
{
    if (window == nullptr || !window->isVisible())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal == nullptr || modal == window;
}
} // namespace

ModalReturn::ModalReturn(QObject* owner) : QObject(owner)
{
    qApp->installEventFilter(this);
}

bool ModalReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !event->spontaneous() && isModalWindow(watched)) {
        // The platform activates the new window later: the one active now is the one it came
        // over.
        QWidget* active = QApplication::activeWindow();
        if (active != watched)
            m_cameFrom.insert(watched, active);
    } else if (event->type() == QEvent::Hide && !event->spontaneous() && isModalWindow(watched)) {
        auto* closed = static_cast<QWidget*>(watched);
        QWidget* cameFrom = m_cameFrom.take(watched);
        if (QApplication::activeWindow() != nullptr && QApplication::activeWindow() != closed)
            return false; // the window system has already moved the activation on
        QWidget* parent =
            closed->parentWidget() != nullptr ? closed->parentWidget()->window() : nullptr;
        for (QWidget* next : {cameFrom, QApplication::activeModalWidget(), parent}) {
            if (next != closed && canTakeActivation(next)) {
                next->activateWindow();
                break;
            }
        }
    }
    return false;
}
