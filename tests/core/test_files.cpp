#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/RuntimeError.h"
#include "support/TempDir.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RuntimeError& failure) {
        return failure.what();
    }
    return "(no failure)";
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(ReadTextFile, ReadsTheBytesAsTheyAre)
{
    TempDir dir;
    const std::string content("01/02/02, 1\r\n\0x\n", 16);
    const std::string path = dir.write("a.Txt", content);
    EXPECT_EQ(readTextFile(path), content);
    EXPECT_EQ(readTextFile(dir.write("empty.Txt", "")), "");
}

TEST(ReadTextFile, FailuresAreDescribed)
{
    TempDir dir;
    fs::create_directory(dir.path() / "folder.Txt");
    EXPECT_EQ(failureOf([&] { readTextFile(dir.withSlash() + "missing.Txt"); }),
              "File not found: missing.Txt");
    EXPECT_EQ(failureOf([&] { readTextFile(dir.withSlash() + "nofolder/x.Txt"); }),
              "File not found: x.Txt");
    // A data folder with an empty file name names the folder itself.
    EXPECT_EQ(failureOf([&] { readTextFile(dir.withSlash()); }), "Path/File access error");
    EXPECT_EQ(failureOf([&] { readTextFile(dir.withSlash() + "folder.Txt"); }),
              "Path/File access error");
}

