// `ondara continuous` as a user runs it on the synthetic contracts: the quote file and roll
// table the converter's core gives, the options read, nothing written by a run that fails, and
// the exit statuses (0 written, 1 bad input, 2 bad usage).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/basConvertContinuous.h"
#include "model/basProfiles.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

const std::string Ondara = ONDARA_EXECUTABLE;
// The script that writes the synthetic contracts into the folder it is given as its argument.
const std::string Generator = std::string(ONDARA_TEST_DATA) + "/continuous/make_contracts.py";

// The program with a home of its own, so that the settings are the defaults.
class ContinuousCommand : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the contracts are generated a single time
    // and shared. Tests must treat that folder as read-only and write to a TempDir of their own.
    // Both folders are made before the assertion, so the teardown has them to delete even if the
    // script fails.
    static void SetUpTestSuite()
    {
        s_home = new TempDir;
        s_folder = new TempDir;
        const ProcessResult made =
            runProcess("/usr/bin/python3", {Generator, s_folder->path().string()});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        delete s_home;
    }
    // Takes the arguments by value because it puts the command in front of them; the caller's
    // vector stays as it was. HOME and both XDG folders are redirected together, since a settings
    // folder named by an XDG variable would otherwise win over the new HOME.
    static ProcessResult run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "continuous");
        return runProcess(Ondara, arguments,
                          environmentWith({{"HOME", s_home->path().string()},
                                           {"XDG_CONFIG_HOME", (s_home->path() / "config").string()},
                                           {"XDG_DATA_HOME", (s_home->path() / "data").string()}}));
    }
    static std::string file(const std::string& name) { return (s_folder->path() / name).string(); }
    // Pointers, because the folders have to be made and deleted by the suite's static functions
    // and not at program start and exit.
    static TempDir* s_home;
    static TempDir* s_folder;
};
TempDir* ContinuousCommand::s_home = nullptr;
TempDir* ContinuousCommand::s_folder = nullptr;

// Builds the expected output from the converter's own lines, each ended by a line feed, so the
// test follows any change in the table's wording.
std::string printedTable(const ContinuousSeries& series, const ContinuousOptions& options)
{
    std::string text;
    for (const std::string& line : rollTableLines(series, options))
        text += line + "\n";
    return text;
}
} // namespace

TEST_F(ContinuousCommand, WritesWhatTheConverterWritesAndPrintsTheRollTable)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> options;
        RollChoice roll;
        Adjustment adjust;
    };
    // Each case pairs the options as typed with the values they should become. The day count stays
    // at 10 for the rules that do not count days, which is also the default for the rule that
    // does. Both spellings, with a space and with an equals sign, occur.
    const Case cases[] = {
        {"defaults", {}, {RollRule::FixedDays, 10}, Adjustment::Difference},
        {"five days, ratio", {"--roll", "days:5", "--adjust=ratio"}, {RollRule::FixedDays, 5},
         Adjustment::Ratio},
        {"volume, raw", {"--roll=volume", "--adjust", "none"}, {RollRule::Volume, 10},
         Adjustment::None},
        {"open interest", {"--roll", "interest"}, {RollRule::OpenInterest, 10},
         Adjustment::Difference},
    };
    // The contracts are out of numerical order, and the converter and the command get them in the
    // same order.
    const std::vector<std::string> sources = {file("Carry_4.Txt"), file("Carry_2.Txt"),
                                              file("Carry_1.Txt"), file("Carry_3.Txt")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        TempDir out;
        const std::string dest = (out.path() / "Spliced.Txt").string();
        const std::string expectedDest = (out.path() / "Expected.Txt").string();
        ContinuousOptions options;
        options.Roll = c.roll;
        options.Adjust = c.adjust;
        // The converter is called directly to give the expected file and table, so this test
        // checks that the command reads its options and passes them on, not that the splicing
        // itself is right. The result is dereferenced below, hence the assertion first.
        const auto expected = ConvertContinuous(sources, expectedDest, options);
        ASSERT_TRUE(expected.Value);

        std::vector<std::string> arguments = sources;
        arguments.insert(arguments.end(), {"--to", dest});
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProcessResult result = run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, printedTable(*expected.Value, options));
        // The notice goes to the error stream, which leaves the standard output holding the roll
        // table alone.
        EXPECT_EQ(result.err, "ondara: Data file " + dest + " created successfully\n");
        EXPECT_EQ(readFile(dest), readFile(expectedDest));
    }
}

