#pragma once
// The help commands: the names of the help documents in the program's folder, the path the
// viewer reads, and the user manual notice (the one Help entry that opens no document).
#include <string>

#include "model/basConst.h"

inline constexpr const char* ReadMeDocument = "ONX-ReadMe.rtf";
inline constexpr const char* QuickStartDocument = "ONX-QuickStart.rtf";
inline constexpr const char* IndexDocument = "ONX-Index.rtf";
inline constexpr const char* CommoditySymbolsDocument = "CommoditySymbols.rtf";
// The Barchart and the custom converters open the same document.
inline constexpr const char* ConvertCustomDocument = "ConvertCustom.rtf";
// The user manual ships beside the help documents; Help > User Manual names it.
inline constexpr const char* UserManualDocument = "ONX-UserManual.rtf";
// The word processor the notice recommends for reading and printing the manual here.
inline constexpr const char* UserManualProgram = "LibreOffice Writer";

// The document the viewer shows: the help folder (HelpPath, or the program's folder when that
// is empty), "/" and HelpFileName.
std::string helpDocumentPath(const ProgramState& state);

// Where the user manual is: found as the help documents are (helpDocumentPath).
std::string userManualPath(const ProgramState& state);
// The text of the user manual notice, with its CR LF line ends: the program to print it with
// and, three blanks in, the manual's full path.
std::string userManualMessage(const ProgramState& state);
// Help > User Manual: the notice in a box without an icon, titled "ONX - Help".
Message UserManualNotice(const ProgramState& state);

// The text shown when the document cannot be loaded: the failure's description, "[", the
// document's full path and "]".
std::string helpLoadFailureMessage(const std::string& description, const std::string& path);
