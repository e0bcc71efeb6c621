#include "platform/qt/ActivatingDialog.h"

#include <QApplication>
#include <QEvent>
#include <QShowEvent>

void ActivatingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        Form_Activate();
    }
}

void ActivatingDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_shown)
        return;
    if (!isActiveWindow()) {
        // Only another window of the program counts: not another program (no active window),
        // and not a box that one of this window's own handlers shows.
        const QWidget* active = QApplication::activeWindow();
        m_reactivate = m_handlerDepth == 0 && active != nullptr && active != this;
        return;
    }
    if (m_reactivate) {
        m_reactivate = false;
        Form_Activate();
    }
}
