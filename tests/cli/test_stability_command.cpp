// `ondara stability` as a user runs it: the summary and the regime printed, the CSV and the
// chart written, the whole file on request, and the exit statuses of bad input (1, leaving no
// output behind) and bad usage (2).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

const std::string Ondara = ONDARA_EXECUTABLE;
const std::string Sp500 = std::string(ONDARA_SHIPPED_DATA) + "/SP500.Txt";

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search resumes one character further on, so overlapping matches count: \"aa\" is found
    // twice in \"aaa\". For line ends, which cannot overlap, the result is the number of lines.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A quote file of `count` weekday records from 01/02/02 on with a 20-day swing.
std::string quoteFile(int count)
{
    std::string text;
    int day = 2;
    for (int i = 0; i < count; ++i, ++day) {
        // Steps over two of every seven day numbers: 2, 3, 4, then 7 to 11, then 14.
        if (day % 7 == 5)
            day += 2;
        char line[128];
        // Rises from 100 to 110 over ten records and falls back over the next ten: i = 9 gives
        // 109, 10 gives 110, 13 gives 107 and 20 gives 100 again. The value stays between the 90
        // and 120 written on the same line.
        const int close = 100 + (i % 20 < 10 ? i % 20 : 20 - i % 20);
        // Months are counted as 28 days, so the day of the month is valid in all of them: day
        // number 29 becomes 02/01/02. `count` may be at most 239, whose day number 336 is
        // 12/28/02; the next record would fall in month 13.
        std::snprintf(line, sizeof line, "%02d/%02d/02, 100, 120, 90, %d, 1000, 2000\r\n",
                      1 + (day - 1) / 28, 1 + (day - 1) % 28, close);
        text += line;
    }
    return text;
}

} // namespace

TEST(StabilityCommand, PrintsTheSummaryAndTheRegimeAndWritesItsOutputs)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> options;
        const char* firstLine;
        std::size_t csvRows;
    };
    // The rows expected are quotes - window + 1, one for each day a window can end on: 500 - 250 +
    // 1 = 251 and 500 - 400 + 1 = 101. The whole file gives 520 - 260 + 1 = 261 with the default
    // half, and 520 - 500 + 1 = 21.
    const Case cases[] = {
        {"the working range, half of it a window",
         {},
         "Cycle scan of a window of 250 quotes ending at every day from 12/27/01 to "
         "12/24/02 (251 windows over 500 quotes)",
         251},
        {"a window given", {"--window", "400"}, "Cycle scan of a window of 400 quotes", 101},
        {"the whole file", {"--whole-file"}, "Cycle scan of a window of 260 quotes", 261},
        {"the whole file, a window given",
         {"--whole-file", "--window=500"},
         "Cycle scan of a window of 500 quotes",
         21},
    };
    for (const Case& c : cases) {
        // The options are the same for both names, so the extension alone has to select the
        // picture's format.
        for (const char* chart : {"map.png", "map.svg"}) {
            SCOPED_TRACE(std::string(c.sentence) + ", " + chart);
            // A new folder for each run, so that the checks below cannot be met by files from the
            // run before.
            TempDir out;
            std::vector<std::string> arguments = {"stability", Sp500};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.insert(arguments.end(), {"--csv", (out.path() / "map.csv").string(),
                                               "--chart", (out.path() / chart).string()});
            const ProcessResult run = runProcess(Ondara, arguments);
            // Ends the whole test, remaining cases included, since the output and files examined
            // below need a successful run.
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out.rfind(c.firstLine, 0), 0u) << run.out;
            EXPECT_NE(run.out.find("\nStable:"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("\nSignificant only some of the time:"), std::string::npos);
            EXPECT_NE(run.out.find("\nRegime of "), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("\nVerdict: "), std::string::npos) << run.out;
            // Only the 500-quote load tells that the file holds more.
            const bool whole =
                std::find(c.options.begin(), c.options.end(), "--whole-file") != c.options.end();
            // Compares two truths, so it checks both directions: the notice must be absent with
            // --whole-file and present without it. A window of 500 makes no difference to that.
            EXPECT_EQ(run.err.find("The first 500 were loaded") == std::string::npos, whole)
                << run.err;

            const std::string csv = readFile(out.path() / "map.csv");
            EXPECT_EQ(csv.rfind("End Day,Date,Ridge Period,", 0), 0u);
            // One line more than the windows, for the header: 252 line ends for 251 rows. The last
            // row must end in a line break too.
            EXPECT_EQ(countOf(csv, "\r\n"), c.csvRows + 1);
            const std::string picture = readFile(out.path() / chart);
            // A PNG is known by its eight-byte signature at the very start, an SVG by its root
            // element, which may follow a prologue and so is searched for anywhere.
            if (std::string(chart).ends_with(".png"))
                EXPECT_EQ(picture.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
            else
                EXPECT_NE(picture.find("<svg"), std::string::npos);
        }
    }
}

