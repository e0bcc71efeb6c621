#pragma once
// The program's message box, input box and "let pending events run". The application installs
// the Qt implementation; tests install a scripted one. Every text and title is passed as the
// program words it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Messages.h"

// Where a step queued behind the pending events stands to the repaints already asked for: after
// them (what was written so far shows first), or ahead of them (a resized window is painted once,
// with the step done).
enum class QueuedStep { AfterRepaints, BeforeRepaints };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer msgBox(const std::string& text, Buttons buttons, Icon icon,
                          const std::string& title) = 0;
    // Cancelling gives an empty answer.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& proposed) = 0;
    virtual void doEvents() = 0;
    // Lets pending events run, then takes the next step. Where events run in place (or not at
    // all) that is doEvents() and then `next`; an event loop instead queues `next` behind the
    // events pending now and returns at once, so that none of them runs inside the caller.
    virtual void doEventsThen(std::function<void()> next, QueuedStep where)
    {
        (void)where;
        doEvents();
        next();
    }
    // The Open-file dialog: starts in `initialFolder` with `initialName` in its name box and the
    // filters offered in order. The full path of the chosen file, or "" when cancelled.
    virtual std::string getOpenFileName(const std::string& title, const std::string& initialFolder,
                                        const std::string& initialName, const FileFilters& filters)
    {
        (void)title;
        (void)initialFolder;
        (void)initialName;
        (void)filters;
        return {};
    }
    // The Save-file dialog: starts in `initialFolder` with `proposedName` (a full path) in its
    // name box and asks before the chosen name replaces a file. The full path chosen, or "" when
    // cancelled.
    virtual std::string getSaveFileName(const std::string& title, const std::string& initialFolder,
                                        const std::string& proposedName, const FileFilters& filters)
    {
        (void)title;
        (void)initialFolder;
        (void)proposedName;
        (void)filters;
        return {};
    }
    // The folder chooser: starts in `initialFolder`. The folder chosen (without a final "/"),
    // or "" when cancelled.
    virtual std::string getFolderName(const std::string& title, const std::string& initialFolder)
    {
        (void)title;
        (void)initialFolder;
        return {};
    }
};

// Installs the implementation the free functions below use; returns the previous one.
Dialogs* installDialogs(Dialogs* dialogs);

// A box or input box whose title is empty is titled ApplicationTitle.
// With nothing installed, MsgBox answers OK (or Cancel where offered), InputBox and
// GetOpenFileName, GetSaveFileName and GetFolderName give "" and DoEvents does nothing.
Answer MsgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title);
std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& proposed);
void DoEvents();
// Dialogs::doEventsThen; with nothing installed `next` runs at once.
void DoEventsThen(std::function<void()> next, QueuedStep where = QueuedStep::AfterRepaints);
std::string GetOpenFileName(const std::string& title, const std::string& initialFolder,
                            const std::string& initialName, const FileFilters& filters);
std::string GetSaveFileName(const std::string& title, const std::string& initialFolder,
                            const std::string& proposedName, const FileFilters& filters);
std::string GetFolderName(const std::string& title, const std::string& initialFolder);

// A routine's messages shown in their order, each in its own box; the answer of the last one
// (OK when there are none).
Answer ShowMessages(const Messages& messages);
// A result's answer, after its messages have been shown.
template <class T> T Shown(Reported<T> result)
{
    ShowMessages(result.Told);
    return std::move(result.Value);
}
// Asks what must be asked (nothing, or one question with Yes and No): true when nothing was
// asked or the answer is Yes.
bool Confirmed(const Messages& question);
// The description of a failure in a plain box (OK, no icon, title "ONX"), after the messages its
// routine told before it failed (FailureAfterMessages).
void ShowErrorDescription(const std::exception& failure);

// The error trap of a handler: runs body, and a failure it throws ends it and has its description
// shown. False after a failure.
template <class Body> bool RunTrapped(Body&& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& failure) {
        ShowErrorDescription(failure);
        return false;
    }
}
