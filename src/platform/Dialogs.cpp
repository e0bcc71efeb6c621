/*
 * Passes each request for a message, a text, a file or folder name or event processing to the one
 * installed Dialogs object, and falls back to a fixed result when none is installed. ShowMessages
 * and Confirmed go through MsgBox, so the same fallback decides their answers.
 */
#include "platform/Dialogs.h"

#include "platform/RuntimeError.h"

#include <utility>

namespace {
// Not owned: nothing here deletes it, so the object must stay alive until another or nullptr is
// installed.
Dialogs* g_dialogs = nullptr;
}

// Returns the former object so that a caller can put it back later.
Dialogs* installDialogs(Dialogs* dialogs)
{
    Dialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

Answer MsgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title)
{
    // A box without a title of its own carries the application's title.
    if (g_dialogs != nullptr)
        return g_dialogs->msgBox(text, buttons, icon, title.empty() ? ApplicationTitle : title);
    // With nobody to ask, a Yes/No question gives Cancel, which Confirmed takes as a refusal.
    return buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
}

std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& proposed)
{
    return g_dialogs != nullptr
               ? g_dialogs->inputBox(prompt, title.empty() ? ApplicationTitle : title, proposed)
               : std::string();
}

void DoEvents()
{
    if (g_dialogs != nullptr)
        g_dialogs->doEvents();
}

void DoEventsThen(std::function<void()> next, QueuedStep where)
{
    // With no object installed, next runs before this call returns, not later.
    if (g_dialogs != nullptr)
        g_dialogs->doEventsThen(std::move(next), where);
    else
        next();
}

std::string GetOpenFileName(const std::string& title, const std::string& initialFolder,
                            const std::string& initialName, const FileFilters& filters)
{
    return g_dialogs != nullptr
               ? g_dialogs->getOpenFileName(title, initialFolder, initialName, filters)
               : std::string();
}

std::string GetSaveFileName(const std::string& title, const std::string& initialFolder,
                            const std::string& proposedName, const FileFilters& filters)
{
    return g_dialogs != nullptr
               ? g_dialogs->getSaveFileName(title, initialFolder, proposedName, filters)
               : std::string();
}

std::string GetFolderName(const std::string& title, const std::string& initialFolder)
{
    return g_dialogs != nullptr ? g_dialogs->getFolderName(title, initialFolder) : std::string();
}

Answer ShowMessages(const Messages& messages)
{
    // Each answer overwrites the one before, so a question that matters must come last.
    Answer answer = Answer::OK;
    for (const Message& message : messages)
        answer = MsgBox(message.Text, message.ButtonSet, message.Symbol, message.Title);
    return answer;
}

bool Confirmed(const Messages& question)
{
    // The empty test is needed: ShowMessages gives OK for no messages, which is not Yes.
    return question.empty() || ShowMessages(question) == Answer::Yes;
}

void ShowErrorDescription(const std::exception& failure)
{
    ShowMessages(FailureMessages(failure));
}
