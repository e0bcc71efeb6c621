#pragma once
// A dialog window with an activation handler: Form_Activate runs when the window is first shown
// and again whenever it becomes the active window after another window of the program had the
// activation. Message boxes and dialogs that one of the window's own handlers shows do not count
// as leaving it (coming back from a failure report must not redo the work and report it again),
// and neither does another program taking the focus.
//
// A handler marks its body with a HandlerScope:
//     void frmX::cmdY_Click()
//     {
//         const HandlerScope scope(*this);
//         ...
//     }
// or runs it through trapped(), which also shows the description of a failure that ends it.
#include <QDialog>

#include "platform/Dialogs.h"

class QEvent;
class QShowEvent;

class ActivatingDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    virtual void Form_Activate() = 0;

protected:
    // While one exists, windows that become active belong to this window's handler.
    class HandlerScope {
    public:
        explicit HandlerScope(ActivatingDialog& dialog) : m_dialog(dialog)
        {
            ++m_dialog.m_handlerDepth;
        }
        ~HandlerScope() { --m_dialog.m_handlerDepth; }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        ActivatingDialog& m_dialog;
    };

    // The handler's body in a HandlerScope and the error trap (RunTrapped).
    template <class Body> void trapped(Body&& body)
    {
        const HandlerScope scope(*this);
        RunTrapped(body);
    }

    // Whether the window has been shown (and Form_Activate run) at least once.
    bool hasBeenShown() const { return m_shown; }

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_shown = false;
    int m_handlerDepth = 0;
    // Set when another window of the program took the activation, so that coming back runs
    // Form_Activate again.
    bool m_reactivate = false;
};
