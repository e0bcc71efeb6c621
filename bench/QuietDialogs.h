#pragma once
// The program's own dialogs for the window benchmarks, except that every box answers OK and
// every input box is left empty: nothing may stop a measurement. Letting pending events run, and
// the steps queued behind them, are the program's own.
#include <functional>
#include <string>
#include <utility>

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
    void doEventsThen(std::function<void()> next, QueuedStep where) override
    {
        m_program.doEventsThen(std::move(next), where);
    }

private:
    QtDialogs m_program;
};
