#include "help/basHelp.h"

#include <memory>

std::string helpDocumentPath(const ProgramState& state)
{
    return (state.HelpPath.empty() ? state.AppPath : state.HelpPath) + "/" + state.HelpFileName;
}

std::string userManualPath(const ProgramState& state)
{
    // The manual is found exactly as the viewer finds a help document, so that it follows
    // wherever the help documents are kept.
    auto probe = std::make_unique<ProgramState>(state);
    probe->HelpFileName = UserManualDocument;
    return helpDocumentPath(*probe);
}

std::string userManualMessage(const ProgramState& state)
{
    return std::string("The trader is encouraged to print the User Manual using \r\n") +
           UserManualProgram + ". The document can be found at\r\n" +
           "the following location:\r\n" + "\r\n" + "   " + userManualPath(state) + "\r\n";
}

Message UserManualNotice(const ProgramState& state)
{
    return {userManualMessage(state), Buttons::OK, Icon::None, "ONX - Help"};
}

std::string helpLoadFailureMessage(const std::string& description, const std::string& path)
{
    return description + "[" + path + "]";
}