TEST_F(ContinuousCommand, KeepLatestIsPassedOn)
{
    // Two contracts of 300 quotes with 50 shared, spliced to more than 500 days.
    TempDir out;
    for (int k = 0; k < 2; ++k) {
        std::string text;
        // The files cover t from 0 to 299 and from 250 to 549. A year is 12 months of 30 steps, of
        // which the last two are skipped so that no day passes 28 and every date exists. Of the
        // 550 steps 36 are skipped, leaving 514 different days, just over the 500 that
        // --keep-latest keeps. For example t = 250 is 09/11/01.
        for (int t = 250 * k; t < 250 * k + 300; ++t) {
            // Calendar days from 01/01/2001 on, every day a quote; prices 10 to 16.
            const int year = 2001 + t / 360;
            const int month = 1 + (t % 360) / 30;
            const int day = 1 + t % 30 % 28;
            if (t % 30 >= 28)
                continue;
            char line[96];
            // The close depends on t alone, so both contracts have the same price on a day they
            // share and there is no gap between them at the roll.
            std::snprintf(line, sizeof line, "%02d/%02d/%02d, 11, 12, 10, %d, 100, 100\r\n", month,
                          day, year % 100, 10 + t % 7);
            text += line;
        }
        std::ofstream(out.path() / ("Long_" + std::to_string(k + 1) + ".Txt"), std::ios::binary)
            << text;
    }
    const std::vector<std::string> sources = {(out.path() / "Long_1.Txt").string(),
                                              (out.path() / "Long_2.Txt").string()};
    for (const bool keep : {false, true}) {
        const std::string dest = (out.path() / (keep ? "Kept.Txt" : "All.Txt")).string();
        std::vector<std::string> arguments = sources;
        arguments.insert(arguments.end(), {"--to", dest});
        if (keep)
            arguments.push_back("--keep-latest");
        const ProcessResult result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string written = readFile(dest);
        // Each quote is one line, so counting line feeds counts the quotes.
        const auto count = std::count(written.begin(), written.end(), '\n');
        if (keep) {
            EXPECT_EQ(count, 500);
        } else {
            EXPECT_GT(count, 500);
        }
    }
}

TEST_F(ContinuousCommand, BadInputExitsOneAndWritesNothing)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> files;
        std::string message;
    };
    // These are well-formed commands whose files cannot be spliced, hence status 1 and not 2.
    // Where a single file is at fault, the message has to name it.
    const Case cases[] = {
        {"one file", {"Carry_1.Txt"}, "at least two source files"},
        {"two markets", {"MarketX.Txt", "MarketY.Txt"}, "has no quote on 06/18/21"},
        {"no overlap", {"Gap_1.Txt", "Gap_2.Txt"}, "ends on 06/18/21 and"},
        {"negative prices", {"Low_1.Txt", "Low_2.Txt"}, "Choose ratio adjustment"},
        {"not a quote file", {"Prose.Txt", "Carry_2.Txt"}, "Prose.Txt"},
        {"a missing file", {"Carry_1.Txt", "Missing.Txt"}, "Missing.Txt"},
    };
    TempDir out;
    const fs::path dest = out.path() / "Spliced.Txt";
    // The destination exists beforehand, so a run that empties or replaces it before finding the
    // error is caught. All cases share it, and each must leave the old text for the next.
    std::ofstream(dest) << "old";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        std::vector<std::string> arguments;
        for (const std::string& name : c.files)
            arguments.push_back(file(name));
        arguments.insert(arguments.end(), {"--to", dest.string()});
        const ProcessResult result = run(arguments);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readFile(dest), "old");
    }
    // The old file is still the only entry, so no temporary file was left beside it by any of the
    // runs.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
}

TEST_F(ContinuousCommand, RefusesBadUsageWithStatusTwo)
{
    TempDir out;
    const std::string dest = (out.path() / "Out.Txt").string();
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        std::string message;
    };
    // Several cases name a single contract, which would itself be bad input with status 1. That
    // they end with 2 shows that the options are checked before the files are counted. The output
    // over a source is spelled by way of another folder, so comparing the two paths as text would
    // not find it.
    const Case cases[] = {
        {"no files", {"--to", dest}, "continuous needs the quote files of the contracts"},
        {"no destination", {file("Carry_1.Txt"), file("Carry_2.Txt")}, "needs --to OUT.Txt"},
        {"the output over a source",
         {file("Carry_1.Txt"), file("Carry_2.Txt"), "--to",
          (s_folder->path() / "expected" / ".." / "Carry_2.Txt").string()},
         "--to would replace the quote file"},
        {"an unknown rule", {file("Carry_1.Txt"), "--to", dest, "--roll", "weekly"},
         "--roll takes days:N, volume or interest, not 'weekly'"},
        {"days that are no number", {file("Carry_1.Txt"), "--to", dest, "--roll=days:-1"},
         "not 'days:-1'"},
        {"an unknown adjustment", {file("Carry_1.Txt"), "--to", dest, "--adjust", "log"},
         "--adjust takes difference, ratio or none, not 'log'"},
        {"a value for the switch", {file("Carry_1.Txt"), "--to", dest, "--keep-latest=yes"},
         "unknown option '--keep-latest=yes'"},
        {"a destination without a value", {file("Carry_1.Txt"), "--to"}, "--to needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Try 'ondara --help'"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fs::exists(dest));
    }
    const ProcessResult help = runProcess(Ondara, {"--help"});
    EXPECT_NE(help.out.find("ondara continuous FILE... --to OUT.Txt"), std::string::npos);
    EXPECT_NE(help.out.find("--roll days:N|volume|interest"), std::string::npos);
}
