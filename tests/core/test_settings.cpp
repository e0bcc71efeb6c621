/*
 * Checks how five settings travel between the program's state and its INI file. Reads and saves
 * work on real files in a temporary folder, and the messages they return go through ShowMessages,
 * whose boxes are recorded for the tests to inspect. A read fills gaps with defaults and leaves
 * the file as it was; a save changes its own five keys and keeps the other content. Cases where
 * opening the file could block or use up memory run in a child process that reports back as a list
 * of strings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "model/basProfiles.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "support/ChildRun.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

// A program "installed" in a temporary folder; its settings file is <folder>/ondara.INI.
class SettingsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test starts with its own folder, an
    // empty record of boxes and a state that knows just its path and name.
    SettingsTest()
    {
        state.AppPath = dir.path().string();
        state.AppName = "ondara";
    }

    std::string iniName() const { return "ondara.INI"; }
    // AppPath has no final slash, but a data folder does, so this is the default DataPath in the
    // form ReadSettings gives it.
    std::string appFolder() const { return dir.path().string() + "/"; }

    TempDir dir;
    ScriptedDialogs dialogs;
    ProgramState state;
};

// The tables below fill this by position, in the order in which a new settings file lists its
// keys.
struct Settings {
    std::string DataPath;
    std::string ChartType;
    std::string DataSource;
    std::string MovingAverageIndex;
    std::string CurrencyFormat;
};

void expectSettings(const ProgramState& state, const Settings& expected)
{
    EXPECT_EQ(state.DataPath, expected.DataPath);
    EXPECT_EQ(state.ChartType, expected.ChartType);
    EXPECT_EQ(state.DataSource, expected.DataSource);
    EXPECT_EQ(state.MovingAverageIndex, expected.MovingAverageIndex);
    EXPECT_EQ(state.CurrencyFormat, expected.CurrencyFormat);
}

TEST_F(SettingsTest, TheFileIsTheProgramFolderAndNameWithIniExtension)
{
    // The path is replaced while the name stays "ondara" from the fixture; the slash and the
    // extension are added by settingsFilePath.
    state.AppPath = "/opt/ondara";
    EXPECT_EQ(settingsFilePath(state), "/opt/ondara/ondara.INI");
}

TEST_F(SettingsTest, WithoutAFileTheDefaultsAreUsedAndNoFileIsCreated)
{
    ShowMessages(ReadSettings(state));
    expectSettings(state, {appFolder(), "Daily Bar Chart", "Close Only", "3", "####0.00"});
    EXPECT_TRUE(dialogs.boxes().empty());
    // An empty folder rules out a new settings file and also leftovers under another name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(SettingsTest, ReadingTakesWhatTheFileHoldsAndDefaultsForTheRest)
{
    const std::string long200(200, 'L');
    // "<app>" in DataPath stands for the program's folder with its final "/".
    struct Case {
        const char* name;
        std::string ini;
        Settings expected;
    };
    // A missing key and an empty one differ: without DataPath the program's folder is used, but
    // "DataPath=" is read as empty and the slash rule makes it "/". In the last case the cut to
    // 127 characters comes before the slash is added, so "/" and 126 letters gain one more
    // character and the result is 128 long.
    const Case cases[] = {
        {"a file without the Globals section gives every default",
         "[Other]\r\nDataPath=/elsewhere/\r\nChartType=Line Chart\r\n",
         {"<app>", "Daily Bar Chart", "Close Only", "3", "####0.00"}},
        {"a file with some of the keys gives defaults for the others",
         "[Globals]\r\nChartType=Candlestick Chart\r\nCurrencyFormat=####0.0000\r\n",
         {"<app>", "Candlestick Chart", "Close Only", "3", "####0.0000"}},
        {"all five keys are read",
         "[Globals]\r\nDataPath=/home/trader/Quotes/\r\nChartType=Line Chart\r\n"
         "DataSource=OHLC Average\r\nMovingAverageIndex=9\r\nCurrencyFormat=####0\r\n",
         {"/home/trader/Quotes/", "Line Chart", "OHLC Average", "9", "####0"}},
        {"a data folder without a final slash gets one",
         "[Globals]\r\nDataPath=/home/trader/Quotes\r\n",
         {"/home/trader/Quotes/", "Daily Bar Chart", "Close Only", "3", "####0.00"}},
        {"an empty data folder becomes a single slash",
         "[Globals]\r\nDataPath=\r\n",
         {"/", "Daily Bar Chart", "Close Only", "3", "####0.00"}},
        {"a quoted data folder loses its quotes and gains the slash",
         "[Globals]\r\nDataPath=\"/data/My Quotes\"\r\n",
         {"/data/My Quotes/", "Daily Bar Chart", "Close Only", "3", "####0.00"}},
        {"values the preferences window does not offer are held unchanged",
         "[Globals]\r\nChartType=Bars\r\nDataSource=Volume\r\nMovingAverageIndex=abc\r\n"
         "CurrencyFormat=0.000\r\n",
         {"<app>", "Bars", "Volume", "abc", "0.000"}},
        {"an empty value other than the data folder stays empty",
         "[Globals]\r\nChartType=\r\n",
         {"<app>", "", "Close Only", "3", "####0.00"}},
        {"section and key names in any letter case are found",
         "[GLOBALS]\r\ndatapath=/q\r\nCHARTTYPE=Line Chart\r\ndataSource=High-Low Average\r\n"
         "movingaverageindex=5\r\ncurrencyformat=####0.000\r\n",
         {"/q/", "Line Chart", "High-Low Average", "5", "####0.000"}},
        {"a file with LF line ends and blanks around names is read",
         "\n[ Globals ]\n  ChartType = Line Chart  \nMovingAverageIndex= 7\n",
         {"<app>", "Line Chart", "Close Only", "7", "####0.00"}},
        {"a 200-character value is read as its first 127 characters",
         "[Globals]\r\nChartType=" + long200 + "\r\nDataPath=/" + long200 + "\r\n",
         {"/" + std::string(126, 'L') + "/", std::string(127, 'L'), "Close Only", "3", "####0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state per case keeps a value read in the case before from passing as a default.
        ProgramState fresh;
        fresh.AppPath = state.AppPath;
        fresh.AppName = state.AppName;
        dir.write(iniName(), c.ini);
        ShowMessages(ReadSettings(fresh));
        Settings expected = c.expected;
        if (expected.DataPath == "<app>")
            expected.DataPath = appFolder();
        expectSettings(fresh, expected);
        // Reading never changes the file.
        EXPECT_EQ(dir.read(iniName()), c.ini);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileReadsAsDefaults)
{
    // Unlike the pipes, devices and huge files below, a folder at this place counts as no file at
    // all: defaults and no message.
    std::filesystem::create_directory(dir.path() / iniName());
    ShowMessages(ReadSettings(state));
    expectSettings(state, {appFolder(), "Daily Bar Chart", "Close Only", "3", "####0.00"});
    EXPECT_TRUE(dialogs.boxes().empty());
}

// Something at the settings file's place that is not a settings file is refused at once with the
// quote reader's description, at start-up and by Save Settings, and is left as it is. Each case
// runs in a child process that an alarm ends, so that a reader that blocks fails the test
// instead of hanging it, and whose memory is bounded, so that one that never stops fails too.
TEST_F(SettingsTest, APipeADeviceOrAHugeFileAtTheSettingsPlaceIsRefused)
{
    const std::string path = (dir.path() / iniName()).string();
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // The objects are made in the parent before the child starts. An ASSERT inside one of these
    // lambdas leaves just the lambda, so the loop goes on after it.
    const Case cases[] = {
        {"a named pipe nobody writes to", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to the endless zero device",
         [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a file of 196 MB",
         [&] {
             // The file starts with a valid setting, so "Line Chart" would turn up in the result
             // if it were read in part. The expected values show the default chart type, which
             // means the size alone is enough to refuse it.
             dir.write(iniName(), "[Globals]\r\nChartType=Line Chart\r\n");
             std::filesystem::resize_file(path, 196ULL * 1024 * 1024);
         }},
        {"a file one byte over the bound",
         [&] {
             dir.write(iniName(), "[Globals]\r\nChartType=Line Chart\r\n");
             // One byte more than MaxProfileFileSize is the smallest size that must be refused.
             std::filesystem::resize_file(path, MaxProfileFileSize + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the place for the next case; for a link this removes the link and not the device
        // it points to.
        std::filesystem::remove(path);
        c.make();
        // symlink_status does not follow links, so a save that replaced the link with a regular
        // file would show as a change of type.
        const auto before = std::filesystem::symlink_status(path);
        // Size has a meaning for regular files alone; the 0 noted for a pipe or a link is not
        // compared later.
        const std::uintmax_t sizeBefore =
            std::filesystem::is_regular_file(before) ? std::filesystem::file_size(path) : 0;

        ChildOptions options;
        options.alarmSeconds = 30;
        // 2ULL << 30 bytes are 2 GiB, far above the 196 MB file, so the bound is there to stop
        // endless reading.
        options.memoryLimitBytes = 2ULL << 30;
        // The child hands its findings back as strings and the parent does the comparing.
        const auto said = runInChild(
            [&] {
                ScriptedDialogs inChild;
                ProgramState fresh;
                fresh.AppPath = state.AppPath;
                fresh.AppName = state.AppName;
                ShowMessages(ReadSettings(fresh));
                std::vector<std::string> lines = inChild.texts();
                for (const std::string* value :
                     {&fresh.DataPath, &fresh.ChartType, &fresh.DataSource,
                      &fresh.MovingAverageIndex, &fresh.CurrencyFormat})
                    lines.push_back(*value);
                // Without this the message from reading would appear again among the "save: "
                // lines.
                inChild.clear();
                fresh.ChartType = "Candlestick Chart";
                ShowMessages(WriteSettings(fresh));
                for (const std::string& text : inChild.texts())
                    lines.push_back("save: " + text);
                // The two profile functions are also called directly, past ReadSettings and
                // WriteSettings: the write reports failure by its result, and the read falls back
                // to the default it was given.
                lines.push_back(WritePrivateProfileString("Globals", "K", "v", path) ? "written"
                                                                                     : "refused");
                lines.push_back(
                    GetPrivateProfileString("Globals", "ChartType", "default", 128, path));
                return lines;
            },
            options);
        // An empty result means that the child did not finish, so there are no lines to compare;
        // the remaining cases still run.
        if (!said) {
            ADD_FAILURE() << "the child blocked or ran out of memory";
            continue;
        }
        // One message for the read and one for the save, although both handle five keys: the
        // refusal is not repeated per key.
        EXPECT_EQ(*said,
                  (std::vector<std::string>{"Path/File access error", appFolder(),
                                            "Daily Bar Chart", "Close Only", "3", "####0.00",
                                            "save: Path/File access error", "refused", "default"}));
        const auto after = std::filesystem::symlink_status(path);
        EXPECT_EQ(after.type(), before.type());
        if (std::filesystem::is_regular_file(after)) {
            EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
        }
    }
}

TEST_F(SettingsTest, SaveSettingsCreatesTheFileWithTheFiveKeysInOrder)
{
    state.DataPath = "/home/trader/Quotes/";
    state.ChartType = "Candlestick Chart";
    state.DataSource = "High-Low Average";
    state.MovingAverageIndex = "5";
    state.CurrencyFormat = "####0.000";
    ShowMessages(WriteSettings(state));
    EXPECT_EQ(dir.read(iniName()), "[Globals]\r\n"
                                   "DataPath=/home/trader/Quotes/\r\n"
                                   "ChartType=Candlestick Chart\r\n"
                                   "DataSource=High-Low Average\r\n"
                                   "MovingAverageIndex=5\r\n"
                                   "CurrencyFormat=####0.000\r\n");
    EXPECT_TRUE(dialogs.boxes().empty());

    // A second state that knows just the path and name reads the file back, so the values must
    // come from the file.
    ProgramState again;
    again.AppPath = state.AppPath;
    again.AppName = state.AppName;
    ShowMessages(ReadSettings(again));
    expectSettings(
        again, {"/home/trader/Quotes/", "Candlestick Chart", "High-Low Average", "5", "####0.000"});
}

TEST_F(SettingsTest, SaveSettingsReplacesValuesWhereTheyStandAndKeepsEverythingElse)
{
    // The section and two keys stand here in other letter cases, a key of the same name stands in
    // another section, and the last section has LF line ends.
    dir.write(iniName(), "; Ondara settings\r\n"
                         "[Window]\r\n"
                         "DataPath=/not/this/one/\r\n"
                         "\r\n"
                         "[globals]\r\n"
                         "CURRENCYFORMAT=####0.00\r\n"
                         "; chart style\r\n"
                         "chartType=Daily Bar Chart\r\n"
                         "Extra=kept\r\n"
                         "\r\n"
                         "[Printer]\n"
                         "Name=PDF\n");
    state.DataPath = "/srv/quotes/";
    state.ChartType = "Line Chart";
    state.DataSource = "OHLC Average";
    state.MovingAverageIndex = "7";
    state.CurrencyFormat = "####0.0";
    ShowMessages(WriteSettings(state));
    // Existing keys keep their place and spelling and get new values. The three missing ones
    // follow the last line of the section, after "Extra=kept" and before the blank line, in the
    // usual order. The DataPath under [Window] stays, and the LF line ends are written as CR LF.
    EXPECT_EQ(dir.read(iniName()), "; Ondara settings\r\n"
                                   "[Window]\r\n"
                                   "DataPath=/not/this/one/\r\n"
                                   "\r\n"
                                   "[globals]\r\n"
                                   "CURRENCYFORMAT=####0.0\r\n"
                                   "; chart style\r\n"
                                   "chartType=Line Chart\r\n"
                                   "Extra=kept\r\n"
                                   "DataPath=/srv/quotes/\r\n"
                                   "DataSource=OHLC Average\r\n"
                                   "MovingAverageIndex=7\r\n"
                                   "\r\n"
                                   "[Printer]\r\n"
                                   "Name=PDF\r\n");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(SettingsTest, SaveSettingsAddsTheSectionAfterTheFileOwnContent)
{
    dir.write(iniName(), "[Window]\r\nLeft=10\r\n");
    state.DataPath = "/q/";
    state.ChartType = "Daily Bar Chart";
    state.DataSource = "Close Only";
    state.MovingAverageIndex = "3";
    state.CurrencyFormat = "####0.00";
    ShowMessages(WriteSettings(state));
    // A blank line parts the new section from the content before it.
    EXPECT_EQ(dir.read(iniName()), "[Window]\r\nLeft=10\r\n"
                                   "\r\n"
                                   "[Globals]\r\n"
                                   "DataPath=/q/\r\n"
                                   "ChartType=Daily Bar Chart\r\n"
                                   "DataSource=Close Only\r\n"
                                   "MovingAverageIndex=3\r\n"
                                   "CurrencyFormat=####0.00\r\n");
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeWrittenIsReported)
{
    state.DataPath = "/q/";
    state.ChartType = "Line Chart";

    // The program's folder is gone.
    ProgramState moved = state;
    moved.AppPath = (dir.path() / "gone").string();
    ShowMessages(WriteSettings(moved));
    // The save must not create the missing folder to make room for its file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "gone"));
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    // The folder at fault is named.
    EXPECT_EQ(dialogs.boxes()[0].text, "Path not found: " + (dir.path() / "gone").string());
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
    // The count of one box below has to cover the second save alone.
    dialogs.clear();

    // A folder stands where the file would be.
    std::filesystem::create_directory(dir.path() / iniName());
    // Reading treats a folder at this place as no file and says nothing, but a save cannot store
    // its values there and has to report it, once for the five keys.
    ShowMessages(WriteSettings(state));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / iniName()));
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");

    // A failed save leaves the settings in memory as they were.
    EXPECT_EQ(state.ChartType, "Line Chart");
}

} // namespace

// No fixture is needed, since the path is made up and nothing is written. The folder name has 205
// characters, more than the 127 kept of a value read from a file, but that limit does not touch a
// default: it is taken whole and gains its slash.
TEST(SettingsDefaults, AProgramFolderLongerThanTheValueLimitIsTheDataFolderWhole)
{
    ScriptedDialogs dialogs;
    ProgramState state;
    state.AppPath = "/opt/" + std::string(200, 'd');
    state.AppName = "ondara";
    ShowMessages(ReadSettings(state));
    EXPECT_EQ(state.DataPath, state.AppPath + "/");
    EXPECT_TRUE(dialogs.boxes().empty());
}
