#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "help/basHelp.h"
#include "model/basProfiles.h"
#include "platform/Homes.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct HomesCase {
    const char* name;
    HomesQuery query;
    ProgramHomes expected;
};

HomesQuery query(bool writable, std::string xdgConfig = "", std::string xdgData = "")
{
    return {"/usr/bin",           "ondara",          "../share/ondara", writable, "/home/ann",
            std::move(xdgConfig), std::move(xdgData)};
}

TEST(Homes, OneRuleDecidesEveryHomeFromTheProgramFolderAndTheEnvironment)
{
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
        {"an installed copy keeps the fixed name ondara whatever the executable is called",
         {"/opt/tools/bin", "onx-2", "../share/ondara", false, "/home/ann", "", ""},
         {false, "/home/ann/.local/share/ondara", "/home/ann/.config/ondara/ondara.INI",
          "/opt/tools/share/ondara", "/opt/tools/share/ondara"}},
    };
    for (const HomesCase& c : cases) {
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
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into folders without write permission";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(folderIsWritable(dir.path().string()));
}

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST(Homes, TheQueryReadsTheEnvironmentAndTriesTheProgramFolder)
{
    Environment env;
    env.set("HOME", "/home/ann");
    env.set("XDG_CONFIG_HOME", "/cfg");
    env.set("XDG_DATA_HOME", nullptr);
    TempDir dir;

    const HomesQuery readOnly = queryForProgram("/proc", "ondara", "../share/ondara");
    EXPECT_FALSE(readOnly.ExecutableFolderWritable);
    EXPECT_EQ(readOnly.Home, "/home/ann");
    EXPECT_EQ(readOnly.XdgConfigHome, "/cfg");
    EXPECT_EQ(readOnly.XdgDataHome, "");
    const ProgramHomes homes = decideHomes(readOnly);
    EXPECT_EQ(homes.SettingsFile, "/cfg/ondara/ondara.INI");
    EXPECT_EQ(homes.ProgramFolder, "/home/ann/.local/share/ondara");
    EXPECT_EQ(homes.HelpFolder, "/share/ondara");

    EXPECT_TRUE(
        queryForProgram(dir.path().string(), "ondara", "../share/ondara").ExecutableFolderWritable);
}

TEST(Homes, WithoutHomeTheAccountsHomeFolderStandsIn)
{
    Environment env;
    env.set("HOME", nullptr);
    EXPECT_FALSE(queryForProgram("/proc", "ondara", "../share/ondara").Home.empty());
}

// An installed copy under a temporary prefix and a temporary user's home.
class FirstStartTest : public ::testing::Test {
protected:
    FirstStartTest()
    {
        fs::create_directories(share());
        for (const char* name : {"Gold.Txt", "SP500.Txt", "Gold3.dat", "ONX-Index.rtf"})
            writeFile(share() / name, std::string("shipped ") + name);
        homes = decideHomes({(prefix.path() / "bin").string(), "ondara", "../share/ondara", false,
                             home.path().string(), "", ""});
    }

    fs::path share() const { return prefix.path() / "share" / "ondara"; }
    fs::path data() const { return home.path() / ".local" / "share" / "ondara"; }
    static void writeFile(const fs::path& path, const std::string& text)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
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
    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir prefix;
    TempDir home;
    ProgramHomes homes;
};

TEST_F(FirstStartTest, TheFirstStartCopiesTheSamplesButNotTheHelpAndCreatesNoSettingsFile)
{
    const std::vector<std::string> copied = prepareHomes(homes);
    EXPECT_EQ(sorted(copied), (std::vector<std::string>{"Gold.Txt", "Gold3.dat", "SP500.Txt"}));
    EXPECT_EQ(readFile(data() / "Gold.Txt"), "shipped Gold.Txt");
    EXPECT_FALSE(fs::exists(data() / "ONX-Index.rtf"));
    // The settings folder is ready for Save Settings; the file itself is not made at start-up.
    EXPECT_TRUE(fs::is_directory(home.path() / ".config" / "ondara"));
    EXPECT_FALSE(fs::exists(homes.SettingsFile));
}

TEST_F(FirstStartTest, LaterStartsCopyNothingAgain)
{
    prepareHomes(homes);
    writeFile(data() / "Gold.Txt", "the user's own quotes");
    fs::remove(data() / "Gold3.dat");

    EXPECT_TRUE(prepareHomes(homes).empty());
    EXPECT_EQ(readFile(data() / "Gold.Txt"), "the user's own quotes");
    EXPECT_FALSE(fs::exists(data() / "Gold3.dat"));
}

TEST_F(FirstStartTest, ADataFolderTheUserAlreadyHasIsLeftAlone)
{
    fs::create_directories(data());
    writeFile(data() / "Gold.Txt", "the user's own quotes");

    EXPECT_TRUE(prepareHomes(homes).empty());
    EXPECT_EQ(readFile(data() / "Gold.Txt"), "the user's own quotes");
}

TEST_F(FirstStartTest, CopyingNeverReplacesAFileAndLeavesTheCopiesEditable)
{
    fs::create_directories(data());
    writeFile(data() / "SP500.Txt", "the user's own quotes");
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
    EXPECT_TRUE(fs::is_empty(home.path()));
}

TEST_F(FirstStartTest, SettingsAndHelpOfAnInstalledCopyGoWhereTheHomesSay)
{
    ScriptedDialogs dialogs;
    prepareHomes(homes);
    ProgramState state;
    state.AppPath = homes.ProgramFolder;
    state.SettingsFile = homes.SettingsFile;
    state.HelpPath = homes.HelpFolder;

    ReadSettings(state);
    EXPECT_EQ(state.DataPath, data().string() + "/");
    state.ChartType = "Line Chart";
    WriteSettings(state);
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_NE(
        readFile(home.path() / ".config" / "ondara" / "ondara.INI").find("ChartType=Line Chart"),
        std::string::npos);
    EXPECT_FALSE(fs::exists(prefix.path() / "bin" / "ondara.INI"));

    state.HelpFileName = "ONX-Index.rtf";
    EXPECT_EQ(helpDocumentPath(state), (share() / "ONX-Index.rtf").string());
}

} // namespace
