#pragma once
// Private-profile (INI) access with the semantics of the classic Windows functions: section and
// key names matched without regard to case, the first match wins, blanks around names and
// values trimmed, one pair of quotes around a value removed, and the value cut to the buffer
// size less one. Writing keeps every other section, key, comment and their order, replaces a
// value where it stands, adds a new key at the end of its section and a new section at the end
// of the file, with CR LF line ends.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The largest INI file read, far above any real settings file.
inline constexpr std::size_t MaxProfileFileSize = 1024 * 1024;

// Looks the key up in INI text; gives `defaultValue` when the section or key is missing. The
// result has at most size - 1 characters.
std::string profileString(std::string_view iniText, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t size);

// The INI text with the key set to `value` (created with its section as needed).
std::string profileWithValue(std::string_view iniText, std::string_view section,
                             std::string_view key, std::string_view value);

// The text of an INI file: empty text when the file does not exist, nullopt when it exists but
// cannot be read (a folder, no permission). What is not a plain file (a named pipe, a device)
// and a file over MaxProfileFileSize are refused at once, as the quote reader refuses them:
// throws RuntimeError "Path/File access error" ("Device I/O error" for a read that fails).
std::optional<std::string> profileFileText(const std::string& path);

// File forms: a missing, unreadable or refused file reads as empty text. The writer replaces
// the file only when the new text was written whole; it returns false when it could not, and
// leaves an existing file it cannot read (or refuses) untouched.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t size,
                                    const std::string& path);
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path);
