#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end;
// and the bytes of any file.
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder as the program holds a data folder: with a final "/".
    std::string withSlash() const { return m_path.string() + "/"; }
    // Writes a file (bytes as given) into the folder and returns its full path.
    std::string write(const std::string& name, const std::string& content) const;
    // The content of a file in the folder ("" when missing).
    std::string read(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// The content of the file at `path`, bytes as they are ("" when missing).
std::string readFile(const std::filesystem::path& path);
