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

// The document the viewer shows: the program's folder, "/" and HelpFileName.
std::string helpDocumentPath(const ProgramState& state);

// The text of the user manual notice, with its CR LF line ends.
std::string userManualMessage();
// Help > User Manual: the notice in a box without an icon, titled "ONX - Help".
void ShowUserManualNotice();

// The text shown when the document cannot be loaded: the failure's description, "[", the
// document's full path and "]".
std::string helpLoadFailureMessage(const std::string& description, const std::string& path);
