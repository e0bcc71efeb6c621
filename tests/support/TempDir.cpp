/*
 * Gives a test a scratch folder that lives as long as its object, with files written and read back
 * by name.
 */
#include "support/TempDir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    std::random_device seed;
    // The process id separates test programs running at once, the counter separates folders within
    // one process.
    const std::string name = "ondara-test-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + "-" + std::to_string(seed());
    m_path = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    // Taking errors here keeps the filesystem calls from throwing out of the destructor.
    std::error_code ignored;
    // Removal needs owner rights on the folder, which a test may have taken away.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& content) const
{
    const std::filesystem::path file = m_path / name;
    // Replaces an existing file; subfolders in `name` must already exist.
    std::ofstream out(file, std::ios::binary);
    out << content;
    return file.string();
}

std::string TempDir::read(const std::string& name) const
{
    return readFile(m_path / name);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (in)
        content << in.rdbuf();
    return content.str();
}
