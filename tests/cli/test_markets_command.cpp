// `ondara markets` as a user runs it on the generated folder: the table and the summary the
// scanner's core gives, the CSV all or nothing, the progress line only on a terminal, and the
// exit statuses (0 some file scanned, 1 none, 2 bad usage).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "markets/basMarkets.h"
#include "model/basProfiles.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

const std::string Ondara = ONDARA_EXECUTABLE;
// The macro is wrapped in std::string before the `+`, because two plain C strings cannot be joined
// that way.
const std::string Generator = std::string(ONDARA_TEST_DATA) + "/markets/make_markets.py";

// The program with a home of its own, so that no settings file of the machine is read: the
// settings are the defaults.
class MarketsCommand : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the tests share one generated folder: a
    // test must not add, change or remove files in it and puts its own output in a TempDir of its
    // own. ASSERT_EQ leaves only this function, which has to return void for it.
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
        // The pointers keep their old values after this, so folder(), file() and environment() may
        // not be called again until SetUpTestSuite has assigned new ones.
        delete s_folder;
        delete s_home;
    }
    static std::vector<std::string> environment()
    {
        // HOME alone would not do: where the machine sets the XDG variables, they take precedence
        // over the folders derived from HOME.
        return environmentWith({{"HOME", s_home->path().string()},
                                {"XDG_CONFIG_HOME", (s_home->path() / "config").string()},
                                {"XDG_DATA_HOME", (s_home->path() / "data").string()}});
    }
    static ProcessResult run(std::vector<std::string> arguments)
    {
        // The vector is taken by value, so putting the subcommand in front leaves the caller's
        // list as it was; run({folder()}) starts `ondara markets <folder>`.
        arguments.insert(arguments.begin(), "markets");
        return runProcess(Ondara, arguments, environment());
    }
    static std::string folder() { return s_folder->path().string(); }
    // Only joins the path and does not look for the file, so a test can also name one that is not
    // there, as with Vanished.Txt.
    static std::string file(const std::string& name) { return (s_folder->path() / name).string(); }
    // What the core gives for the same files with the default settings: the printed table and
    // summary.
    static MarketScan scanOf(const std::vector<std::string>& paths, bool wholeFile = false)
    {
        // Has to match what the program uses without a settings file, since the tests compare its
        // output with this scan character by character. The default length is kept as text, hence
        // the stoi; fields not set here keep the values MarketSettings starts with.
        MarketSettings settings;
        settings.WholeFile = wholeFile;
        settings.MovingAverageLength = std::stoi(DefaultMovingAverageIndex);
        settings.CurrencyFormat = DefaultCurrencyFormat;
        return ScanMarkets(paths, settings);
    }
    static std::string printed(const MarketScan& scan)
    {
        // The table comes first and the summary follows with no separator added here; the last
        // line gets its newline too, because the result is compared with the whole of standard
        // output.
        std::string text;
        for (const std::string& line : marketTableLines(scan.Rows))
            text += line + "\n";
        for (const std::string& line : marketSummaryLines(scan))
            text += line + "\n";
        return text;
    }
    static TempDir* s_home;
    static TempDir* s_folder;
};
TempDir* MarketsCommand::s_home = nullptr;
TempDir* MarketsCommand::s_folder = nullptr;

} // namespace

// The expected text and CSV come from the core's own functions, so this checks that the command
// passes on the right files and settings, not that the figures themselves are right.
TEST_F(MarketsCommand, PrintsTheTableTheCoreGivesAndWritesItsCsv)
{
    std::vector<std::string> paths = marketFiles(folder()).Value;
    // Stops the test if the folder was not listed in full, since an empty list would make the
    // comparisons below meaningless. The progress test counts on the same 40 files.
    ASSERT_EQ(paths.size(), 40u);
    // Appended last because the command lines below also name the folder first and this file
    // second. A missing file among good ones still leaves the exit status at 0.
    paths.push_back(file("Vanished.Txt"));
    const MarketScan scan = scanOf(paths);
    TempDir out;
    const std::string csv = (out.path() / "markets.csv").string();
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
    };
    // Both cases are held to the same expected output, so the number of workers may not change the
    // order or content of the rows. The second also puts an option before the folder and joins
    // --csv to its value.
    const Case cases[] = {
        {"all cores", {folder(), file("Vanished.Txt"), "--csv", csv}},
        {"one core", {"--jobs", "1", folder(), file("Vanished.Txt"), "--csv=" + csv}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Without this the second case could pass on the file the first one wrote. Removing a file
        // that does not exist is no error, so the first round is fine.
        fs::remove(csv);
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, printed(scan));
        // Not a terminal: no progress line, nor anything else.
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(readFile(csv), marketCsv(scan));
    }
    const std::string firstLine = printed(scan).substr(0, printed(scan).find('\n'));
    // Looks at the expected text itself, so that two empty outputs cannot count as agreement.
    // rfind with position 0 matches only at the start of the string.
    EXPECT_EQ(firstLine.rfind("File ", 0), 0u);
}

TEST_F(MarketsCommand, ReadsTheWholeFilesOnRequestAndFilesNamedOneByOne)
{
    const std::vector<std::string> paths = {file("Long.Txt"), file("Cycle33_01.Txt")};
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        std::vector<std::string> arguments = paths;
        if (whole)
            arguments.push_back("--whole-file");
        const ProcessResult result = run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, printed(scanOf(paths, whole)));
        // Equality with scanOf would also hold if the switch had no effect on either side; the 800
        // with it and the 500 without it show that it does. The spaces around the number keep a
        // longer one, such as 1500, from matching.
        EXPECT_NE(result.out.find(whole ? "  800  " : "  500  "), std::string::npos);
    }
}

