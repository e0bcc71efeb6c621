#include "platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RuntimeError.h"

namespace fs = std::filesystem;

namespace {
// Closes a descriptor at the end of a scope unless released.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // Hands the descriptor on; it is no longer closed here.
    void release() { m_fd = -1; }

private:
    int m_fd;
};

// The description of a failed write-side system call, worded like the program's other failures.
std::string writeFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return "Permission denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Disk full";
    case EIO:
        return "Device I/O error";
    default:
        return "Path/File access error";
    }
}

std::string fileNameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

// A name for the temporary file beside the target: hidden, so that the file choosers never
// list it, and unique within this process and across processes.
std::string temporaryName(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    std::string name = ".";
    name += target.filename().string();
    for (const std::string& part :
         {std::string(".tmp-"), std::to_string(::getpid()), std::string("-"), std::to_string(salt),
          std::string("-"), std::to_string(counter++)})
        name += part;
    return name;
}

// Removes the temporaries of earlier saves of `fileName` whose process is gone (a save killed
// part-way, for example by the file-size limit). Those of running processes are left alone.
void removeStaleTemporaries(const fs::path& folder, const std::string& fileName)
{
    const std::string prefix = "." + fileName + ".tmp-";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return;
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::size_t digits = name.find('-', prefix.size());
        if (digits == std::string::npos || digits == prefix.size() ||
            name.find_first_not_of("0123456789", prefix.size()) != digits)
            continue;
        if (digits - prefix.size() > 9)
            continue;
        const auto pid =
            static_cast<pid_t>(std::stol(name.substr(prefix.size(), digits - prefix.size())));
        if (pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code statusError;
        if (it->is_regular_file(statusError) && !it->is_symlink(statusError))
            ::unlink(it->path().c_str());
    }
}

bool writeAll(int fd, const std::string& content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Matches a name against "*" (any run of characters) and "?" (any one character), letter case
// ignored. Backtracks only to the last star, so the cost stays linear in practice.
bool wildcardMatch(const std::string& name, const std::string& pattern)
{
    const auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
} // namespace

InputFile::InputFile(const std::string& path)
{
    // Non-blocking so that a named pipe cannot hang the reader; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw RuntimeError("File not found: " + fileNameOf(path));
        if (error == EACCES || error == EPERM)
            throw RuntimeError("Permission denied");
        throw RuntimeError("Path/File access error");
    }
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw RuntimeError("Path/File access error");
    m_size = static_cast<long long>(info.st_size);
    m_fd = fd;
    file.release();
}

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string InputFile::readAll(std::size_t limit)
{
    if (static_cast<unsigned long long>(m_size) > limit)
        throw RuntimeError("Path/File access error");
    std::string content;
    content.reserve(static_cast<std::size_t>(m_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw RuntimeError("Device I/O error");
        }
        if (got == 0)
            break;
        // A file that grows while it is read is held to the same bound.
        if (static_cast<std::size_t>(got) > limit - content.size())
            throw RuntimeError("Path/File access error");
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

std::string readTextFile(const std::string& path)
{
    return InputFile(path).readAll();
}

FileReplacement::FileReplacement(const std::string& path)
{
    fs::path target(path);
    std::error_code ec;
    // Through a symbolic link the file it points to is replaced, and the link stays.
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    const fs::file_status status = fs::status(target, ec);
    if (fs::is_directory(status) || target.filename().empty())
        throw RuntimeError("Path/File access error");
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw RuntimeError("Path/File access error");

    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const fs::file_status folderStatus = fs::status(folder, ec);
    if (!fs::exists(folderStatus) || !fs::is_directory(folderStatus))
        throw RuntimeError("Path not found");

    // Renaming over a file needs only the folder's permission, so the file's own protection is
    // tested here. A file without any write permission is read-only by the user's choice, which
    // holds for the superuser too.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && (::access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
        throw RuntimeError("Permission denied");

    removeStaleTemporaries(folder, target.filename().string());

    // A new file gets the usual mode (0666 less the umask, applied by open); a replaced file
    // keeps its own permission bits and, where allowed, its owner.
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / temporaryName(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            throw RuntimeError(writeFailure(errno));
    }
    if (fd < 0)
        throw RuntimeError("Path/File access error");
    m_fd = fd;
    m_target = target.string();
    m_folder = folder.string();
    m_temporary = temporary.string();
    if (replacing) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the superuser may give a file away; the file is then the user's own.
        }
        ::fchmod(fd, old.st_mode & 07777);
    }
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void FileReplacement::write(const std::string& text)
{
    if (m_fd < 0)
        throw RuntimeError("Path/File access error");
    if (!writeAll(m_fd, text)) {
        const int error = errno;
        abandon();
        throw RuntimeError(writeFailure(error));
    }
}

void FileReplacement::commit()
{
    if (m_fd < 0)
        throw RuntimeError("Path/File access error");
    const auto fail = [this](int error) {
        abandon();
        throw RuntimeError(writeFailure(error));
    };
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(errno);
    m_temporary.clear();

    // Make the new directory entry durable too; a failure here loses nothing already written.
    const int folderFd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

void FileReplacement::abandon()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

void writeFileAtomically(const std::string& path, const std::string& content)
{
    FileReplacement replacement(path);
    replacement.write(content);
    replacement.commit();
}

std::vector<std::string> listMatchingFiles(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code statusError;
        if (!entry.is_regular_file(statusError))
            continue;
        if (wildcardMatch(name, pattern))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