TEST(StabilityCommand, BadInputExitsWithOneAndLeavesNothingBehind)
{
    TempDir folder;
    // 80 quotes are below the minimum of 100, while 150 allow windows from 100 to 150; the cases
    // use 99 and 151, the nearest lengths outside that.
    const std::string short80 = folder.write("Short.Txt", quoteFile(80));
    const std::string enough = folder.write("Enough.Txt", quoteFile(150));
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"a missing quote file", {folder.path().string() + "/None.Txt"}, "File not found"},
        {"a window below 100 quotes",
         {enough, "--window", "99"},
         "The window must hold at least 100 quotes; 99 is too short."},
        {"a window longer than the range",
         {enough, "--window", "151"},
         "The window of 151 quotes is longer than the 150 quotes of the range."},
        {"a range too short for any window",
         {short80},
         "The stability map needs at least 100 quotes; the range holds 80."},
        {"an output in a folder that does not exist",
         {enough, "--csv", folder.path().string() + "/no/map.csv"},
         "Path not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        TempDir out;
        std::vector<std::string> arguments = {"stability"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The outputs go to `out`, apart from the quote files in `folder`, so that the check for
        // an empty folder sees only what the run made. The case with its own --csv keeps it but
        // still gets a chart here, which must not remain when the CSV fails.
        arguments.insert(arguments.end(), {"--chart", (out.path() / "map.png").string()});
        if (std::find(arguments.begin(), arguments.end(), "--csv") == arguments.end())
            arguments.insert(arguments.end(), {"--csv", (out.path() / "map.csv").string()});
        const ProcessResult run = runProcess(Ondara, arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.rfind("ondara: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(fs::is_empty(out.path())) << "a failed run left an output behind";
    }
}

TEST(StabilityCommand, BadUsageExitsWithTwo)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        const char* message;
    };
    // The relative names and the CSV aimed at the shipped sample rely on the refusal coming before
    // anything is written; otherwise a run would leave files in the working directory or overwrite
    // the sample.
    const Case cases[] = {
        {"no quote file", {"stability"}, "stability needs a quote file"},
        {"two quote files", {"stability", Sp500, Sp500}, "more than one quote file"},
        {"an unknown option", {"stability", Sp500, "--period", "20"}, "unknown option '--period'"},
        {"a window that is no number",
         {"stability", Sp500, "--window", "half"},
         "--window takes a number of quotes, not 'half'"},
        {"a window of no quotes", {"stability", Sp500, "--window", "0"}, "not '0'"},
        {"a negative window", {"stability", Sp500, "--window=-5"}, "not '-5'"},
        {"a window without its value", {"stability", Sp500, "--window"}, "--window needs a value"},
        {"a value for the whole-file switch",
         {"stability", Sp500, "--whole-file=yes"},
         "unknown option '--whole-file=yes'"},
        {"a chart of another kind", {"stability", Sp500, "--chart", "map.jpg"}, ".png or .svg"},
        {"the CSV over the quote file",
         {"stability", Sp500, "--csv", Sp500},
         "--csv would replace the file of FILE"},
        {"the chart over the CSV",
         {"stability", Sp500, "--csv", "m.svg", "--chart", "m.svg"},
         "--chart would replace the file of --csv"},
        {"a single-dash option", {"stability", Sp500, "-w", "200"}, "unknown option '-w'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const ProcessResult run = runProcess(Ondara, c.arguments);
        // Status 2 sets a wrong command line apart from the status 1 of bad input in the test
        // above, and only here is the hint to --help expected.
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'ondara --help'"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}
