#pragma once
// The program's own dialogs for the window benchmarks, except that every box answers OK and
// every input box is left empty: nothing may stop a measurement. Letting pending events run is
// the program's own (the panels drawn are repainted once the drawing has finished).
#include <string>

#include "platform/Dialogs.h"
#include "platform/qt/QtDialogs.h"

class QuietDialogs final : public Dialogs {
public:
    Answer msgBox(const std::string&, Buttons, Icon, const std::string&) override
    {
        return Answer::OK;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override
    {
        return {};
    }
    void doEvents() override { m_program.doEvents(); }

private:
    QtDialogs m_program;
};
