#pragma once
// The program's message box and input box on Qt: QMessageBox and QInputDialog over the active
// window.
#include "platform/Dialogs.h"

class QtDialogs final : public Dialogs {
public:
    Answer msgBox(const std::string& text, Buttons buttons, Icon icon,
                  const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& proposed) override;
    void doEvents() override;
};
