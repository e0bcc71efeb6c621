#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

constexpr const char* TemporaryMark = ".tmp-";
constexpr std::size_t RandomDigits = 16;
constexpr const char* RandomAlphabet = "0123456789abcdef";

// A name for the temporary file beside the target: hidden, so that the file choosers never
// list it, and unique across processes through its random part (creation refuses a name that
// exists, and another is drawn).
std::string temporaryName(const fs::path& target)
{
    thread_local std::mt19937_64 generator = [] {
        std::random_device seed;
        std::seed_seq sequence{seed(), seed(), seed(), seed()};
        return std::mt19937_64(sequence);
    }();
    std::uint64_t random = generator();
    std::string digits(RandomDigits, '0');
    for (std::size_t i = RandomDigits; i-- > 0; random >>= 4)
        digits[i] = RandomAlphabet[random & 0xF];
    return "." + target.filename().string() + TemporaryMark + std::to_string(::getpid()) + "-" +
           digits;
}

// Whether `name` has exactly the form temporaryName gives for the file `fileName`.
bool isTemporaryName(const std::string& name, const std::string& fileName)
{
    const std::string prefix = "." + fileName + TemporaryMark;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 10 || rest[0] == '0')
        return false;
    if (rest.find_first_not_of("0123456789") != dash)
        return false;
    const std::string random = rest.substr(dash + 1);
    return random.size() == RandomDigits &&
           random.find_first_not_of(RandomAlphabet) == std::string::npos;
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether a file may be a temporary this user's saves left behind: a regular file with no
// second name, owned by the running user.
bool mayBeOwnTemporary(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid();
}

// Removes the temporaries of earlier saves of `fileName` that no save holds any more (a save
// killed part-way, for example by the file-size limit). A live save holds the lock on its
// temporary, whichever process namespace it runs in, so the lock alone tells; each file is
// checked again through the descriptor that holds its lock, so that a name swapped in between
// is never removed.
void removeStaleTemporaries(const fs::path& folder, const std::string& fileName)
{
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    FileDescriptor folderHeld(folderFd);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return;
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name, fileName))
            continue;
        struct stat named {};
        if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !mayBeOwnTemporary(named))
            continue;
        const int fd = ::openat(folderFd, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        FileDescriptor held(fd);
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !sameFile(opened, named) || !mayBeOwnTemporary(opened))
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat again {};
        if (::fstatat(folderFd, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(again, opened))
            continue;
        ::unlinkat(folderFd, name.c_str(), 0);
    }
}

// The process's file mode creation mask. Read from the process status where the system gives
// it, since asking umask() means setting it for a moment, which another thread creating a
// file at that moment would feel.
mode_t currentUmask()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        std::string status;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            status.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
        const std::size_t at = status.find("\nUmask:");
        if (at != std::string::npos) {
            const char* digits = status.c_str() + at + 7;
            char* end = nullptr;
            const unsigned long mask = std::strtoul(digits, &end, 8);
            if (end != digits)
                return static_cast<mode_t>(mask & 0777);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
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
bool wildcardMatch(std::string_view name, std::string_view pattern)
{
    const auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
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

    // The temporary is created for its owner alone and widened once complete (see widen), so
    // that nobody else can open it while it holds part of a private file.
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / temporaryName(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST)
                throw RuntimeError(writeFailure(errno));
            continue;
        }
        // The lock tells other saves' clean-up that this temporary is in use. Another save's
        // clean-up may have seen the file before it was locked and removed it: then the name
        // is no longer this file's, and another is made.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat created {};
        struct stat named {};
        if (::fstat(fd, &created) != 0 || ::lstat(temporary.c_str(), &named) != 0 ||
            !sameFile(created, named)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        throw RuntimeError("Path/File access error");
    m_fd = fd;
    m_target = target.string();
    m_folder = folder.string();
    m_temporary = temporary.string();
    m_replacing = replacing;
    if (replacing) {
        m_mode = old.st_mode & 07777;
        m_owner = old.st_uid;
        m_group = old.st_gid;
    } else {
        m_mode = 0666 & ~currentUmask();
    }
}

FileReplacement::~FileReplacement()
{
    abandon();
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

void FileReplacement::finish()
{
    if (m_finished)
        return;
    if (m_fd < 0)
        throw RuntimeError("Path/File access error");
    const auto fail = [this](int error) {
        abandon();
        throw RuntimeError(writeFailure(error));
    };
    widen();
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno);
    // The second descriptor keeps the lock over the rename; closing the first still reports a
    // late write failure.
    m_lockFd = ::dup(m_fd);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    m_finished = true;
}

void FileReplacement::commit()
{
    finish();
    if (m_temporary.empty())
        throw RuntimeError("Path/File access error");
    const auto fail = [this](int error) {
        abandon();
        throw RuntimeError(writeFailure(error));
    };
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(errno);
    m_temporary.clear();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;

    // Make the new directory entry durable too; a failure here loses nothing already written.
    const int folderFd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

void FileReplacement::abandon()
{
    // The name goes first, while the lock is still held.
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

void FileReplacement::widen()
{
    if (m_replacing) {
        // Only the superuser may give a file away; a member of the file's group may still
        // keep it in that group. Otherwise the file is the user's own, in the user's group.
        struct stat now {};
        if (::fstat(m_fd, &now) == 0 && (now.st_uid != m_owner || now.st_gid != m_group) &&
            ::fchown(m_fd, m_owner, m_group) != 0 && now.st_gid != m_group) {
            if (::fchown(m_fd, static_cast<uid_t>(-1), m_group) != 0) {
                // Not a member of that group: the file stays in the user's own.
            }
        }
    }
    // Changing the owner clears the set-id bits, so the mode comes last. A failure leaves the
    // file private, which loses nothing.
    ::fchmod(m_fd, m_mode);
}

void writeFileAtomically(const std::string& path, const std::string& content)
{
    FileReplacement replacement(path);
    replacement.write(content);
    replacement.commit();
}

std::vector<std::string> listMatchingFiles(const std::string& folder, const std::string& pattern,
                                           bool* opened)
{
    std::vector<std::string> names;
    // The entries straight from the system rather than through a path object each: the market
    // scanner lists a folder of a thousand quote files before it starts.
    DIR* const listing = ::opendir(folder.c_str());
    if (opened != nullptr)
        *opened = listing != nullptr;
    if (listing == nullptr)
        return names;
    // A null entry is the end of the listing or a failure, which ends it too.
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.empty() || name[0] == '.')
            continue;
        // A plain file by the type the entry gives; a link, or an entry whose type the file
        // system does not give, by the file it names.
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            const std::string path = folder + "/" + std::string(name);
            regular = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (regular && wildcardMatch(name, pattern))
            names.emplace_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}
