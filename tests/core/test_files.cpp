/*
 * Checks the reading, replacing and listing of files against a real file system, with a new
 * temporary folder for each test or table row. Replacing goes through a hidden temporary beside
 * the target, which takes the target's place only on commit. Much of the code asks what happens to
 * that temporary: after a failure, after a replacement is given up, while another process still
 * holds it, and once its process has ended. Those tests fork real processes and use pipes to fix
 * the order of events. Some cases need the superuser and are skipped without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/RuntimeError.h"
#include "support/TempDir.h"

#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Turns a failure into its text so that it can be compared in one line. A call that succeeds gives
// "(no failure)", which matches no expected description, and an exception of another type passes
// through and fails the test.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RuntimeError& failure) {
        return failure.what();
    }
    return "(no failure)";
}

// Hidden names are included, so a temporary left behind shows up in each comparison made with this
// list. Sorting is needed because a folder is listed in no fixed order.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The number of a process that has ended: a child that exits at once.
pid_t endedProcess()
{
    // The child leaves by _exit so that it runs none of the test program's exit handlers and does
    // not flush output buffers copied from the parent. Waiting for it removes it from the process
    // table, so its number no longer belongs to a process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}
} // namespace

TEST(ReadTextFile, ReadsTheBytesAsTheyAre)
{
    TempDir dir;
    // The length is given because the text holds a zero byte, at which the plain constructor would
    // stop. The 16 bytes also contain CR LF and a bare LF, so any change of line ends or early
    // stop would be seen.
    const std::string content("01/02/02, 1\r\n\0x\n", 16);
    const std::string path = dir.write("a.Txt", content);
    EXPECT_EQ(readTextFile(path), content);
    EXPECT_EQ(readTextFile(dir.write("empty.Txt", "")), "");
}

TEST(ReadTextFile, FailuresAreDescribed)
{
    TempDir dir;
    fs::create_directory(dir.path() / "folder.Txt");
    // The description carries the file's name without its folder, and a missing folder is reported
    // in the same words as a missing file.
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
    // Four bytes with a bound of 4 are read and with a bound of 3 are refused, which makes the
    // bound itself an allowed size.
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
            // The content or the refusal's text ends up in the same variable, so one comparison
            // serves both kinds of row.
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
    // The contents go from short to longer to empty, so a write that added to the old file or left
    // its tail would be caught.
    writeFileAtomically(path, "second, longer\r\n");
    EXPECT_EQ(dir.read("q.Txt"), "second, longer\r\n");
    writeFileAtomically(path, "");
    EXPECT_EQ(dir.read("q.Txt"), "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"q.Txt"});
}

TEST(WriteFileAtomically, PermissionsAreThoseOfANewFileOrOfTheReplacedOne)
{
    TempDir dir;
    // The mask belongs to the whole process, so it is set just for this one write and put back
    // before anything is checked. With 022 a new file comes out as 0644.
    const mode_t previousMask = ::umask(022);
    writeFileAtomically(dir.withSlash() + "new.Txt", "x");
    ::umask(previousMask);
    EXPECT_EQ(fs::status(dir.path() / "new.Txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);

    // The old file is given 0640, which is not what a new file gets under the common mask, so the
    // check below can tell a kept mode from a fresh one.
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
    // Each target makes the save fail at the path itself. A final slash is refused as a folder is,
    // and a plain file in the middle of the path is reported like a missing folder.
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
        // The list is taken before the attempt, so comparing it afterwards finds both a leftover
        // temporary and a lost file.
        const std::vector<std::string> before = namesIn(dir.path());

        EXPECT_EQ(failureOf([&] { writeFileAtomically(dir.withSlash() + row.target, "new"); }),
                  row.description);
        EXPECT_EQ(dir.read("old.Txt"), "old content\r\n");
        EXPECT_EQ(namesIn(dir.path()), before);
        // Looks inside the folder as well, since a save that took the folder for its destination
        // might leave its temporary there.
        EXPECT_TRUE(namesIn(dir.path() / "folder.Txt").empty());
    }
}

TEST(WriteFileAtomically, ThroughALinkReplacesTheFileItPointsTo)
{
    TempDir dir;
    dir.write("real.Txt", "old");
    fs::create_symlink(dir.path() / "real.Txt", dir.path() / "link.Txt");
    writeFileAtomically(dir.withSlash() + "link.Txt", "new");
    // Renaming a temporary onto the link's own name would turn the link into a plain file and
    // leave real.Txt old. The link must therefore be followed before the replacement is made.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.Txt"));
    EXPECT_EQ(dir.read("real.Txt"), "new");
}

TEST(WriteFileAtomically, AFileWithoutWritePermissionIsRefusedAndKept)
{
    // Putting a new file over an old one needs write permission on the folder only, so the system
    // would allow it even for a read-only file. The refusal has to come from a check of the file's
    // own mode, which must also hold for the superuser, whom the system's own checks let through.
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
        // The mode was compared first; now the owner needs to be able to read the file again,
        // which the row with no permissions would otherwise prevent.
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
        // The inner block ends the replacement's life without a commit, and its destructor has to
        // clear the temporary away.
        FileReplacement replacement(dir.withSlash() + "q.Txt");
        replacement.write("half of the new");
        // The temporary exists while the replacement runs, hidden from the choosers.
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);
        // The name of the temporary starts with a dot, and listMatchingFiles leaves such names out
        // even for "*".
        EXPECT_TRUE(listMatchingFiles(dir.path().string(), "*").size() == 1);
    }
    EXPECT_EQ(dir.read("q.Txt"), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"q.Txt"});
}

TEST(FileReplacement, AFinishedReplacementReplacesNothingUntilCommittedAndKeepsItsLock)
{
    TempDir dir;
    dir.write("a.csv", "old a");
    dir.write("b.csv", "old b");
    {
        // Finished and then given up, as when a later output of the same run fails.
        FileReplacement replacement(dir.withSlash() + "a.csv");
        replacement.write("new a");
        // finish completes the new content but leaves the target alone; only commit puts it in
        // place. A run with several outputs can thus finish them all before it replaces any.
        replacement.finish();
        EXPECT_EQ(dir.read("a.csv"), "old a");
    }
    EXPECT_EQ(dir.read("a.csv"), "old a");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.csv", "b.csv"}));

    FileReplacement finished(dir.withSlash() + "b.csv");
    finished.write("new b");
    // The lock must outlive finish, or the save that follows would take this temporary for a stale
    // one and remove it, and the later commit would have nothing to put in place.
    finished.finish();
    // Another save of the same file meanwhile sees a locked temporary and leaves it.
    writeFileAtomically(dir.withSlash() + "b.csv", "between");
    EXPECT_EQ(namesIn(dir.path()).size(), 3u);
    // The last commit wins: "between" was written by a complete save of its own, and this replaces
    // it.
    finished.commit();
    EXPECT_EQ(dir.read("b.csv"), "new b");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.csv", "b.csv"}));
    // The first commit used up the temporary, so a second one must report a failure instead of
    // doing nothing in silence.
    EXPECT_EQ(failureOf([&] { finished.commit(); }), "Path/File access error");
}

TEST(FileReplacement, TheNextSaveRemovesOnlyStaleTemporariesOfItsOwnMaking)
{
    // The names below are built as a dot, the target's name, ".tmp-", a process number, a dash and
    // sixteen lowercase hexadecimal digits. This number belongs to no process any more.
    const std::string dead = std::to_string(endedProcess());
    // The parent of the test program is a process other than this one that is surely running,
    // which shows that the number alone does not keep a temporary alive; only a lock does.
    const std::string running = std::to_string(::getppid());
    const std::string random = "0123456789abcdef";

    enum class Kind { File, SecondLink, SymbolicLink, OtherOwner, Folder };
    struct Case {
        const char* name;
        std::string entry;
        Kind kind;
        bool removed;
    };
    // Apart from the two rows that must go, each row departs from the full pattern in one point,
    // either in its name or in the kind of entry it is, so that a loosened test for staleness
    // fails on a row that names the cause.
    const Case cases[] = {
        {"a stale temporary of an ended save goes", ".OUT.dat.tmp-" + dead + "-" + random,
         Kind::File, true},
        {"a stale temporary bearing the number of a running process goes, as it is not locked",
         ".OUT.dat.tmp-" + running + "-" + random, Kind::File, true},
        {"a user's backup whose name starts like a temporary stays", ".OUT.dat.tmp-2024-backup",
         Kind::File, false},
        {"the temporary of a differently named file stays", ".OTHER.dat.tmp-" + dead + "-" + random,
         Kind::File, false},
        {"a name whose random part is one character short stays",
         ".OUT.dat.tmp-" + dead + "-" + random.substr(1), Kind::File, false},
        {"a name with more after the random part stays",
         ".OUT.dat.tmp-" + dead + "-" + random + "-0", Kind::File, false},
        {"a name whose random part has capitals stays",
         ".OUT.dat.tmp-" + dead + "-0123456789ABCDEF", Kind::File, false},
        {"a name whose number has a sign stays", ".OUT.dat.tmp-+" + dead + "-" + random, Kind::File,
         false},
        {"a temporary with a second name stays, and so does the other name",
         ".OUT.dat.tmp-" + dead + "-" + random, Kind::SecondLink, false},
        {"a symbolic link named like a temporary stays, and so does what it points to",
         ".OUT.dat.tmp-" + dead + "-" + random, Kind::SymbolicLink, false},
        {"a temporary owned by another user stays", ".OUT.dat.tmp-" + dead + "-" + random,
         Kind::OtherOwner, false},
        {"a folder named like a temporary stays", ".OUT.dat.tmp-" + dead + "-" + random,
         Kind::Folder, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Giving a file to another owner takes the superuser's rights, so this row alone is left
        // out for others and the rest still run.
        if (row.kind == Kind::OtherOwner && ::geteuid() != 0) {
            std::printf("skipped without the superuser: %s\n", row.name);
            continue;
        }
        TempDir dir;
        dir.write("OUT.dat", "old");
        // Both kinds of link lead to this file. Its content is checked after the save, to show
        // that nothing was removed or written through a link.
        dir.write("keep.dat", "the user's own");
        const fs::path entry = dir.path() / row.entry;
        switch (row.kind) {
        case Kind::File:
            dir.write(row.entry, "cut short");
            break;
        case Kind::SecondLink:
            fs::create_hard_link(dir.path() / "keep.dat", entry);
            break;
        case Kind::SymbolicLink:
            fs::create_symlink(dir.path() / "keep.dat", entry);
            break;
        case Kind::OtherOwner:
            dir.write(row.entry, "another user's");
            ASSERT_EQ(::chown(entry.c_str(), 65534, 65534), 0);
            break;
        case Kind::Folder:
            fs::create_directory(entry);
            break;
        }

        // Nothing calls the clearing directly; an ordinary save of OUT.dat has to do it on the
        // way.
        writeFileAtomically(dir.withSlash() + "OUT.dat", "new");
        EXPECT_EQ(dir.read("OUT.dat"), "new");
        EXPECT_EQ(dir.read("keep.dat"), "the user's own");
        std::vector<std::string> expected = {"OUT.dat", "keep.dat"};
        // A kept entry goes to the front because its leading dot sorts before the capital O and
        // the small k.
        if (!row.removed)
            expected.insert(expected.begin(), row.entry);
        EXPECT_EQ(namesIn(dir.path()), expected);
    }
}

TEST(FileReplacement, ALiveSaveKeepsItsTemporaryWhateverNumberItBears)
{
    // A save in another process (or another process namespace, where its number means
    // nothing here) holds its temporary; its number is made that of an ended process.
    const std::string dead = std::to_string(endedProcess());
    TempDir dir;
    dir.write("OUT.dat", "old");
    const std::string target = dir.withSlash() + "OUT.dat";

    // The first pipe carries the temporary's name from the child to the test, and the second
    // carries the word to end from the test to the child. No step depends on timing.
    int named[2];
    int finish[2];
    ASSERT_EQ(::pipe(named), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        ::close(named[0]);
        ::close(finish[1]);
        // The replacement lives in the child, so its lock is held by another process than the one
        // that saves later.
        FileReplacement replacement(target);
        replacement.write("the other save, half done");
        std::string renamed;
        for (const std::string& name : namesIn(dir.path())) {
            const std::string prefix = ".OUT.dat.tmp-";
            if (name.rfind(prefix, 0) != 0)
                continue;
            // The random part follows the last dash and is kept, so that only the process number
            // changes and the name still has the full form of a temporary.
            const std::string random = name.substr(name.rfind('-') + 1);
            renamed = prefix + dead + "-" + random;
            // Renaming does not touch the open file, so the lock stays with it under the new name.
            if (::rename((dir.path() / name).c_str(), (dir.path() / renamed).c_str()) != 0)
                ::_exit(1);
        }
        // The name is sent only after the content is written and the rename is done, so the test
        // cannot save before the scene is set. An empty name means that no temporary was found.
        if (renamed.empty() || ::write(named[1], renamed.c_str(), renamed.size()) < 0)
            ::_exit(1);
        ::close(named[1]);
        char go = 0;
        // The child waits here and keeps its lock until the test has made its save and checked the
        // result.
        if (::read(finish[0], &go, 1) < 0)
            ::_exit(1);
        // Ends without abandoning: the temporary stays behind, no longer held.
        ::_exit(0);
    }
    ::close(named[1]);
    ::close(finish[0]);
    char buffer[256];
    // One read is enough, as the short name was sent in a single write. The test has closed its
    // own copy of the writing end, so a child that dies early gives a read of 0 bytes and a failed
    // assertion instead of an endless wait.
    const ssize_t got = ::read(named[0], buffer, sizeof buffer);
    ::close(named[0]);
    ASSERT_GT(got, 0);
    const std::string held(buffer, static_cast<std::size_t>(got));

    // By its number the temporary looks abandoned, but it is still locked, so this save has to
    // leave it, name and content, as it is.
    writeFileAtomically(target, "new");
    EXPECT_EQ(dir.read("OUT.dat"), "new");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{held, "OUT.dat"}));
    EXPECT_EQ(dir.read(held), "the other save, half done");

    ASSERT_EQ(::write(finish[1], "x", 1), 1);
    ::close(finish[1]);
    int status = 0;
    ::waitpid(saver, &status, 0);
    // The child must have ended before the next save, as the system gives up its lock at that
    // point. The exit status also shows that no step in the child failed.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Once that process has ended its temporary is stale and the next save takes it away.
    writeFileAtomically(target, "newer");
    EXPECT_EQ(dir.read("OUT.dat"), "newer");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"OUT.dat"});
}

TEST(FileReplacement, TheTemporaryIsPrivateUntilItIsComplete)
{
    TempDir dir;
    const std::string target = dir.write("OUT.dat", "old");
    // The target is readable by all, so a temporary that took over its mode too early would be
    // seen as wider than 0600.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);

    // A second process watches every temporary of the file while the save writes, and tells
    // once it has seen one; its exit status says whether any was ever more than 0600.
    int seen[2];
    int stop[2];
    ASSERT_EQ(::pipe(seen), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t watcher = ::fork();
    ASSERT_GE(watcher, 0);
    if (watcher == 0) {
        ::close(seen[0]);
        ::close(stop[1]);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        bool told = false;
        bool wider = false;
        char byte = 0;
        // Reading from the empty pipe fails at once because it does not block, and that failure
        // keeps the loop going. The byte sent by the test ends it, and so does the end of the pipe
        // if the test goes away.
        while (::read(stop[0], &byte, 1) < 0) {
            for (const std::string& name : namesIn(dir.path())) {
                struct stat info {};
                // lstat can fail when an entry vanishes between the listing and this call; such an
                // entry is passed over, not counted against the save.
                if (name.rfind(".OUT.dat.tmp-", 0) != 0 ||
                    ::lstat((dir.path() / name).c_str(), &info) != 0)
                    continue;
                // Once set, the flag stays set, so a single wide moment is enough. The mask also
                // takes in the set-id and sticky bits.
                wider = wider || (info.st_mode & 07777) != 0600;
                if (!told && ::write(seen[1], "x", 1) == 1)
                    told = true;
            }
        }
        ::_exit(!told ? 2 : wider ? 1 : 0);
    }
    ::close(seen[1]);
    ::close(stop[0]);
    {
        FileReplacement replacement(target);
        replacement.write("new, ");
        char byte = 0;
        // Waits until the watcher has seen the temporary, so that the writes that follow are truly
        // under watch.
        ASSERT_EQ(::read(seen[0], &byte, 1), 1);
        // Fifty short writes with a pause of a millisecond after each stretch the save, so that
        // the watcher looks many times while the content grows.
        for (int piece = 0; piece < 50; ++piece) {
            replacement.write("more of the new content, ");
            ::usleep(1000);
        }
        // The watcher has to stop before the commit, because the commit may rightly widen the mode
        // to that of the old file, and this would be counted as a breach.
        ASSERT_EQ(::write(stop[1], "x", 1), 1);
        int status = 0;
        ::waitpid(watcher, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a wider mode was seen, 2: no temporary seen";
        replacement.commit();
    }
    ::close(seen[0]);
    ::close(stop[1]);
    // Complete, it has the mode of the file it replaced.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
    // rfind with position 0 tests only the start of the text, here the first piece and the
    // beginning of the second.
    EXPECT_EQ(dir.read("OUT.dat").rfind("new, more", 0), 0u);
}

TEST(FileReplacement, ANewFileGetsTheUsualModeForTheUmask)
{
    struct Case {
        const char* name;
        mode_t umask;
        mode_t mode;
    };
    // Each mode is 0666 with the bits of the mask taken out: 022 leaves 0644 and 077 leaves 0600.
    // The private mode that the temporary has while it is written must not stay on the finished
    // file.
    const Case cases[] = {
        {"the common mask leaves it readable by all", 022, 0644},
        {"a group mask leaves it writable by the group", 002, 0664},
        {"a private mask keeps it to its owner", 077, 0600},
        {"no mask at all leaves it open to all", 0, 0666},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // The mask is put back directly after the save, before any assertion can leave the test,
        // since it holds for the whole process.
        const mode_t previous = ::umask(row.umask);
        writeFileAtomically(dir.withSlash() + "new.dat", "x");
        ::umask(previous);
        struct stat info {};
        ASSERT_EQ(::stat((dir.path() / "new.dat").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, row.mode);
    }
}

TEST(FileReplacement, AGroupMembersSaveKeepsTheFilesGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to act as a member of a group";
    // A file of another owner in a shared group, saved by a member of that group whose own
    // group is another one.
    const gid_t shared = 4242;
    const uid_t member = 65534;
    const gid_t memberOwn = 65534;
    TempDir dir;
    // The member does not own the folder, so it is opened to all; a save has to create its
    // temporary there and rename it.
    fs::permissions(dir.path(), fs::perms::all);
    const std::string target = dir.write("OUT.dat", "old");
    ASSERT_EQ(::chown(target.c_str(), 0, shared), 0);
    // The group may write the file, which is what lets the member's save past the check of the
    // file's mode.
    ASSERT_EQ(::chmod(target.c_str(), 0660), 0);

    // Rights given up by setuid cannot be taken back, so the change of user happens in a child and
    // the test itself stays the superuser.
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        // The order matters: the groups must be set while the process is still the superuser, as
        // after setuid it may no longer change them. Exit status 2 means that this preparation
        // failed, and 1 that the save did.
        if (::setgroups(1, &shared) != 0 || ::setgid(memberOwn) != 0 || ::setuid(member) != 0)
            ::_exit(2);
        try {
            writeFileAtomically(target, "new");
        } catch (const RuntimeError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(saver, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(dir.read("OUT.dat"), "new");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // A file created by the member would normally carry the member's own group, so the save has to
    // hand the new file to the shared one, or the other members would lose their access.
    EXPECT_EQ(info.st_gid, shared);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
}

TEST(ListMatchingFiles, ListsPlainVisibleFilesMatchingTheWildcard)
{
    TempDir dir;
    // Next to the plain matches stand a hidden name, a name with a further ending and, below, a
    // folder with a matching name, none of which "*.Txt" may give.
    for (const char* name :
         {"b.Txt", "A.TXT", "c.txt", "notes.doc", "x.txt.bak", ".hidden.Txt", "a1.dat", "ab.dat"})
        dir.write(name, "x");
    fs::create_directory(dir.path() / "folder.Txt");

    struct Case {
        const char* name;
        std::string pattern;
        std::vector<std::string> names;
    };
    // The lists are in plain byte order, so capitals come first: "A.TXT" stands before "a1.dat".
    // The pattern "*.*.*" would fit ".hidden.Txt" as well, but hidden names stay out.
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

// An entry is taken by the file it names: a link to a plain file is listed under the link's
// name, a link to a folder or to nothing is not; the folder may be named with or without a
// final slash.
TEST(ListMatchingFiles, TakesALinkForTheFileItNames)
{
    TempDir dir;
    dir.write("real.Txt", "x");
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink(dir.path() / "real.Txt", dir.path() / "link.Txt");
    // The link holds a bare name, which is resolved from the folder of the link and not from the
    // program's current folder.
    fs::create_symlink("real.Txt", dir.path() / "relative.Txt");
    fs::create_symlink(dir.path() / "sub", dir.path() / "folder.Txt");
    fs::create_symlink(dir.path() / "missing.Txt", dir.path() / "dangling.Txt");
    const std::vector<std::string> expected = {"link.Txt", "real.Txt", "relative.Txt"};
    EXPECT_EQ(listMatchingFiles(dir.withSlash(), "*.Txt"), expected);
    EXPECT_EQ(listMatchingFiles(dir.path().string(), "*.Txt"), expected);
}

TEST(ListMatchingFiles, AMissingFolderGivesNone)
{
    TempDir dir;
    EXPECT_TRUE(listMatchingFiles(dir.withSlash() + "missing/", "*.Txt").empty());
    // A path that leads to a plain file is treated like a missing folder: the list is empty and
    // nothing is thrown.
    EXPECT_TRUE(listMatchingFiles(dir.write("file.Txt", "x"), "*").empty());
    // Told apart from a folder that is there but holds no such file.
    bool opened = true;
    listMatchingFiles(dir.withSlash() + "missing/", "*.Txt", &opened);
    EXPECT_FALSE(opened);
    // The flag is false from the call before, so it can be true below only if this call sets it,
    // even though its list is empty.
    listMatchingFiles(dir.withSlash(), "*.Dat", &opened);
    EXPECT_TRUE(opened);
}
