// The command line as a user runs it from a shell: `ondara --help`, `--version` and `analyse`
// with each of its options on the shipped sample files, the exit statuses of bad input and bad
// usage, no output left behind by a failed run, and a run without any display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// The build passes in the paths of the executable and the shipped samples as string macros. The
// samples are read where they lie, so a test writes its outputs to a folder of its own and never
// next to them.
const std::string Ondara = ONDARA_EXECUTABLE;
const std::string Shipped = ONDARA_SHIPPED_DATA;

// Splits at each line feed and drops a carriage return before it, so files with either line ending
// compare alike. A final line feed adds no empty entry, while a last line without one still
// counts: "a\r\nb" and "a\nb\n" both give a and b. Empty text gives an empty vector, on which
// front() must not be called.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result.push_back(line);
        // At the last line without a line feed, end is the text's size, so start passes it and the
        // loop ends.
        start = end + 1;
    }
    return result;
}

// The first field of every line of a table after its header.
std::vector<std::string> firstColumn(const std::string& table)
{
    // Starting at row 1 skips the header, and a table with no rows gives an empty column. A row
    // without a comma is taken whole, because substr accepts npos as its length.
    std::vector<std::string> column;
    const std::vector<std::string> rows = lines(table);
    for (std::size_t i = 1; i < rows.size(); ++i)
        column.push_back(rows[i].substr(0, rows[i].find(',')));
    return column;
}