TEST_F(MarketsCommand, ShowsProgressOnlyOnATerminal)
{
    // `script` gives the program a terminal on every standard stream.
    if (!fs::exists("/usr/bin/script"))
        GTEST_SKIP() << "no /usr/bin/script to give the program a terminal";
    // `script` takes the command as one string for a shell, so the paths are quoted; neither may
    // contain a single quote.
    std::string command = "'" + Ondara + "' markets '" + folder() + "' --jobs 2";
    // With -e `script` returns the command's exit status instead of its own, -q leaves out its
    // start and end messages, and the recording goes to /dev/null.
    const ProcessResult result =
        runProcess("/usr/bin/script", {"-qec", command, "/dev/null"}, environment());
    EXPECT_EQ(result.status, 0) << result.err;
    // Searched in standard output, where `script` copies what the terminal receives. Overwritten
    // progress text stays in that stream, so the first count can be found as well as the last; the
    // colon before the number keeps 11 or 21 from passing for 1.
    EXPECT_NE(result.out.find("Scanning quote files: 40 of 40"), std::string::npos);
    EXPECT_NE(result.out.find("Scanning quote files: 1 of 40"), std::string::npos);
}

TEST_F(MarketsCommand, ExitsOneWhenNoFileCouldBeScannedAndLeavesNoCsvBehind)
{
    TempDir out;
    const std::string csv = (out.path() / "bad.csv").string();
    const ProcessResult none =
        run({file("Empty.Txt"), file("Binary.Txt"), file("Vanished.Txt"), "--csv", csv});
    EXPECT_EQ(none.status, 1) << none.err;
    // The rows still say why.
    EXPECT_NE(none.out.find("Empty.Txt"), std::string::npos);
    EXPECT_NE(none.out.find("File not found: Vanished.Txt"), std::string::npos);
    // The failed rows are printed but do not make a CSV: with no file scanned, not even an empty
    // one may appear.
    EXPECT_FALSE(fs::exists(csv));

    // An empty folder, and a CSV that cannot be written: nothing is left at its name.
    TempDir empty;
    const ProcessResult nothing = run({empty.path().string()});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "ondara: Cannot find daily quote text files.\n");
    // The parent folder is never created, so the CSV cannot be opened for writing, and the error
    // has to name the path.
    const std::string nowhere = (out.path() / "missing" / "m.csv").string();
    const ProcessResult unwritten = run({file("Cycle20_01.Txt"), "--csv", nowhere});
    EXPECT_EQ(unwritten.status, 1);
    EXPECT_NE(unwritten.err.find(nowhere), std::string::npos) << unwritten.err;
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(MarketsCommand, RefusesBadUsageWithStatusTwo)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message is looked for as a part of the error text, so a case may give only the piece
    // that tells it apart.
    const Case cases[] = {
        {"no folder or file", {}, "markets needs a folder or a quote file"},
        {"no workers", {folder(), "--jobs", "0"}, "--jobs takes a number of workers, not '0'"},
        {"workers that are no number", {folder(), "--jobs=x"}, "not 'x'"},
        {"workers without a value", {folder(), "--jobs"}, "--jobs needs a value"},
        {"a value for the whole-file switch",
         {folder(), "--whole-file=yes"},
         "unknown option '--whole-file=yes'"},
        {"the CSV over a quote file scanned",
         {folder(), "--csv", file("Walk_01.Txt")},
         "--csv would replace the quote file"},
        {"the CSV over one of many files, which are looked up on the cores",
         {folder(), folder(), "--csv", file("Walk_07.Txt")},
         "--csv would replace the quote file " + file("Walk_07.Txt")},
        {"a single-dash option", {folder(), "-j", "2"}, "unknown option '-j'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Try 'ondara --help'"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // Started directly, because run() would put `markets` in front of --help.
    const ProcessResult help = runProcess(Ondara, {"--help"});
    EXPECT_NE(help.out.find("ondara markets FOLDER|FILE..."), std::string::npos);
    EXPECT_NE(help.out.find("--jobs N"), std::string::npos);
}

// The file commands need nothing of the window's part: a copy of the executable alone scans the
// folder as the program does, and for anything else says which part is missing.
TEST_F(MarketsCommand, RunsWithoutTheWindowsPartWhichTheRestNeeds)
{
    TempDir copy;
    const fs::path program = copy.path() / "ondara";
    // Only the executable is copied; the absence of ondara-window.so beside it is what the cases
    // below depend on.
    fs::copy_file(Ondara, program);

    const ProcessResult scanned = runProcess(program.string(), {"markets", folder()}, environment());
    EXPECT_EQ(scanned.status, 0) << scanned.err;
    EXPECT_EQ(scanned.out, run({folder()}).out);

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    // Even bad usage ends with status 1 here, not 2, because the missing part is reported instead
    // of the unknown option.
    const Case cases[] = {
        {"the window", {}},
        {"an analysis", {"analyse", file("Cycle20_01.Txt")}},
        {"bad usage", {"--no-such-option"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult refused = runProcess(program.string(), c.arguments, environment());
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        // Beside the program, or where an installation keeps it.
        const std::string told = "ondara: the program's window part is missing: " +
                                 (copy.path() / "ondara-window.so").string() + " (or ";
        // The second path depends on the installation, so the message is checked by its beginning,
        // up to the opening bracket, and by its end.
        EXPECT_EQ(refused.err.substr(0, told.size()), told);
        EXPECT_TRUE(refused.err.ends_with("/ondara/ondara-window.so)\n")) << refused.err;
    }
}
