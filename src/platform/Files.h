#pragma once
// File access with failures worded like a classic runtime, and the all-or-nothing writer that
// every file the user may already have goes through.
#include <string>
#include <vector>

// The whole content of a file. Throws RuntimeError: "File not found: <name>" when it does not
// exist, "Path/File access error" for a folder, "Permission denied" when it cannot be read.
std::string readTextFile(const std::string& path);

// Writes `content` to a temporary file in the target's folder and renames it over the target
// only when all of it was written. On failure the old file is intact and no temporary remains;
// throws RuntimeError ("Path not found", "Permission denied", "Disk full", ...).
void writeFileAtomically(const std::string& path, const std::string& content);

// The names (without folder) of the plain, non-hidden files of a folder whose names match a
// wildcard pattern ("*.Txt"), letter case ignored. An unreadable or missing folder gives none.
std::vector<std::string> listMatchingFiles(const std::string& folder, const std::string& pattern);
