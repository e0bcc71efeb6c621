#include "platform/Dialogs.h"

namespace {
Dialogs* g_dialogs = nullptr;
}

Dialogs* installDialogs(Dialogs* dialogs)
{
    Dialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

Answer MsgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title)
{
    if (g_dialogs != nullptr)
        return g_dialogs->msgBox(text, buttons, icon, title);
    return buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
}

std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& proposed)
{
    return g_dialogs != nullptr ? g_dialogs->inputBox(prompt, title, proposed) : std::string();
}

void DoEvents()
{
    if (g_dialogs != nullptr)
        g_dialogs->doEvents();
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
