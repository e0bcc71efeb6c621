#pragma once
// Small text rules shared across the program: trimming and file name extensions.
#include <string_view>

// The text without any of the characters of `blanks` at either end (spaces alone by default).
std::string_view trimmedOf(std::string_view text, std::string_view blanks = " ");

// True when the name has at least five characters and its last four are `upperExtension`
// (".TXT", ".DAT") in any letter case.
bool hasExtension(std::string_view name, std::string_view upperExtension);
