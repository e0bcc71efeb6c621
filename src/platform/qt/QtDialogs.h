#pragma once
// The program's message box, input box and Open-file dialog on Qt: QMessageBox, QInputDialog
// and QFileDialog over the active window.
#include "platform/Dialogs.h"

class QtDialogs final : public Dialogs {
public:
    Answer msgBox(const std::string& text, Buttons buttons, Icon icon,
                  const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& proposed) override;
    void doEvents() override;
    std::string getOpenFileName(const std::string& title, const std::string& initialFolder,
                                const std::string& initialName,
                                const FileFilters& filters) override;
    std::string getSaveFileName(const std::string& title, const std::string& initialFolder,
                                const std::string& proposedName,
                                const FileFilters& filters) override;
};
