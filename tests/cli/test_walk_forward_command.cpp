// `ondara test`: the walk-forward test of a quote file from a shell, its report and regime lines,
// its two outputs written all or none, and the exit statuses of bad usage and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// A std::string rather than the bare macro, so that Shipped + "/Gold.Txt" joins the two. The tests
// add the slash themselves.
const std::string Shipped = ONDARA_SHIPPED_DATA;

// Splits at '\n' alone, so a carriage return stays on its line. A final newline adds no empty
// line, and an empty text gives no lines at all.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

bool hasLine(const std::string& text, const std::string& start)
{
    // rfind from position 0 can match at the line's start only, which makes it a prefix test. The
    // first line that passes ends the search, so the order of the lines is not checked.
    for (const std::string& line : lines(text))
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

TEST(TestCommand, PrintsTheReportAndTheRegimeAndWritesTheCsvAndTheChart)
{
    struct Case {
        std::vector<std::string> options;
        const char* heading;
        const char* chart;
    };
    // The last origin is the 500th quote less the horizon: 500 - 25 = 475 and 500 - 10 = 490. The
    // third case gives no --horizon and still expects 25, and its upper-case .PNG must be taken as
    // a chart name too.
    const Case cases[] = {
        {{"--method", "automate3", "--horizon", "25"},
         "Walk-forward test of Automate Three Cycles, 25 days ahead: origins day 100 to 475 of "
         "500 quotes",
         "chart.png"},
        {{"--method=scan", "--horizon=10"},
         "Walk-forward test of Cycle Scan, 10 days ahead: origins day 100 to 490 of 500 quotes",
         "chart.svg"},
        {{"--method", "automate1"},
         "Walk-forward test of Automate One Cycle, 25 days ahead: origins day 100 to 475 of 500 "
         "quotes",
         "chart.PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // Made anew for each case, so that a file left by an earlier run cannot pass for this
        // run's output.
        const TempDir folder;
        const fs::path csv = folder.path() / "test.csv";
        const fs::path chart = folder.path() / c.chart;
        std::vector<std::string> arguments = {"test", Shipped + "/SP500.Txt"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"--csv", csv.string(), "--chart", chart.string()});
        const ProcessResult run = ondara(arguments);
        // A failed run ends the test here, since the checks below read the two files that a good
        // run writes.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(hasLine(run.out, c.heading)) << run.out;
        EXPECT_TRUE(hasLine(run.out, "Composite in price units against the closes:"));
        EXPECT_TRUE(hasLine(run.out, "Forecast estimate against the moving average:"));
        EXPECT_TRUE(hasLine(run.out, "Verdict: ")) << run.out;
        // 500 quotes give 499 returns, one for each pair of neighbouring days.
        EXPECT_TRUE(hasLine(run.out, "Regime of 499 daily log returns")) << run.out;
        // The file's own notice of its first 500 quotes goes to standard error, as analyse's.
        EXPECT_NE(run.err.find("The first 500 were loaded"), std::string::npos);

        const std::vector<std::string> rows = lines(readFile(csv));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].rfind("Origin,Date,Fitted,Composite at +", 0), 0u);
        // Row 0 is the header and its first column the origin, so the first data row has to begin
        // with day 100.
        EXPECT_EQ(rows[1].rfind("100,", 0), 0u);
        // This heading is looked for in the whole file, so its place among the rows is left open.
        EXPECT_TRUE(hasLine(readFile(csv), "Composite,Close,"));
        const std::string picture = readFile(chart);
        // The comparison is case-sensitive, so both chart.png and chart.PNG go to the branch that
        // compares the eight bytes of the PNG signature.
        if (fs::path(c.chart).extension() == ".svg")
            EXPECT_NE(picture.find("<svg"), std::string::npos);
        else
            EXPECT_EQ(picture.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    }
}

