#pragma once
// Gives the activation back when a modal window closes. Window systems differ in what they do
// then: with no window manager, or with one that only follows the mouse, no window is active
// afterwards, and the window the user came from takes no keys (its access keys, Tab, Escape)
// until it is clicked. While a ModalReturn lives, every modal window of the program that closes
// hands the activation to the window that was active when it opened (the main window, or the
// dialog a message box came over), or else to the modal window still open, or else to the
// window it was opened over.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class ModalReturn final : public QObject {
    Q_OBJECT
public:
    // Watches the application's windows for the lifetime of `owner`.
    explicit ModalReturn(QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // For each modal window now open, the window that was active when it opened.
    QHash<QObject*, QPointer<QWidget>> m_cameFrom;
};
