#pragma once
// Test stand-in for the program's dialogs: records every box and answers from queues the test
// fills. An OK-only box needs no queued answer; any other box, an input box or an Open-file
// dialog without one fails the test (and answers Cancel / "" so the code under test can go on).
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
    std::string proposed; // input boxes only; for Open-file dialogs the initial name
    bool isOpenFile = false;
    bool isSaveFile = false;   // proposed holds the proposed full path
    bool isFolder = false;     // a folder chooser
    std::string initialFolder; // Open-file dialogs only
    FileFilters filters;       // Open-file dialogs only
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
    // The answer of the next Open-file dialog: a full path, or "" for Cancel.
    void queueOpenFile(const std::string& path) { m_openFiles.push_back(path); }
    // The answer of the next Save-file dialog: a full path, or "" for Cancel.
    void queueSaveFile(const std::string& path) { m_saveFiles.push_back(path); }
    // The answer of the next folder chooser: a folder, or "" for Cancel.
    void queueFolder(const std::string& path) { m_folders.push_back(path); }

    Answer msgBox(const std::string& text, Buttons buttons, Icon icon,
                  const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& proposed) override;
    void doEvents() override { ++m_doEventsCount; }
    std::string getOpenFileName(const std::string& title, const std::string& initialFolder,
                                const std::string& initialName,
                                const FileFilters& filters) override;
    std::string getSaveFileName(const std::string& title, const std::string& initialFolder,
                                const std::string& proposedName,
                                const FileFilters& filters) override;
    std::string getFolderName(const std::string& title, const std::string& initialFolder) override;

    const std::vector<RecordedBox>& boxes() const { return m_boxes; }
    // The texts of the message boxes (not the input boxes or file dialogs) in order.
    std::vector<std::string> texts() const;
    int doEventsCount() const { return m_doEventsCount; }
    void clear() { m_boxes.clear(); }

private:
    Dialogs* m_previous = nullptr;
    std::vector<RecordedBox> m_boxes;
    std::deque<Answer> m_answers;
    std::deque<std::string> m_inputs;
    std::deque<std::string> m_openFiles;
    std::deque<std::string> m_saveFiles;
    std::deque<std::string> m_folders;
    int m_doEventsCount = 0;
};