TEST(TestCommand, TheWholeFileTestsEveryRecordPastTheWorkingRange)
{
    const ProcessResult run =
        ondara({"test", Shipped + "/SP500.Txt", "--method", "automate2", "--whole-file"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The heading of a run limited to 500 quotes must be absent, while the next check pins just
    // the part that does not depend on the file's length. Without this first check a run that
    // ignored --whole-file would pass the second, as its heading starts the same way.
    EXPECT_FALSE(hasLine(run.out, "Walk-forward test of Automate Two Cycles, 25 days ahead: "
                                  "origins day 100 to 475 of 500 quotes"));
    EXPECT_TRUE(hasLine(run.out, "Walk-forward test of Automate Two Cycles, 25 days ahead: "
                                 "origins day 100 to "))
        << run.out;
    // The notice belongs to the cut at 500 quotes, so with the whole file loaded it must be
    // missing.
    EXPECT_EQ(run.err.find("The first 500 were loaded"), std::string::npos) << run.err;
}

TEST(TestCommand, BadUsageExitsWithTwo)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::string gold = Shipped + "/Gold.Txt";
    // With neither file nor method the missing file is named first. The message about two files
    // stops at the opening quote mark, since the path after it depends on where the data lies. In
    // the last case --csv names the quote file itself, which the run would overwrite.
    const Case cases[] = {
        {{"test"}, "ondara: test needs a quote file"},
        {{"test", gold}, "ondara: test needs --method automate1, automate2, automate3 or scan"},
        {{"test", gold, "--method", "automate4"},
         "ondara: --method takes automate1, automate2, automate3 or scan, not 'automate4'"},
        {{"test", gold, "--method", "scan", "--horizon", "7"},
         "ondara: --horizon takes 5, 10 or 25, not '7'"},
        {{"test", gold, "--method", "scan", "--horizon"}, "ondara: --horizon needs a value"},
        {{"test", gold, "--method", "scan", "--window", "3"}, "ondara: unknown option '--window'"},
        {{"test", gold, "--method", "scan", "--whole-file=yes"},
         "ondara: unknown option '--whole-file=yes'"},
        {{"test", gold, gold, "--method", "scan"}, "ondara: more than one quote file: '"},
        {{"test", gold, "--method", "scan", "--chart", "out.gif"},
         "ondara: --chart takes a file name ending in .png or .svg"},
        {{"test", gold, "--method", "scan", "--csv", gold},
         "ondara: --csv would replace the file of FILE"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = ondara(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        // A match at position 0 means that nothing else reached standard error before the message.
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Try 'ondara --help' for more information."), std::string::npos);
    }
}

// A range too short for the first origin and the horizon, and a file that is not there: exit
// status 1 with the message, and neither output written.
TEST(TestCommand, BadInputExitsWithOneAndWritesNothing)
{
    const TempDir folder;
    std::string shortFile;
    const std::vector<std::string> gold = lines(readFile(Shipped + "/Gold.Txt"));
    // The loop needs a Gold.Txt of at least 120 lines and puts back the newline that lines() took
    // off. 120 quotes are five short of the first origin at day 100 plus the 25 days of the
    // default horizon.
    for (std::size_t i = 0; i < 120; ++i)
        shortFile += gold[i] + "\n";
    const std::string quotes = folder.write("Short.Txt", shortFile);
    struct Case {
        std::string file;
        std::string message;
    };
    // For the missing file just the program's prefix is expected, which leaves the wording of that
    // message open.
    const Case cases[] = {
        {quotes,
         "ondara: The walk-forward test needs at least 125 quotes: the first origin is day 100 "
         "and the horizon 25 days, but the range holds 120."},
        {(folder.path() / "Missing.Txt").string(), "ondara: "},
    };
    for (const Case& c : cases) {
        // Both cases use the same two names in one folder, which works because neither run may
        // create them.
        const fs::path csv = folder.path() / "out.csv";
        const fs::path chart = folder.path() / "out.png";
        const ProcessResult run = ondara({"test", c.file, "--method", "automate3", "--csv",
                                          csv.string(), "--chart", chart.string()});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        // The failure must come before any line of the report is printed.
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(fs::exists(csv));
        EXPECT_FALSE(fs::exists(chart));
    }
}

} // namespace