TEST(InputFile, ABoundedReadRefusesWhatIsLargerThanTheBound)
{
    TempDir dir;
    const std::string fourBytes = dir.write("four.INI", "abcd");
    struct Case {
        const char* name;
        std::string path;
        std::size_t limit;
        std::string expected; // the content, or the description of the refusal
    } cases[] = {
        {"a file of exactly the bound is read", fourBytes, 4, "abcd"},
        {"a file whose size is over the bound is refused", fourBytes, 3, "Path/File access error"},
        // A kernel file reports no size; its content still counts.
        {"a file that holds more than its size says is refused", "/proc/self/status", 16,
         "Path/File access error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got;
        try {
            got = InputFile(c.path).readAll(c.limit);
        } catch (const RuntimeError& failure) {
            got = failure.what();
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(WriteFileAtomically, WritesANewFileAndReplacesAnOldOne)
{
    TempDir dir;
    const std::string path = dir.withSlash() + "q.Txt";
    writeFileAtomically(path, "first\r\n");
    EXPECT_EQ(dir.read("q.Txt"), "first\r\n");
    writeFileAtomically(path, "second, longer\r\n");
    EXPECT_EQ(dir.read("q.Txt"), "second, longer\r\n");
    writeFileAtomically(path, "");
    EXPECT_EQ(dir.read("q.Txt"), "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"q.Txt"});
}

TEST(WriteFileAtomically, PermissionsAreThoseOfANewFileOrOfTheReplacedOne)
{
    TempDir dir;
    const mode_t previousMask = ::umask(022);
    writeFileAtomically(dir.withSlash() + "new.Txt", "x");
    ::umask(previousMask);
    EXPECT_EQ(fs::status(dir.path() / "new.Txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);

    dir.write("old.Txt", "old");
    fs::permissions(dir.path() / "old.Txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFileAtomically(dir.withSlash() + "old.Txt", "new");
    EXPECT_EQ(fs::status(dir.path() / "old.Txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteFileAtomically, AFailureKeepsTheOldFileAndLeavesNoTemporary)
{
    struct Case {
        const char* name;
        std::string target; // relative to the temporary folder
        std::string description;
    };
    const Case cases[] = {
        {"the target folder is missing", "missing/q.Txt", "Path not found"},
        {"the target is a folder", "folder.Txt", "Path/File access error"},
        {"the target names a folder with a final slash", "folder.Txt/", "Path/File access error"},
        {"a folder on the way is a file", "old.Txt/q.Txt", "Path not found"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("old.Txt", "old content\r\n");
        fs::create_directory(dir.path() / "folder.Txt");
        const std::vector<std::string> before = namesIn(dir.path());

        EXPECT_EQ(failureOf([&] { writeFileAtomically(dir.withSlash() + row.target, "new"); }),
                  row.description);
        EXPECT_EQ(dir.read("old.Txt"), "old content\r\n");
        EXPECT_EQ(namesIn(dir.path()), before);
        EXPECT_TRUE(namesIn(dir.path() / "folder.Txt").empty());
    }
}

TEST(WriteFileAtomically, ThroughALinkReplacesTheFileItPointsTo)
{
    TempDir dir;
    dir.write("real.Txt", "old");
    fs::create_symlink(dir.path() / "real.Txt", dir.path() / "link.Txt");
    writeFileAtomically(dir.withSlash() + "link.Txt", "new");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.Txt"));
    EXPECT_EQ(dir.read("real.Txt"), "new");
}

TEST(WriteFileAtomically, AFileWithoutWritePermissionIsRefusedAndKept)
{
    struct Case {
        const char* name;
        fs::perms mode;
    };
    const Case cases[] = {
        {"read-only for everyone",
         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"readable by its owner only", fs::perms::owner_read},
        {"no permission at all", fs::perms::none},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("q.Txt", "kept\r\n");
        fs::permissions(dir.path() / "q.Txt", row.mode);
        EXPECT_EQ(failureOf([&] { writeFileAtomically(dir.withSlash() + "q.Txt", "new"); }),
                  "Permission denied");
        EXPECT_EQ(fs::status(dir.path() / "q.Txt").permissions(), row.mode);
        fs::permissions(dir.path() / "q.Txt", fs::perms::owner_read);
        EXPECT_EQ(dir.read("q.Txt"), "kept\r\n");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"q.Txt"});
    }
}

TEST(FileReplacement, AReplacementNotCommittedLeavesTheTargetAndNoTemporary)
{
    TempDir dir;
    dir.write("q.Txt", "old");
    {
        FileReplacement replacement(dir.withSlash() + "q.Txt");
        replacement.write("half of the new");
        // The temporary exists while the replacement runs, hidden from the choosers.
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);
        EXPECT_TRUE(listMatchingFiles(dir.path().string(), "*").size() == 1);
    }
    EXPECT_EQ(dir.read("q.Txt"), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"q.Txt"});
}

TEST(FileReplacement, TemporariesOfADeadSaveAreRemovedByTheNextSaveOfTheSameFile)
{
    // The id of a process that has ended: a child that exits at once.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string dead = std::to_string(child);
    const std::string running = std::to_string(::getppid());

    TempDir dir;
    dir.write("q.Txt", "old");
    dir.write(".q.Txt.tmp-" + dead + "-17-0", "cut short");
    dir.write(".q.Txt.tmp-" + dead + "-17-1", "cut short again");
    dir.write(".q.Txt.tmp-" + running + "-5-0", "another program's save in progress");
    dir.write(".other.Txt.tmp-" + dead + "-17-0", "another file's");
    dir.write(".q.Txt.tmp-notapid", "not one of ours");

    writeFileAtomically(dir.withSlash() + "q.Txt", "new");
    EXPECT_EQ(dir.read("q.Txt"), "new");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{".other.Txt.tmp-" + dead + "-17-0",
                                                             ".q.Txt.tmp-" + running + "-5-0",
                                                             ".q.Txt.tmp-notapid", "q.Txt"}));
}

TEST(ListMatchingFiles, ListsPlainVisibleFilesMatchingTheWildcard)
{
    TempDir dir;
    for (const char* name :
         {"b.Txt", "A.TXT", "c.txt", "notes.doc", "x.txt.bak", ".hidden.Txt", "a1.dat", "ab.dat"})
        dir.write(name, "x");
    fs::create_directory(dir.path() / "folder.Txt");

    struct Case {
        const char* name;
        std::string pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a star matches any name with the ending, letter case ignored",
         "*.Txt",
         {"A.TXT", "b.Txt", "c.txt"}},
        {"a question mark matches one character", "a?.DAT", {"a1.dat", "ab.dat"}},
        {"a plain name matches itself in any letter case", "NOTES.DOC", {"notes.doc"}},
        {"a star alone matches every plain visible file",
         "*",
         {"A.TXT", "a1.dat", "ab.dat", "b.Txt", "c.txt", "notes.doc", "x.txt.bak"}},
        {"stars match across dots", "*.*.*", {"x.txt.bak"}},
        {"a pattern matching nothing gives none", "*.csv", {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(listMatchingFiles(dir.withSlash(), row.pattern), row.names);
    }
}

TEST(ListMatchingFiles, AMissingFolderGivesNone)
{
    TempDir dir;
    EXPECT_TRUE(listMatchingFiles(dir.withSlash() + "missing/", "*.Txt").empty());
    EXPECT_TRUE(listMatchingFiles(dir.write("file.Txt", "x"), "*").empty());
}
