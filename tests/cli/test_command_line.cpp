// The command line as a user runs it from a shell: `ondara --help`, `--version` and `analyse`
// with each of its options on the shipped sample files, the exit statuses of bad input and bad
// usage, no output left behind by a failed run, and a run without any display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

const std::string Ondara = ONDARA_EXECUTABLE;
const std::string Shipped = ONDARA_SHIPPED_DATA;

ProcessResult ondara(const std::vector<std::string>& arguments)
{
    return runProcess(Ondara, arguments);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
        start = end + 1;
    }
    return result;
}

// The first field of every line of a table after its header.
std::vector<std::string> firstColumn(const std::string& table)
{
    std::vector<std::string> column;
    const std::vector<std::string> rows = lines(table);
    for (std::size_t i = 1; i < rows.size(); ++i)
        column.push_back(rows[i].substr(0, rows[i].find(',')));
    return column;
}

bool isPng(const std::string& bytes)
{
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// A quote file of `count` weekday records from 01/02/02 on, closing at 99, 100 and 101 in
// turn, or always at 100.
std::string quoteFile(int count, bool flat = false)
{
    std::string text;
    int day = 2;
    for (int i = 0; i < count; ++i, ++day) {
        if (day % 7 == 5)
            day += 2; // over the weekend
        char line[128];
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
    EXPECT_EQ(help.out.rfind("Usage: ondara", 0), 0u) << help.out;
    for (const char* option : {"--params", "--automate", "--from", "--to", "--chart", "--forecast",
                               "--data", "--correlation"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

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
    EXPECT_EQ(package, "2.0~b");
    const std::string metainfo = readFile(ONDARA_TEST_METAINFO);
    EXPECT_NE(metainfo.find("<release version=\"" + package + "\""), std::string::npos)
        << metainfo;
}

TEST(CommandLine, AnalyseWritesTheThreeOutputsAndPrintsTheCorrelation)
{
    TempDir out;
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
    EXPECT_EQ(lines(forecastTable).size(), 26u);
    const std::vector<std::string> dataRows = lines(readFile(data));
    // 500 quotes (the cap of the 520-line sample) and 25 forecast days after the header.
    EXPECT_EQ(dataRows.size(), 1u + 500u + 25u);
    EXPECT_EQ(dataRows.front(), "Date,Open,High,Low,Close,Volume,Open Interest,Moving Average,"
                                "Composite,Residual,Cycle 1,Cycle 2,Cycle 3");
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
    EXPECT_EQ(header.substr(header.find("Composite")),
              "Composite,Residual,Cycle 1,Cycle 2,Cycle 3");

    // Without parameters there is no cycle: the composite and residual columns are empty.
    const ProcessResult plain = ondara({"analyse", Shipped + "/Gold.Txt", "--data", data.string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::vector<std::string> rows = lines(readFile(data));
    EXPECT_EQ(rows.front().substr(rows.front().find("Composite")), "Composite,Residual");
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
    const fs::path chart = out.path() / "chart.SVG";
    const ProcessResult run = ondara({"analyse", Shipped + "/Gold.Txt", "--params",
                                      Shipped + "/Gold3.dat", "--chart", chart.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = readFile(chart);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("<rect"), std::string::npos);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
}

TEST(CommandLine, RunsWithoutAnyDisplay)
{
    TempDir out;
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
    const std::string short24 = folder.write("Short.Txt", quoteFile(24));
    const std::string enough = folder.write("Enough.Txt", quoteFile(30));
    const std::string badParams = folder.write("Bad.dat", "50, abc\r\n");
    struct Case {
        const char* sentence;
        std::vector<std::string> arguments;
        const char* message;
    };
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
        if (std::find(arguments.begin(), arguments.end(), "--forecast") == arguments.end())
            arguments.insert(arguments.end(), {"--forecast", (out.path() / "f.csv").string()});
        const ProcessResult run = ondara(arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.rfind("ondara: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const ProcessResult run = ondara(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'ondara --help'"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
