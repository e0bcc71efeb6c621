/*
 * Checks where the program keeps its settings, data, help and samples, and how those places are
 * made ready. A HomesQuery holds the facts: program folder, whether it can be written, whether a
 * share folder was found, and the home and XDG folders. queryForProgram collects them from the
 * disk and environment, decideHomes turns them into ProgramHomes, and prepareHomes then creates
 * folders and copies samples. The early tests take these steps singly, the fixture runs them on
 * temporary folders, and the last test follows a failure through to the saved files' error
 * messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "help/basHelp.h"
#include "model/basDisk.h"
#include "model/basProfiles.h"
#include "platform/Dialogs.h"
#include "platform/Homes.h"
#include "support/ChildRun.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// One row of the decision table. The rows are filled by position, so a change in the field order
// of HomesQuery or ProgramHomes must be carried into them.
struct HomesCase {
    const char* name;
    HomesQuery query;
    ProgramHomes expected;
};

// Gives the rows a common program folder and home, so that a row shows just what it varies. An
// empty XDG string stands for an unset variable.
HomesQuery query(bool writable, std::string xdgConfig = "", std::string xdgData = "")
{
    // The share folder is given relative to the program folder: "/usr/bin" with "../share/ondara"
    // comes out as "/usr/share/ondara" in the expected rows. InstalledShareFound is left at its
    // default here.
    return {"/usr/bin",           "ondara",          "../share/ondara", writable, "/home/ann",
            std::move(xdgConfig), std::move(xdgData)};
}

// The same query for a copy whose share folder was found beside its folder.
HomesQuery installed(HomesQuery query)
{
    // The query arrives by value, so the flag is set on a copy and the caller's query keeps its
    // own.
    query.InstalledShareFound = true;
    return query;
}

TEST(Homes, OneRuleDecidesEveryHomeFromTheProgramFolderAndTheEnvironment)
{
    // The first row sets both XDG folders to show that a writable program folder without an
    // installed share folder wins over them. The installed rows turn that round: the found share
    // folder outweighs the write permission. In the last row "/opt/tools/bin" leads to
    // "/opt/tools/share/ondara", and the executable's name "onx-2" appears in no path, while "onx"
    // in the second row does name the settings file.
    const HomesCase cases[] = {
        {"a writable program folder keeps everything beside the program",
         query(true, "/etc/xdg", "/srv/data"),
         {true, "/usr/bin", "/usr/bin/ondara.INI", "/usr/bin", ""}},
        {"a writable program folder names the settings file after the program",
         {"/opt/onx", "onx", "../share/ondara", true, "/home/ann", "", ""},
         {true, "/opt/onx", "/opt/onx/onx.INI", "/opt/onx", ""}},
        {"a read-only program folder uses ~/.config and ~/.local/share and the share folder",
         query(false),
         {false, "/home/ann/.local/share/ondara", "/home/ann/.config/ondara/ondara.INI",
          "/usr/share/ondara", "/usr/share/ondara"}},
        {"XDG_CONFIG_HOME and XDG_DATA_HOME are honoured",
         query(false, "/cfg", "/data"),
         {false, "/data/ondara", "/cfg/ondara/ondara.INI", "/usr/share/ondara",
          "/usr/share/ondara"}},
        {"a final slash of an XDG folder gives no doubled separator",
         query(false, "/cfg/", "/data//"),
         {false, "/data/ondara", "/cfg/ondara/ondara.INI", "/usr/share/ondara",
          "/usr/share/ondara"}},
        {"relative XDG folders are ignored, as the conventions ask",
         query(false, "cfg", "./data"),
         {false, "/home/ann/.local/share/ondara", "/home/ann/.config/ondara/ondara.INI",
          "/usr/share/ondara", "/usr/share/ondara"}},
        {"an installed copy uses the user's folders even where it may write into its own folder "
         "(as root may)",
         installed(query(true)),
         {false, "/home/ann/.local/share/ondara", "/home/ann/.config/ondara/ondara.INI",
          "/usr/share/ondara", "/usr/share/ondara"}},
        {"an installed copy run by a user who may write its folder honours the XDG folders",
         installed(query(true, "/cfg", "/data")),
         {false, "/data/ondara", "/cfg/ondara/ondara.INI", "/usr/share/ondara",
          "/usr/share/ondara"}},
        {"an installed copy whose folder is read-only uses the user's folders",
         installed(query(false)),
         {false, "/home/ann/.local/share/ondara", "/home/ann/.config/ondara/ondara.INI",
          "/usr/share/ondara", "/usr/share/ondara"}},
        {"an installed copy keeps the fixed name ondara whatever the executable is called",
         {"/opt/tools/bin", "onx-2", "../share/ondara", false, "/home/ann", "", ""},
         {false, "/home/ann/.local/share/ondara", "/home/ann/.config/ondara/ondara.INI",
          "/opt/tools/share/ondara", "/opt/tools/share/ondara"}},
    };
    for (const HomesCase& c : cases) {
        // The rows share one set of checks, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        const ProgramHomes homes = decideHomes(c.query);
        EXPECT_EQ(homes.BesideProgram, c.expected.BesideProgram);
        EXPECT_EQ(homes.ProgramFolder, c.expected.ProgramFolder);
        EXPECT_EQ(homes.SettingsFile, c.expected.SettingsFile);
        EXPECT_EQ(homes.HelpFolder, c.expected.HelpFolder);
        EXPECT_EQ(homes.SampleFolder, c.expected.SampleFolder);
    }
}

// Run as root, a folder without write permission is still writable, so the check is shown on
// places where creating a file fails for every user.
TEST(Homes, AFolderIsWritableOnlyWhereAFileCanReallyBeCreated)
{
    // The file has two uses: it is the path wrongly taken for a folder, and it is the one entry
    // the count at the end expects. A probe file left in the folder would make that count 2.
    TempDir dir;
    const std::string file = dir.write("plain.txt", "x");
    struct Case {
        const char* name;
        std::string folder;
        bool writable;
    } cases[] = {
        {"a temporary folder", dir.path().string(), true},
        {"a folder that does not exist", (dir.path() / "gone").string(), false},
        {"a plain file taken for a folder", file, false},
        {"a folder of the kernel's own file system", "/proc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folderIsWritable(c.folder), c.writable);
    }
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Homes, AFolderWithoutWritePermissionIsReadOnlyForAnOrdinaryUser)
{
    // The effective user is the one whose rights the kernel checks when a file is created, so that
    // is the id to ask for.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into folders without write permission";
    TempDir dir;
    // Reading and entering stay allowed, so the missing write permission is the one thing that can
    // make the answer false.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(folderIsWritable(dir.path().string()));
}

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // Saves the old value before changing the variable. A null value removes the variable, which
    // differs from setting it to an empty string.
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // The value is copied because a later setenv or unsetenv may invalidate the pointer from
        // getenv. The name is kept as a bare pointer, so it must outlive this object, as a string
        // literal does.
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Restoring in the destructor also covers a test that a failed ASSERT ends early.
    ~Environment()
    {
        // Going backwards makes the oldest saved value the last one put back. If a variable
        // holding "x" is set to "1" and then to "2", the list holds "x", "1"; undoing gives "1"
        // and then "x".
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    // An empty optional means the variable was not set, which has to stay distinct from one that
    // was set to "".
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST(Homes, TheQueryReadsTheEnvironmentAndTriesTheProgramFolder)
{
    Environment env;
    // The three variables are fixed here so that the result does not depend on who runs the test.
    // XDG_DATA_HOME is removed to show that the query reports an unset variable as an empty
    // string.
    env.set("HOME", "/home/ann");
    env.set("XDG_CONFIG_HOME", "/cfg");
    env.set("XDG_DATA_HOME", nullptr);
    TempDir dir;

    // No user can create a file in /proc, so the folder counts as read-only even when the tests
    // run as root.
    const HomesQuery readOnly = queryForProgram("/proc", "ondara", "../share/ondara");
    EXPECT_FALSE(readOnly.ExecutableFolderWritable);
    EXPECT_EQ(readOnly.Home, "/home/ann");
    EXPECT_EQ(readOnly.XdgConfigHome, "/cfg");
    EXPECT_EQ(readOnly.XdgDataHome, "");
    // The two XDG folders are decided separately: settings follow "/cfg", while data falls back to
    // the folder under HOME.
    const ProgramHomes homes = decideHomes(readOnly);
    EXPECT_EQ(homes.SettingsFile, "/cfg/ondara/ondara.INI");
    EXPECT_EQ(homes.ProgramFolder, "/home/ann/.local/share/ondara");
    // "/proc" with "../share/ondara" is reduced to "/share/ondara"; the ".." does not stay in the
    // path.
    EXPECT_EQ(homes.HelpFolder, "/share/ondara");

    EXPECT_TRUE(
        queryForProgram(dir.path().string(), "ondara", "../share/ondara").ExecutableFolderWritable);
}

// Root may write into any folder, so only the installed share folder beside the program tells an
// installed copy from one unpacked into a folder of its own.
TEST(Homes, ACopyThatFindsItsShareFolderUsesTheUsersFoldersWhoeverMayWriteItsOwn)
{
    Environment env;
    env.set("HOME", "/home/ann");
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("XDG_DATA_HOME", nullptr);
    // The layout of an installed copy: from bin, "../share/ondara" leads to the share folder
    // created below. Both folders must exist before the query, which looks for the share folder on
    // disk.
    TempDir prefix;
    const fs::path bin = prefix.path() / "bin";
    fs::create_directories(bin);
    fs::create_directories(prefix.path() / "share" / "ondara");
    TempDir unpacked;

    const HomesQuery installedQuery = queryForProgram(bin.string(), "ondara", "../share/ondara");
    EXPECT_TRUE(installedQuery.InstalledShareFound);
    const ProgramHomes homes = decideHomes(installedQuery);
    // The test owns bin and could write there, so it is the share folder found that keeps this
    // copy from storing things beside the program.
    EXPECT_FALSE(homes.BesideProgram);
    EXPECT_EQ(homes.SettingsFile, "/home/ann/.config/ondara/ondara.INI");
    EXPECT_EQ(homes.ProgramFolder, "/home/ann/.local/share/ondara");
    EXPECT_EQ(homes.HelpFolder, (prefix.path() / "share" / "ondara").string());
    // Trying whether bin is writable must not leave a file in it.
    EXPECT_TRUE(fs::is_empty(bin));

    // A copy without a share folder keeps everything in its own writable folder.
    const HomesQuery ownFolder = queryForProgram(unpacked.path().string(), "ondara", "../x/ondara");
    // Nothing here creates "x/ondara" next to the unpacked folder, so the search fails and the
    // writable folder alone decides.
    EXPECT_FALSE(ownFolder.InstalledShareFound);
    EXPECT_TRUE(decideHomes(ownFolder).BesideProgram);
}

TEST(Homes, WithoutHomeTheAccountsHomeFolderStandsIn)
{
    Environment env;
    env.set("HOME", nullptr);
    // The folder found differs from one account to another, so the check asks just that there is
    // one.
    EXPECT_FALSE(queryForProgram("/proc", "ondara", "../share/ondara").Home.empty());
}

// An installed copy under a temporary prefix and a temporary user's home.
class FirstStartTest : public ::testing::Test {
protected:
    // Fills the share folder with three samples and one help document. Each text contains
    // "shipped" and the file's name, so a test can tell a copied sample from a file the user
    // wrote.
    FirstStartTest()
    {
        fs::create_directories(share());
        for (const char* name : {"Gold.Txt", "SP500.Txt", "Gold3.dat", "ONX-Index.rtf"})
            writeFile(share() / name, std::string("shipped ") + name);
        // The program folder is given as read-only and is not created: deciding the homes works
        // from the query alone. Empty XDG folders put settings and data under the temporary home.
        homes = decideHomes({(prefix.path() / "bin").string(), "ondara", "../share/ondara", false,
                             home.path().string(), "", ""});
    }

    fs::path share() const { return prefix.path() / "share" / "ondara"; }
    // Spelled out here rather than taken from homes, so the tests compare the decision with an
    // independent path.
    fs::path data() const { return home.path() / ".local" / "share" / "ondara"; }
    // Replaces what the file held before, which the tests use to turn a shipped copy into the
    // user's own. It must return void for ASSERT_NE to compile, and a failed ASSERT_NE leaves just
    // this function, not the test that called it.
    static void writeFile(const fs::path& path, const std::string& text)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // A file that cannot be opened reads as an empty string, so an absent file and an empty one
    // look alike; tests that care use fs::exists.
    static std::string readFile(const fs::path& path)
    {
        std::string text;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            char buffer[256];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                text.append(buffer, n);
            std::fclose(file);
        }
        return text;
    }
    // A folder lists its files in no fixed order, so names are sorted before comparing. "Gold.Txt"
    // comes before "Gold3.dat" because '.' sorts below '3'.
    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // Both temporary folders are declared before homes, and the constructor's body needs them to
    // exist when it builds its paths.
    TempDir prefix;
    TempDir home;
    ProgramHomes homes;
};

TEST_F(FirstStartTest, TheFirstStartCopiesTheSamplesButNotTheHelpAndCreatesNoSettingsFile)
{
    // The result lists the samples copied by this call. The help document stays out of it,
    // although it lies in the same share folder, because help is read from there.
    const std::vector<std::string> copied = prepareHomes(homes);
    EXPECT_EQ(sorted(copied), (std::vector<std::string>{"Gold.Txt", "Gold3.dat", "SP500.Txt"}));
    EXPECT_EQ(readFile(data() / "Gold.Txt"), "shipped Gold.Txt");
    EXPECT_FALSE(fs::exists(data() / "ONX-Index.rtf"));
    // The settings folder is ready for Save Settings; the file itself is not made at start-up.
    EXPECT_TRUE(fs::is_directory(home.path() / ".config" / "ondara"));
    EXPECT_FALSE(fs::exists(homes.SettingsFile));
}

TEST_F(FirstStartTest, TheFoldersItCreatesAreTheUsersAloneAndThoseThereKeepTheirMode)
{
    // This folder is made beforehand and its mode set outright, so the process's umask has no say.
    // It must come through unchanged while its new child "share" gets 0700.
    fs::create_directories(home.path() / ".local");
    fs::permissions(home.path() / ".local", fs::perms(0755));
    prepareHomes(homes);
    struct Case {
        const char* name;
        fs::path folder;
        fs::perms mode;
    } cases[] = {
        {"the configuration folder made under the home", home.path() / ".config", fs::perms(0700)},
        {"the settings folder", home.path() / ".config" / "ondara", fs::perms(0700)},
        {"a folder the user already had", home.path() / ".local", fs::perms(0755)},
        {"the data folder's missing parent", home.path() / ".local" / "share", fs::perms(0700)},
        {"the data folder", data(), fs::perms(0700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mask keeps the nine read, write and execute bits and drops others such as the sticky
        // bit. As integers, the modes are readable in a failure message.
        EXPECT_EQ(static_cast<int>(fs::status(c.folder).permissions() & fs::perms::all),
                  static_cast<int>(c.mode));
    }
}

TEST_F(FirstStartTest, SettingsAndDataInOneFolderStillGetTheSamples)
{
    // With both XDG folders the same, settings and data both land in "same/ondara". A missing data
    // folder is the sign of a first start, so it must be noticed before the settings folder is
    // created; otherwise the folder would already be there and no samples would come.
    const std::string same = (home.path() / "same").string();
    const ProgramHomes oneFolder =
        decideHomes({(prefix.path() / "bin").string(), "ondara", "../share/ondara", false,
                     home.path().string(), same, same});
    // Without this match the rest would test two separate folders, so the test stops here if it
    // fails.
    ASSERT_EQ(fs::path(oneFolder.SettingsFile).parent_path().string(), oneFolder.ProgramFolder);

    EXPECT_EQ(sorted(prepareHomes(oneFolder)),
              (std::vector<std::string>{"Gold.Txt", "Gold3.dat", "SP500.Txt"}));
    EXPECT_EQ(readFile(fs::path(oneFolder.ProgramFolder) / "Gold3.dat"), "shipped Gold3.dat");
    // The first call created the folder, so a second one takes it for the user's and copies
    // nothing.
    EXPECT_TRUE(prepareHomes(oneFolder).empty());
}

TEST_F(FirstStartTest, LaterStartsCopyNothingAgain)
{
    prepareHomes(homes);
    writeFile(data() / "Gold.Txt", "the user's own quotes");
    // A sample the user deleted must not return. That holds because the data folder's existence
    // decides, not a look for each missing file.
    fs::remove(data() / "Gold3.dat");

    EXPECT_TRUE(prepareHomes(homes).empty());
    EXPECT_EQ(readFile(data() / "Gold.Txt"), "the user's own quotes");
    EXPECT_FALSE(fs::exists(data() / "Gold3.dat"));
}

TEST_F(FirstStartTest, ADataFolderTheUserAlreadyHasIsLeftAlone)
{
    // A folder with a single file counts as already set up, so the two samples it lacks are not
    // added either.
    fs::create_directories(data());
    writeFile(data() / "Gold.Txt", "the user's own quotes");

    EXPECT_TRUE(prepareHomes(homes).empty());
    EXPECT_EQ(readFile(data() / "Gold.Txt"), "the user's own quotes");
}

TEST_F(FirstStartTest, CopyingNeverReplacesAFileAndLeavesTheCopiesEditable)
{
    // Calls copySamples directly, since prepareHomes would stop at the existing folder. Here each
    // file is judged by itself: SP500.Txt exists and is left out of the result, the other two are
    // copied.
    fs::create_directories(data());
    writeFile(data() / "SP500.Txt", "the user's own quotes");
    // The shipped sample is made read-only for everyone, so a copy that simply took over its mode
    // could not be edited.
    fs::permissions(share() / "Gold.Txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const std::vector<std::string> copied = copySamples(share().string(), data().string());
    EXPECT_EQ(sorted(copied), (std::vector<std::string>{"Gold.Txt", "Gold3.dat"}));
    EXPECT_EQ(readFile(data() / "SP500.Txt"), "the user's own quotes");
    EXPECT_NE(fs::status(data() / "Gold.Txt").permissions() & fs::perms::owner_write,
              fs::perms::none);
}

TEST_F(FirstStartTest, ACopyBesideItsProgramPreparesNothing)
{
    const ProgramHomes beside =
        decideHomes({(prefix.path() / "bin").string(), "ondara", "../share/ondara", true,
                     home.path().string(), "", ""});
    EXPECT_TRUE(prepareHomes(beside).empty());
    // Not even an empty .config may appear in the home when everything lives beside the program.
    EXPECT_TRUE(fs::is_empty(home.path()));
}

TEST_F(FirstStartTest, SettingsAndHelpOfAnInstalledCopyGoWhereTheHomesSay)
{
    // Created first so that it receives the boxes of both the reading and the writing below; one
    // check after the two covers them.
    ScriptedDialogs dialogs;
    prepareHomes(homes);
    ProgramState state;
    // The homes reach the rest of the program through these three fields, so they must be set
    // before settings are read or written.
    state.AppPath = homes.ProgramFolder;
    state.SettingsFile = homes.SettingsFile;
    state.HelpPath = homes.HelpFolder;

    // No settings file exists yet at this point. That counts as a normal first start: no box is
    // shown, and the data path becomes the program folder with a final slash.
    ShowMessages(ReadSettings(state));
    EXPECT_EQ(state.DataPath, data().string() + "/");
    state.ChartType = "Line Chart";
    ShowMessages(WriteSettings(state));
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_NE(
        readFile(home.path() / ".config" / "ondara" / "ondara.INI").find("ChartType=Line Chart"),
        std::string::npos);
    EXPECT_FALSE(fs::exists(prefix.path() / "bin" / "ondara.INI"));

    state.HelpFileName = "ONX-Index.rtf";
    EXPECT_EQ(helpDocumentPath(state), (share() / "ONX-Index.rtf").string());
}

// Where the user's folders cannot be used, Save Settings and a parameter file's Save As say
// which folder is at fault. Each case runs in a child process, as an ordinary user where the
// case needs one (root may write into any folder).
TEST(UserFolders, AFolderThatCannotBeUsedIsNamedInTheSaveFailure)
{
    TempDir work;
    // The child may run as another user, who must be able to enter this folder to reach the cases'
    // paths.
    fs::permissions(work.path(), fs::perms(0755));
    const fs::path share = work.path() / "prefix" / "share" / "ondara";
    fs::create_directories(share);
    // An empty sample is enough to give prepareHomes something to copy.
    std::FILE* sample = std::fopen((share / "Gold3.dat").c_str(), "wb");
    ASSERT_NE(sample, nullptr);
    std::fclose(sample);
    const std::string bin = (work.path() / "prefix" / "bin").string();
    const fs::path w = work.path();

    // The make step is a function so that a case's folders appear when its turn comes, and it
    // captures the work folder by reference. The description is the start of both expected
    // messages.
    struct Case {
        const char* name;
        // Makes what the case needs under the work folder; gives $HOME, $XDG_CONFIG_HOME and
        // $XDG_DATA_HOME.
        std::function<std::array<std::string, 3>()> make;
        const char* description;
        bool asOrdinaryUser;
    };
    const Case cases[] = {
        {"XDG folders the user may not write",
         [&] {
             for (const char* name : {"lockedconfig", "lockeddata"}) {
                 fs::create_directory(w / name);
                 // Mode 0555 lets the child enter the folder but not create "ondara" in it, which
                 // gives a different message from a path that cannot be reached.
                 fs::permissions(w / name, fs::perms(0555));
             }
             return std::array<std::string, 3>{w.string(), (w / "lockedconfig").string(),
                                               (w / "lockeddata").string()};
         },
         "Permission denied", true},
        {"a home that does not exist",
         [&] {
             return std::array<std::string, 3>{(w / "nohome").string(), "", ""};
         },
         "Path not found", false},
        {"XDG folders that are a loop of symbolic links",
         [&] {
             // The link points to itself, so resolving any path through it fails.
             fs::create_symlink(w / "loop", w / "loop");
             return std::array<std::string, 3>{w.string(), (w / "loop").string(),
                                               (w / "loop").string()};
         },
         "Path not found", false},
        {"XDG folders whose names are too long for the file system",
         [&] {
             // A name of 300 characters exceeds the 255 bytes that common Linux file systems allow
             // for one path component.
             return std::array<std::string, 3>{w.string(), (w / std::string(300, 'c')).string(),
                                               (w / std::string(300, 'd')).string()};
         },
         "Path not found", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs in the parent, before the child gives up any rights.
        const std::array<std::string, 3> env = c.make();
        HomesQuery query{bin, "ondara", "../share/ondara", false, env[0], env[1], env[2]};
        query.InstalledShareFound = true;
        const ProgramHomes homes = decideHomes(query);
        const std::string settingsFolder = fs::path(homes.SettingsFile).parent_path().string();

        const auto said = runInChild(
            [&] {
                // The recorder belongs inside the child, as boxes noted there would not show up in
                // the parent's memory. The texts travel back as the returned lines.
                ScriptedDialogs dialogs;
                // Failing to create the folders neither throws nor shows a box; the user hears of
                // it when saving, as the two expected lines show.
                prepareHomes(homes);
                auto state = std::make_unique<ProgramState>();
                state->AppPath = homes.ProgramFolder;
                state->SettingsFile = homes.SettingsFile;
                state->DataPath = homes.ProgramFolder + "/";
                ShowMessages(WriteSettings(*state));
                std::vector<std::string> lines = dialogs.texts();
                // WriteSettings hands its failure back as messages, while WriteParameterFile
                // throws, so the second text is caught here. An unexpected success adds "(saved)"
                // and fails the comparison.
                try {
                    WriteParameterFile(homes.ProgramFolder + "/Mine.dat", CycleParameters{});
                    lines.emplace_back("(saved)");
                } catch (const std::exception& failure) {
                    lines.emplace_back(failure.what());
                }
                return lines;
            },
            {30, c.asOrdinaryUser, 0});
        // Without a result there is nothing to compare, and the remaining cases still get their
        // turn.
        if (!said) {
            ADD_FAILURE() << "the child did not end";
            continue;
        }
        // For the locked folders the lines are "Permission denied: " followed by
        // ".../lockedconfig/ondara", then the same with ".../lockeddata/ondara": the folder is
        // named, not the file.
        EXPECT_EQ(*said, (std::vector<std::string>{
                             std::string(c.description) + ": " + settingsFolder,
                             std::string(c.description) + ": " + homes.ProgramFolder}));
    }
    // The program makes the user's folders, never the home itself.
    EXPECT_FALSE(fs::exists(w / "nohome"));
}

} // namespace
