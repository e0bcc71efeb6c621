/*
 * Stands in for the program's dialogs while a test runs. Each dialog call first appends a
 * RecordedBox to one list shared by all kinds, then takes the front of the queue for its own kind.
 * With nothing queued, a call that needs an answer records a test failure and returns the
 * cancelling value. The constructor puts the object in place, and the destructor puts the earlier
 * one back and checks that the queues were used up.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

// The dialogs replaced here are kept for the destructor, so objects that overlap must be destroyed
// in the reverse order of their creation.
ScriptedDialogs::ScriptedDialogs() : m_previous(installDialogs(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    installDialogs(m_previous);
    // An answer left over means the code under test asked less than the test expected. EXPECT_TRUE
    // does not stop at a failure, so each of the five queues is reported.
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " queued answers were not used";
    EXPECT_TRUE(m_inputs.empty()) << m_inputs.size() << " queued inputs were not used";
    EXPECT_TRUE(m_openFiles.empty())
        << m_openFiles.size() << " queued Open-file answers were not used";
    EXPECT_TRUE(m_saveFiles.empty())
        << m_saveFiles.size() << " queued Save-file answers were not used";
    EXPECT_TRUE(m_folders.empty()) << m_folders.size() << " queued folders were not used";
}

Answer ScriptedDialogs::msgBox(const std::string& text, Buttons buttons, Icon icon,
                               const std::string& title)
{
    RecordedBox box;
    box.text = text;
    box.title = title;
    box.icon = icon;
    box.buttons = buttons;
    m_boxes.push_back(box);
    // The queue is consulted before the buttons, so an OK-only box also uses up a queued answer.
    // With Yes queued for a later question, an OK box shown first would take it and leave that
    // question unanswered.
    if (!m_answers.empty()) {
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    if (buttons == Buttons::OK)
        return Answer::OK;
    // ADD_FAILURE marks the test as failed but does not end it, so the caller still gets an answer
    // to go on with.
    ADD_FAILURE() << "unexpected question: " << text;
    return Answer::Cancel;
}

std::string ScriptedDialogs::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& proposed)
{
    RecordedBox box;
    box.text = prompt;
    box.title = title;
    box.buttons = Buttons::OKCancel;
    box.isInput = true;
    box.proposed = proposed;
    m_boxes.push_back(box);
    // A queued empty string is returned without a failure, which sets an expected Cancel apart
    // from a dialog the test did not foresee.
    if (!m_inputs.empty()) {
        std::string answer = m_inputs.front();
        m_inputs.pop_front();
        return answer;
    }
    ADD_FAILURE() << "unexpected input box: " << prompt;
    return {};
}

std::string ScriptedDialogs::getOpenFileName(const std::string& title,
                                             const std::string& initialFolder,
                                             const std::string& initialName,
                                             const FileFilters& filters)
{
    RecordedBox box;
    box.title = title;
    box.buttons = Buttons::OKCancel;
    box.isOpenFile = true;
    box.proposed = initialName;
    box.initialFolder = initialFolder;
    box.filters = filters;
    m_boxes.push_back(box);
    if (!m_openFiles.empty()) {
        // The answer is copied before pop_front, which destroys the element that front refers to.
        std::string answer = m_openFiles.front();
        m_openFiles.pop_front();
        return answer;
    }
    ADD_FAILURE() << "unexpected Open-file dialog: " << title;
    return {};
}

std::vector<std::string> ScriptedDialogs::texts() const
{
    std::vector<std::string> result;
    // The list holds every kind of dialog in the order shown; a message box is one with none of
    // the four kind flags set, so a new kind of dialog needs its flag tested here too.
    for (const RecordedBox& box : m_boxes)
        if (!box.isInput && !box.isOpenFile && !box.isSaveFile && !box.isFolder)
            result.push_back(box.text);
    return result;
}

std::string ScriptedDialogs::getSaveFileName(const std::string& title,
                                             const std::string& initialFolder,
                                             const std::string& proposedName,
                                             const FileFilters& filters)
{
    RecordedBox box;
    box.title = title;
    box.buttons = Buttons::OKCancel;
    box.isSaveFile = true;
    box.proposed = proposedName;
    box.initialFolder = initialFolder;
    box.filters = filters;
    // The record is made before the queue is looked at, so boxes() shows this dialog even when no
    // answer was queued.
    m_boxes.push_back(box);
    if (!m_saveFiles.empty()) {
        std::string answer = m_saveFiles.front();
        m_saveFiles.pop_front();
        return answer;
    }
    ADD_FAILURE() << "unexpected Save-file dialog: " << title;
    return {};
}

std::string ScriptedDialogs::getFolderName(const std::string& title,
                                           const std::string& initialFolder)
{
    // A folder chooser has no prompt, proposed name or filters to record, so these fields keep
    // their defaults.
    RecordedBox box;
    box.title = title;
    box.buttons = Buttons::OKCancel;
    box.isFolder = true;
    box.initialFolder = initialFolder;
    m_boxes.push_back(box);
    if (!m_folders.empty()) {
        std::string answer = m_folders.front();
        m_folders.pop_front();
        return answer;
    }
    ADD_FAILURE() << "unexpected folder chooser: " << title;
    return {};
}
