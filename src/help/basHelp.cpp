#include "help/basHelp.h"

#include "platform/Dialogs.h"

std::string helpDocumentPath(const ProgramState& state)
{
    return state.AppPath + "/" + state.HelpFileName;
}

std::string userManualMessage()
{
    return "The trader is encouraged to print the User Manual using \r\n"
           "Microsoft Word 2000. The document can be found at\r\n"
           "the following location:\r\n"
           "\r\n"
           "   C:\\Brightfen\\ONX\\ONX-UserManual.doc\r\n";
}

void ShowUserManualNotice()
{
    MsgBox(userManualMessage(), Buttons::OK, Icon::None, "ONX - Help");
}

std::string helpLoadFailureMessage(const std::string& description, const std::string& path)
{
    return description + "[" + path + "]";
}