// The environment of a machine without any display: no X server, no Wayland compositor and no
// platform named for the toolkit.
std::vector<std::string> withoutDisplay(const std::map<std::string, std::string>& set = {})
{
    // The window test passes DISPLAY or QT_QPA_PLATFORM in `set` although both are also on this
    // list of names to take out. Those cases mean what they say only while a value that is set
    // wins over the removal.
    return environmentWith(set, {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE"});
}

// The names in a folder, sorted.
std::vector<std::string> listing(const fs::path& folder)
{
    // A directory iterator promises no order, so the names are sorted to let two listings be
    // compared with ==. Subfolders are named but not entered.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every name in a folder that something created, wrote, renamed or removed while the watch
// was on, as the kernel recorded it.
class FolderWatch {
public:
    // The kernel queues events from this moment on, so the object has to exist before the run it
    // observes. Opening and reading are not in the mask, which lets the test and the program read
    // files in the folder without adding names. The descriptor is non-blocking because touched()
    // reads until the queue is empty and would otherwise wait there for another event.
    explicit FolderWatch(const fs::path& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, folder.c_str(),
                            IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~FolderWatch() { ::close(m_fd); }
    // The destructor closes the descriptor, so a copy would close it a second time, by when the
    // number may belong to another file.
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // A descriptor below zero means that the kernel gave no inotify instance. A test has to assert
    // this first, since a watch that never started reports no names and would look like a run that
    // touched nothing.
    bool watching() const { return m_fd >= 0; }

    std::vector<std::string> touched() const
    {
        // Reading takes the events off the queue, so a second call returns only what happened
        // since the first. A name appears once for each event and not once for each file:
        // creating, writing and closing one file lists it several times.
        std::vector<std::string> names;
        // The kernel writes inotify_event records straight into this buffer, and the cast below
        // needs them aligned as that type.
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            // One read returns as many whole events as fit. An empty queue gives -1 on the
            // non-blocking descriptor, which is the normal way out of the loop.
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events on the watched folder itself carry no name and have a length of 0. For
                // the others the name is padded with null bytes, and building the string from a C
                // string stops at the first of them.
                if (event->len > 0)
                    names.emplace_back(event->name);
                // Records vary in size: the fixed header is followed by len bytes of name and
                // padding. Stepping by sizeof alone would land inside a name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_fd;
};

// Identifies a file beyond its bytes: a new file renamed over an old one can hold the same text
// but has another inode. stat follows symbolic links, so a link gives the inode of its target. A
// path that cannot be read gives 0.
ino_t inode(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

bool isPng(const std::string& bytes)
{
    // The eight bytes are the signature that opens a PNG file. Requiring more than eight refuses a
    // file that stops right after it. The image itself is not decoded.
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// A quote file of `count` weekday records from 01/02/02 on, closing at 99, 100 and 101 in
// turn, or always at 100.
std::string quoteFile(int count, bool flat = false)
{
    std::string text;
    // Day 1 stands for Tuesday 01/01/02, so remainder 5 is a Saturday and adding 2 lands on
    // Monday. The days run 2, 3, 4, 7, 8 and so on, which leaves 01/05/02 and 01/06/02 without a
    // quote.
    int day = 2;
    for (int i = 0; i < count; ++i, ++day) {
        if (day % 7 == 5)
            day += 2; // over the weekend
        char line[128];
        // Months are counted as 28 days each, so every date exists and the dates rise without
        // repeats. Day 28 is 01/28/02 and day 29 is 02/01/02. With 30 records the last is day 43,
        // giving month 1 + 42 / 28 = 2 and day 1 + 42 % 28 = 15, or 02/15/02. The closes of 99 to
        // 101 stay between the low of 98 and the high of 102.
        std::snprintf(line, sizeof line, "%02d/%02d/02, 100, 102, 98, %d, 1000, 2000\r\n",
                      1 + (day - 1) / 28, 1 + (day - 1) % 28, flat ? 100 : 99 + i % 3);
        text += line;
    }
    return text;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutAWindow)
{
    const ProcessResult help = ondara({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start of the text, so this is a test for a
    // prefix. The same form is used throughout the file for lines whose beginning is fixed and
    // whose figures are not.
    EXPECT_EQ(help.out.rfind("Usage: ondara", 0), 0u) << help.out;
    for (const char* option : {"--params", "--automate", "--from", "--to", "--chart", "--forecast",
                               "--data", "--correlation", "--regime"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    // -h is --help, and neither needs a display.
    const ProcessResult shortHelp = runProcess(Ondara, {"-h"}, withoutDisplay());
    EXPECT_EQ(shortHelp.status, 0) << shortHelp.err;
    EXPECT_EQ(shortHelp.out, help.out);
    EXPECT_EQ(shortHelp.err, "");

    const ProcessResult version = ondara({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "ondara " ONDARA_TEST_VERSION "\n");
}

TEST(CommandLine, TheVersionIsTheOneTheAboutWindowAndThePackagesName)
{
    // The About window shows "Version 2.0.b"; the command line names the same version.
    EXPECT_EQ(ondara({"--version"}).out, "ondara 2.0.b\n");
    // The package and the AppStream data write it so that the release 2.0 sorts above it.
    const std::string package = ONDARA_TEST_PACKAGE_VERSION;
    // In Debian and RPM version order a tilde sorts before the end of the string, so 2.0~b ranks
    // below 2.0, while 2.0.b would rank above it.
    EXPECT_EQ(package, "2.0~b");
    const std::string metainfo = readFile(ONDARA_TEST_METAINFO);
    EXPECT_NE(metainfo.find("<release version=\"" + package + "\""), std::string::npos) << metainfo;
}

TEST(CommandLine, AnalyseWritesTheThreeOutputsAndPrintsTheCorrelation)
{
    TempDir out;
    // The space in the name checks that a path reaches the program as one argument and is used
    // whole.
    const fs::path chart = out.path() / "sp500 chart.png";
    const fs::path forecast = out.path() / "forecast.csv";
    const fs::path data = out.path() / "data.csv";
    const ProcessResult run =
        ondara({"analyse", Shipped + "/SP500.Txt", "--automate", "3", "--chart", chart.string(),
                "--forecast", forecast.string(), "--data", data.string(), "--correlation"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The sample holds more than 500 quotes: the one notice of reading it, and nothing else.
    EXPECT_EQ(run.err.rfind("ondara: This file holds more than 500 daily quotes.", 0), 0u)
        << run.err;
    EXPECT_EQ(lines(run.err).size(), 1u) << run.err;

    // The fitted rows as the parameter panel shows them after the refresh, then the line.
    const std::vector<std::string> printed = lines(run.out);
    // One line for each of the three fitted cycles and one for the correlation. This has to be an
    // ASSERT, which leaves the test on failure, because the checks below index up to printed[3].
    ASSERT_EQ(printed.size(), 4u) << run.out;
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(printed[static_cast<std::size_t>(k - 1)].rfind(
                      "Cycle " + std::to_string(k) + ": Weight ", 0),
                  0u)
            << printed[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(printed[3].rfind("The coefficient of correlation between the composite cycle and "
                               "the moving average of the daily closes is ",
                               0),
              0u)
        << printed[3];
    EXPECT_EQ(printed[3].back(), '%');

    EXPECT_TRUE(isPng(readFile(chart)));
    const std::string forecastTable = readFile(forecast);
    EXPECT_EQ(lines(forecastTable).front(), "Day,Date,Estimate");
    // The header and 25 forecast days.
    EXPECT_EQ(lines(forecastTable).size(), 26u);
    const std::vector<std::string> dataRows = lines(readFile(data));
    // 500 quotes (the cap of the 520-line sample) and 25 forecast days after the header.
    EXPECT_EQ(dataRows.size(), 1u + 500u + 25u);
    EXPECT_EQ(dataRows.front(), "Date,Open,High,Low,Close,Volume,Open Interest,Moving Average,"
                                "Composite,Residual,Cycle 1,Cycle 2,Cycle 3");
}

TEST(CommandLine, RegimePrintsTheRegimeCheckOfTheWorkingRange)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        // Only the beginnings are given, because the computed figures follow them.
        std::vector<std::string> starts; // of the printed lines, in order
    };
    // A return needs two neighbouring quotes, so there is one fewer than the quotes: 500 loaded
    // quotes give 499 returns, and the 201 quotes named in the last message give the 200 returns
    // it asks for. In the first case the correlation is printed ahead of the regime although
    // --regime comes first on the command line, so the order of the output does not follow the
    // order of the options.
    const Case cases[] = {
        {"the S&P sample's 500 loaded quotes, after the correlation",
         {"analyse", Shipped + "/SP500.Txt", "--params", Shipped + "/Crude2.dat", "--regime",
          "--correlation"},
         {"The coefficient of correlation between",
          "Regime of 499 daily log returns, mean removed. Variance ratio (Lo-MacKinlay), robust "
          "z*:",
          "  lag  2 days: VR ", "  lag  5 days: VR ", "  lag 10 days: VR ", "  lag 20 days: VR ",
          "Hurst exponent (DFA, 4 to 124 days) ", "Verdict: trending, moves follow through"}},
        {"a working range cut by --from and --to",
         {"analyse", Shipped + "/SP500.Txt", "--from", "2001-03-01", "--to", "2002-03-01",
          "--regime"},
         {"Regime of 252 daily log returns"}},
        {"a working range too short to test says so and the run goes on",
         {"analyse", Shipped + "/Gold.Txt", "--regime"},
         {"Regime check: 179 daily returns are too few; at least 200 (201 quotes) are needed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const ProcessResult run = ondara(c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> printed = lines(run.out);
        // Further lines are allowed, which is why a case may name just the first line of its
        // report. The assertion also keeps printed[k] within bounds.
        ASSERT_GE(printed.size(), c.starts.size()) << run.out;
        for (std::size_t k = 0; k < c.starts.size(); ++k)
            EXPECT_EQ(printed[k].rfind(c.starts[k], 0), 0u) << printed[k];
    }
}

TEST(CommandLine, ParamsGiveTheCyclesOfTheParameterFile)
{
    TempDir out;
    const fs::path data = out.path() / "gold.csv";
    const ProcessResult run = ondara({"analyse", Shipped + "/Gold.Txt", "--params",
                                      Shipped + "/Gold3.dat", "--data", data.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string header = lines(readFile(data)).front();
    // The header runs from Composite to its end, so this fixes both the number of cycle columns
    // and that nothing follows them.
    EXPECT_EQ(header.substr(header.find("Composite")),
              "Composite,Residual,Cycle 1,Cycle 2,Cycle 3");

    // Without parameters there is no cycle: the composite and residual columns are empty.
    const ProcessResult plain = ondara({"analyse", Shipped + "/Gold.Txt", "--data", data.string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::vector<std::string> rows = lines(readFile(data));
    EXPECT_EQ(rows.front().substr(rows.front().find("Composite")), "Composite,Residual");
    // The two columns stay in the table when there is no cycle, so a quote row still has as many
    // fields as the header, and its last two are blank.
    EXPECT_EQ(rows[1].substr(rows[1].size() - 2), ",,");
}

TEST(CommandLine, FromAndToCutTheWorkingRange)
{
    struct Case {
        const char* sentence;
        std::vector<std::string> range;
        const char* first;
        const char* last;
    };
    // The ranges include both end days, and a date may be written in ISO form or as
    // month/day/year, with its option joined by a space or an equals sign. A null last day means
    // that only the start is checked. Three cases keep a single quote: --data accepts so short a
    // range, whereas --forecast needs at least 25 quotes in it.
    const Case cases[] = {
        {"ISO dates pick the quotes from the first to the last day",
         {"--from", "2002-04-01", "--to", "2002-06-28"},
         "2002-04-01",
         "2002-06-28"},
        {"the program's own dates do the same",
         {"--from", "04/01/02", "--to", "06/28/02"},
         "2002-04-01",
         "2002-06-28"},
        {"--from alone runs to the last quote", {"--from=2002-09-03"}, "2002-09-03", nullptr},
        {"--from on the day of the last quote keeps that quote alone",
         {"--from", "11/13/02"},
         "2002-11-13",
         "2002-11-13"},
        {"--to on the day of the first quote keeps that quote alone",
         {"--to", "2002-03-01"},
         "2002-03-01",
         "2002-03-01"},
        {"a range around a weekend keeps the one quote in it",
         {"--from", "05/31/02", "--to", "06/02/02"},
         "2002-05-31",
         "2002-05-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        TempDir out;
        const fs::path data = out.path() / "d.csv";
        std::vector<std::string> arguments = {"analyse", Shipped + "/Gold.Txt", "--data",
                                              data.string()};
        arguments.insert(arguments.end(), c.range.begin(), c.range.end());
        const ProcessResult run = ondara(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> dates = firstColumn(readFile(data));
        // The data table ends in 25 forecast rows, which are cut off below to leave the quotes.
        // Without this guard a shorter table would make the unsigned subtraction wrap to a huge
        // size. A range of one quote gives 26 dates, of which one remains, so front and back are
        // the same entry.
        ASSERT_GT(dates.size(), 25u);
        dates.resize(dates.size() - 25); // the forecast days
        EXPECT_EQ(dates.front(), c.first);
        if (c.last != nullptr) {
            EXPECT_EQ(dates.back(), c.last);
        }
    }
}

TEST(CommandLine, AnSvgChartHoldsThePanelsAsVectors)
{
    TempDir out;
    // The capital extension is deliberate in effect: the kind of chart must be chosen without
    // regard to case.
    const fs::path chart = out.path() / "chart.SVG";
    const ProcessResult run = ondara({"analyse", Shipped + "/Gold.Txt", "--params",
                                      Shipped + "/Gold3.dat", "--chart", chart.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = readFile(chart);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("<rect"), std::string::npos);
    // Rectangles and polylines as elements of their own show that the drawing is kept as shapes; a
    // picture embedded in the SVG would not need them.
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
}

TEST(CommandLine, RunsWithoutAnyDisplay)
{
    TempDir out;
    // The chart is the output that has to be drawn, so it is the one to ask for when showing that
    // drawing needs no display.
    const fs::path chart = out.path() / "c.png";
    const ProcessResult run =
        runProcess(Ondara, {"analyse", Shipped + "/Gold.Txt", "--chart", chart.string()},
                   environmentWith({}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(isPng(readFile(chart)));
}

TEST(CommandLine, BadInputExitsWithOneAndLeavesNothingBehind)
{
    TempDir folder;
    // One record under the minimum of 25, next to a file of 30 that passes it. The second file
    // lets the later cases fail for their own reason and not for a lack of quotes.
    const std::string short24 = folder.write("Short.Txt", quoteFile(24));
    const std::string enough = folder.write("Enough.Txt", quoteFile(30));
    const std::string badParams = folder.write("Bad.dat", "50, abc\r\n");
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        const char* message;
    };
    // Enough.Txt runs from 01/02/02 to 02/15/02. The range to 01/10/02 holds 7 quotes (the 2nd,
    // 3rd, 4th and 7th to 10th), too few for a forecast, while 01/05/02 and 01/06/02 are the first
    // weekend it leaves out. The messages write dates as month/day/year even when the option gave
    // them in ISO form, as with 2003-01-01.
    const Case cases[] = {
        {"a missing quote file", {folder.path().string() + "/None.Txt"}, "File not found"},
        {"a file of 24 quotes",
         {short24},
         "A minimum of 25 daily quotes is required to perform cyclical analysis"},
        {"an invalid parameter file", {enough, "--params", badParams}, ""},
        {"a missing parameter file",
         {enough, "--params", folder.path().string() + "/No.dat"},
         "File not found"},
        {"a working range too short for the forecast",
         {enough, "--from", "01/02/02", "--to", "01/10/02"},
         "At least 25 quotes are needed in the working range to create a forecast"},
        {"an output in a folder that does not exist",
         {enough, "--forecast", folder.path().string() + "/no/f.csv"},
         "Path not found"},
        {"a range over a weekend holds no quote",
         {enough, "--from", "01/05/02", "--to", "01/06/02"},
         "The working range from 01/05/02 to 01/06/02 holds no quotes"},
        {"a start after the last quote holds no quote",
         {enough, "--from", "2003-01-01"},
         "The working range from 01/01/03 to the last quote holds no quotes"},
        {"an end before the first quote holds no quote",
         {enough, "--to", "12/31/01"},
         "The working range from the first quote to 12/31/01 holds no quotes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        TempDir out;
        std::vector<std::string> arguments = {"analyse"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Every run asks for the chart and the data too: none of them may be left behind.
        arguments.insert(arguments.end(), {"--chart", (out.path() / "chart.png").string(), "--data",
                                           (out.path() / "data.csv").string()});
        // A case that brings its own --forecast keeps it, since the bad path is what it tests. The
        // others get one here, so that each run asks for all three outputs.
        if (std::find(arguments.begin(), arguments.end(), "--forecast") == arguments.end())
            arguments.insert(arguments.end(), {"--forecast", (out.path() / "f.csv").string()});
        const ProcessResult run = ondara(arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.rfind("ondara: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The inputs lie in another folder, so anything found here was made by the run, including
        // a temporary file that was not removed.
        EXPECT_TRUE(fs::is_empty(out.path())) << "a failed run left an output behind";
    }
}

TEST(CommandLine, AWarningIsPassedOnAndTheRunGoesOn)
{
    // Closes that never move: the moving average is flat and no cycle can be fitted, which the
    // window reports in a warning and then draws what it has.
    TempDir folder;
    const std::string quotes = folder.write("Flat.Txt", quoteFile(40, true));
    const fs::path data = folder.path() / "flat.csv";
    const ProcessResult run =
        ondara({"analyse", quotes, "--automate", "2", "--data", data.string()});
    // A cycle that cannot be fitted is a warning and not bad input, so the status stays 0 and the
    // data are still written. Two cycles were asked for but the expected text names only the
    // first: the fitting ends at the first cycle that fails.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "ondara: Cycle 1 could not be fitted: the moving average is the same on "
                       "every day.\n");
    EXPECT_EQ(run.out, "") << "no row was fitted";
    EXPECT_TRUE(fs::exists(data));
}

TEST(CommandLine, BadUsageExitsWithTwo)
{
    const std::string gold = Shipped + "/Gold.Txt";
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        const char* message;
    };
    // With both options given, --to has to be later than --from, so even the same day twice is
    // refused here, and dates in either spelling are compared as dates. The toolkit's options such
    // as -style and -reverse belong to the window; after `analyse` a -platform is an unknown
    // option. The messages quote the argument at fault, so the test can tell which one was
    // refused.
    const Case cases[] = {
        {"an unknown option", {"analyse", gold, "--colour"}, "unknown option '--colour'"},
        {"an unknown option instead of a command", {"--frobnicate"}, "unknown option"},
        {"an unknown command", {"analyze", gold}, "unknown command 'analyze'"},
        {"no quote file", {"analyse"}, "analyse needs a quote file"},
        {"two quote files", {"analyse", gold, gold}, "more than one quote file"},
        {"an automate count out of range", {"analyse", gold, "--automate", "4"}, "1, 2 or 3"},
        {"an option without its value", {"analyse", gold, "--forecast"}, "needs a value"},
        {"a chart of another kind", {"analyse", gold, "--chart", "c.jpg"}, ".png or .svg"},
        {"a date that is no date", {"analyse", gold, "--from", "yesterday"}, "not a date"},
        {"--from after --to",
         {"analyse", gold, "--from", "06/28/02", "--to", "04/01/02"},
         "--to 04/01/02 is not later than --from 06/28/02"},
        {"--from after --to in the other order and spelling",
         {"analyse", gold, "--to=2002-04-01", "--from=2002-06-28"},
         "--to 04/01/02 is not later than --from 06/28/02"},
        {"--from and --to on the same day",
         {"analyse", gold, "--from", "04/01/02", "--to", "2002-04-01"},
         "--to 04/01/02 is not later than --from 04/01/02"},
        {"an output over the quote file", {"analyse", gold, "--data", gold}, "would replace"},
        {"an unknown single-dash option", {"-x"}, "unknown option '-x'"},
        {"an unknown option after the toolkit's own",
         {"-style", "fusion", "--bogus"},
         "unknown option '--bogus'"},
        {"an unknown single-dash option after the toolkit's own",
         {"-reverse", "-q"},
         "unknown option '-q'"},
        {"a toolkit option without its value", {"-style"}, "-style needs a value"},
        {"a file name where the window takes options", {"-reverse", "Gold.Txt"}, "Gold.Txt"},
        {"an unknown single-dash option of analyse",
         {"analyse", gold, "-x"},
         "unknown option '-x'"},
        {"an unknown single-dash option in place of the quote file",
         {"analyse", "-platform", "offscreen", gold},
         "unknown option '-platform'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // A usage error is found before anything of the window starts, so no display is needed.
        const ProcessResult run = runProcess(Ondara, c.arguments, withoutDisplay());
        // Status 2 is kept for a command line that cannot be carried out as written; a valid
        // command whose input or output fails gives 1.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'ondara --help'"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLine, TheWindowWithoutADisplaySaysSoInOneLine)
{
    const std::string line = "ondara: no display could be reached; set DISPLAY, or use 'ondara "
                             "analyse' for the command line\n";
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
    };
    // The cases name a platform or display by option, by environment or not at all, because each
    // reaches the toolkit by another way and all must end in the same line. The environment of a
    // case is laid over one without any display, so nothing of the machine running the tests leaks
    // in.
    const Case cases[] = {
        {"no display and no platform named", {}, {}},
        {"the toolkit's own options", {"-style", "fusion", "-reverse"}, {}},
        {"a style given with an equals sign", {"-style=fusion"}, {}},
        {"an X display that nothing serves", {}, {{"DISPLAY", ":7391"}}},
        {"an X display on a host port that nothing serves", {}, {{"DISPLAY", "127.0.0.1:7391"}}},
        {"a display named on the command line that nothing serves", {"-display", ":7391"}, {}},
        {"the X platform named on the command line", {"-platform", "xcb"}, {}},
        {"the X platform named in the environment", {}, {{"QT_QPA_PLATFORM", "xcb"}}},
        {"a Wayland compositor that is not running",
         {},
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-7391"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const ProcessResult run = runProcess(Ondara, c.arguments, withoutDisplay(c.environment));
        EXPECT_EQ(run.status, 1) << run.err;
        // The whole text is compared, so a message of the toolkit's own before or after the line
        // would fail the test.
        EXPECT_EQ(run.err, line);
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLine, AFailedRunTouchesNoneOfItsOutputsOnlyItsOwnTemporaries)
{
    // The ways in which the third output, the data, cannot be written. The chart and the forecast
    // have good paths in each case, so they show whether a run holds back outputs that could have
    // been written when another one fails.
    enum class Failure { Folder, MissingFolder, ReadOnly };
    struct Case {
        const char* sentence;
        bool outputsExist;
        Failure failure;
        const char* message;
    };
    const Case cases[] = {
        {"outputs that exist keep their bytes when the last one names a folder", true,
         Failure::Folder, "Path/File access error"},
        {"outputs that exist keep their bytes when the last one lies in no folder", true,
         Failure::MissingFolder, "Path not found"},
        {"outputs that exist keep their bytes when the last one is read-only", true,
         Failure::ReadOnly, "Permission denied"},
        {"outputs that did not exist are never made when the last one names a folder", false,
         Failure::Folder, "Path/File access error"},
        {"outputs that did not exist are never made when the last one lies in no folder", false,
         Failure::MissingFolder, "Path not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        TempDir out;
        const fs::path chart = out.path() / "chart.png";
        const fs::path forecast = out.path() / "forecast.csv";
        fs::path data = out.path() / "data.csv";
        if (c.outputsExist) {
            out.write("chart.png", "the chart of an earlier day");
            out.write("forecast.csv", "the forecast of an earlier day");
        }
        switch (c.failure) {
        case Failure::Folder:
            fs::create_directory(data);
            break;
        case Failure::MissingFolder:
            data = out.path() / "no" / "data.csv";
            break;
        case Failure::ReadOnly:
            out.write("data.csv", "kept by its owner");
            // This sets the mode outright, which takes the write permission from everyone.
            // Renaming a file over another asks for write permission on the folder and not on the
            // file, so the mode by itself would not stop such a replacement; the run has to notice
            // it and refuse.
            fs::permissions(data,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            break;
        }
        const std::vector<std::string> before = listing(out.path());
        // The bytes and the inode of each regular file before the run. Bytes alone would miss a
        // file replaced by an equal one, and the inode alone would miss one rewritten in place. In
        // the case with a folder at the data path, that folder is left out here but still appears
        // in the listing.
        std::map<std::string, std::pair<std::string, ino_t>> files;
        for (const std::string& name : before)
            if (fs::is_regular_file(out.path() / name))
                files[name] = {out.read(name), inode(out.path() / name)};

        // Set up after the files, the folder and the permissions are in place, since each of those
        // steps would otherwise be recorded as if the run had done it.
        const FolderWatch watch(out.path());
        ASSERT_TRUE(watch.watching());
        const ProcessResult run =
            ondara({"analyse", Shipped + "/Gold.Txt", "--chart", chart.string(), "--forecast",
                    forecast.string(), "--data", data.string()});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "ondara: " + data.string() + ": " + c.message + "\n");

        // Nothing new is left, and every file that was there is the very same file.
        EXPECT_EQ(listing(out.path()), before);
        for (const auto& [name, file] : files) {
            EXPECT_TRUE(out.read(name) == file.first) << name << " was replaced";
            EXPECT_EQ(inode(out.path() / name), file.second) << name;
        }
        // The run created, wrote and removed its own hidden temporaries and no other name: it
        // can neither replace a file nor remove one that another run put there meanwhile.
        for (const std::string& name : watch.touched())
            EXPECT_TRUE(name.front() == '.' && name.find(".tmp-") != std::string::npos) << name;
    }
}

TEST(CommandLine, AnOutputNeverReplacesAFileTheRunReads)
{
    // A copy of the program (both its parts) in a folder of its own, with its settings file
    // beside it.
    TempDir folder;
    const fs::path program = folder.path() / "ondara";
    fs::copy_file(Ondara, program);
    fs::copy_file(ONDARA_WINDOW_PART, folder.path() / fs::path(ONDARA_WINDOW_PART).filename());
    const std::string in = folder.path().string() + "/";
    // Kept as strings so that the files can be written anew for each case and compared with the
    // same text afterwards.
    const std::string settingsText = "[Globals]\r\nChartType=Bar Chart\r\n";
    const std::string paramsText = "100, 20, 0, 0\r\n";
    struct Case {
        const char* sentence;
        std::vector<std::string> outputs;
        const char* message;
    };
    // Each output reaches an input by a different route. A different spelling or a symbolic link
    // can be resolved to the same path, but a hard link is an equal name for the same file, so
    // comparing paths cannot find it; the files themselves have to be compared.
    const Case cases[] = {
        {"the data over the settings file",
         {"--data", in + "ondara.INI"},
         "--data would replace the settings file"},
        {"the forecast through a symbolic link to the settings file",
         {"--forecast", in + "settings-link.csv"},
         "--forecast would replace the settings file"},
        {"the data over the parameter file by another path",
         {"--data", in + "./P.dat"},
         "--data would replace the file of --params"},
        {"the forecast over a hard link of the parameter file",
         {"--forecast", in + "params-link.csv"},
         "--forecast would replace the file of --params"},
        {"the data over a hard link of the quote file",
         {"--data", in + "quotes-link.csv"},
         "--data would replace the file of FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const std::string settings = folder.write("ondara.INI", settingsText);
        const std::string quotes = folder.write("Q.Txt", quoteFile(30));
        const std::string params = folder.write("P.dat", paramsText);
        // Creating a link fails if its name is taken, so the links of the case before are removed
        // first. Removing a name that is not there is no error, which covers the first case, and
        // removing a link leaves its target alone.
        for (const char* link : {"settings-link.csv", "params-link.csv", "quotes-link.csv"})
            fs::remove(folder.path() / link);
        fs::create_symlink(settings, folder.path() / "settings-link.csv");
        fs::create_hard_link(params, folder.path() / "params-link.csv");
        fs::create_hard_link(quotes, folder.path() / "quotes-link.csv");
        const std::vector<std::string> before = listing(folder.path());

        std::vector<std::string> arguments = {"analyse", quotes, "--params", params};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        const ProcessResult run = runProcess(program.string(), arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        // Only the first line is compared, and it must match in full; what follows it on the error
        // stream is left open.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("ondara: ") + c.message);
        EXPECT_TRUE(readFile(settings) == settingsText) << "the settings file was replaced";
        EXPECT_TRUE(readFile(params) == paramsText) << "the parameter file was replaced";
        EXPECT_TRUE(readFile(quotes) == quoteFile(30)) << "the quote file was replaced";
        // The texts read above could be unchanged even if an output had replaced a link: the
        // symbolic link would have become a plain file, and a hard link count would have dropped
        // from 2 to 1. These checks catch that.
        EXPECT_TRUE(fs::is_symlink(folder.path() / "settings-link.csv"));
        EXPECT_EQ(fs::hard_link_count(params), 2u);
        EXPECT_EQ(fs::hard_link_count(quotes), 2u);
        EXPECT_EQ(listing(folder.path()), before);
    }
}

} // namespace
