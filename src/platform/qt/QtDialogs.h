#pragma once
// The program's message box, input box and Open-file dialog on Qt: QMessageBox, QInputDialog
// and QFileDialog (files and folders) over the active window; the steps queued behind the pending
// events go through the application's event queue.
#include <memory>

#include "platform/Dialogs.h"

class QObject;

class QtDialogs final : public Dialogs {
public:
    QtDialogs();
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    Answer msgBox(const std::string& text, Buttons buttons, Icon icon,
                  const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& proposed) override;
    void doEvents() override;
    // Posts `next` to the event queue and returns: ahead of the repaints asked for so far, or
    // behind them (a repaint is posted at a lower priority than other events).
    void doEventsThen(std::function<void()> next, QueuedStep where) override;
    std::string getOpenFileName(const std::string& title, const std::string& initialFolder,
                                const std::string& initialName,
                                const FileFilters& filters) override;
    std::string getSaveFileName(const std::string& title, const std::string& initialFolder,
                                const std::string& proposedName,
                                const FileFilters& filters) override;
    std::string getFolderName(const std::string& title, const std::string& initialFolder) override;

private:
    // Receives the queued steps.
    std::unique_ptr<QObject> m_steps;
};
