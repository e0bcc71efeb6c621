#pragma once
// Test stand-in for the program's dialogs: records every box and answers from queues the test
// fills. An OK-only box needs no queued answer; any other box or an input box without one
// fails the test (and answers Cancel / "" so the code under test can go on).
#include <deque>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

struct RecordedBox {
    std::string text;
    std::string title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    bool isInput = false;
    std::string proposed; // input boxes only
};

class ScriptedDialogs final : public Dialogs {
public:
    // Installs itself for the lifetime of the object.
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void queueAnswer(Answer answer) { m_answers.push_back(answer); }
    void queueInput(const std::string& text) { m_inputs.push_back(text); }

    Answer msgBox(const std::string& text, Buttons buttons, Icon icon,
                  const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& proposed) override;
    void doEvents() override { ++m_doEventsCount; }

    const std::vector<RecordedBox>& boxes() const { return m_boxes; }
    // The texts of the message boxes (not the input boxes) in order.
    std::vector<std::string> texts() const;
    int doEventsCount() const { return m_doEventsCount; }
    void clear() { m_boxes.clear(); }

private:
    Dialogs* m_previous = nullptr;
    std::vector<RecordedBox> m_boxes;
    std::deque<Answer> m_answers;
    std::deque<std::string> m_inputs;
    int m_doEventsCount = 0;
};
