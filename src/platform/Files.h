#pragma once
// File access with failures worded like a classic runtime, and the all-or-nothing writer that
// every file the user may already have goes through.
#include <string>
#include <vector>

#include <sys/types.h>

// The whole content of a file. Throws RuntimeError: "File not found: <name>" when it does not
// exist, "Path/File access error" for a folder, "Permission denied" when it cannot be read.
std::string readTextFile(const std::string& path);

// A file opened for reading, with the failures of readTextFile; readAll() gives its content.
// Only a plain file is opened: a named pipe, a device or a socket is refused with "Path/File
// access error" without waiting for it.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The whole content; a file larger than `limit` bytes is refused with "Path/File access
    // error", at once when its size says so and otherwise as soon as more has been read.
    std::string readAll(std::size_t limit = std::string::npos);

private:
    int m_fd = -1;
    long long m_size = 0;
};

// A replacement of a file that becomes visible only when complete: the constructor creates a
// hidden temporary beside the target, write() adds to it and commit() renames it over the target.
// A replacement that is destroyed without commit() removes its temporary, so the target is
// either untouched or wholly new. An existing target that the running user may not write, or
// that carries no write permission at all (the user made it read-only), is refused with
// "Permission denied" and kept. The temporary is readable by its owner alone until it is
// complete; then it takes the replaced file's mode (and, where the user may, its owner and
// group), or for a new file 0666 less the umask. Every step throws RuntimeError ("Path not
// found", "Permission denied", "Disk full", ...).
//
// The temporary is named ".<target name>.tmp-<pid>-<r>", where <pid> is the saving process's
// number in decimal and <r> is 16 random lower-case hexadecimal digits, and the replacement
// holds an exclusive flock() on it from its creation until it is renamed or removed. When a
// replacement starts it removes the stale temporaries of earlier saves of the same file (a save
// killed part-way): names of exactly that form that are regular files with one link, owned by
// the running user, and whose lock can be taken at once. The number in the name decides
// nothing, as the saver may run in another process namespace.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void write(const std::string& text);
    // Makes the temporary complete and durable (its mode, owner and group, synced and closed)
    // without putting it in place yet, so that several replacements can all be finished before
    // any of them replaces its target. On failure the temporary is removed and RuntimeError
    // thrown. commit() finishes a replacement that was not finished.
    void finish();
    void commit();

private:
    // Closes and removes the temporary; the target stays as it was.
    void abandon();
    // Gives the complete temporary the mode, owner and group it is to have as the target.
    void widen();

    std::string m_target;
    std::string m_folder;
    std::string m_temporary;
    int m_fd = -1;
    // After finish(): a second descriptor of the closed temporary that keeps its lock until the
    // rename, so that the complete temporary is never taken for a stale one.
    int m_lockFd = -1;
    bool m_finished = false;
    // The replaced file's mode, owner and group; a new file has no owner or group to keep.
    mode_t m_mode = 0;
    bool m_replacing = false;
    uid_t m_owner = 0;
    gid_t m_group = 0;
};

// Writes `content` through a FileReplacement: on failure the old file is intact and no
// temporary remains; throws RuntimeError ("Path not found", "Permission denied", "Disk full").
void writeFileAtomically(const std::string& path, const std::string& content);

// The names (without folder) of the plain, non-hidden files of a folder whose names match a
// wildcard pattern ("*.Txt"), letter case ignored. An unreadable or missing folder gives none,
// and sets `opened`, where it is given, to false (true otherwise).
std::vector<std::string> listMatchingFiles(const std::string& folder, const std::string& pattern,
                                           bool* opened = nullptr);
