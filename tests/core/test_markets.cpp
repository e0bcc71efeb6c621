// The market scanner on a generated folder whose files say what they hold: the cycles of the
// cycle files, nothing significant in most random walks, the reader's and the scan's words for
// each file that cannot be scanned, the turns of the composite, the dominant periods, and a
// cancelled run keeping the rows of the files done.
#include "markets/basMarkets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/basScan.h"
#include "model/basProfiles.h"
#include "platform/Parallel.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

const std::string Generator = std::string(ONDARA_TEST_DATA) + "/markets/make_markets.py";
const char* const TooFew = "A minimum of 25 daily quotes is required to perform cyclical analysis";

MarketSettings defaultSettings()
{
    MarketSettings settings;
    settings.MovingAverageLength = std::stoi(DefaultMovingAverageIndex);
    settings.CurrencyFormat = DefaultCurrencyFormat;
    return settings;
}

// The generated folder of 40 files, made once for every test of this file.
class MarketFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempDir;
        const ProcessResult run =
            runProcess("/usr/bin/python3", {Generator, s_folder->path().string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const Reported<std::vector<std::string>> files = marketFiles(s_folder->path().string());
        ASSERT_TRUE(files.Told.empty());
        s_files = new std::vector<std::string>(files.Value);
        // The entries File Open does not list are named as a user names a file.
        s_files->push_back((s_folder->path() / "Vanished.Txt").string());
        s_scan = new MarketScan(ScanMarkets(*s_files, defaultSettings()));
    }
    static void TearDownTestSuite()
    {
        delete s_scan;
        delete s_files;
        delete s_folder;
    }
    static const MarketRow& row(const std::string& file)
    {
        for (const MarketRow& row : s_scan->Rows)
            if (row.File == file)
                return row;
        throw std::runtime_error("no row for " + file);
    }
    static TempDir* s_folder;
    static std::vector<std::string>* s_files;
    static MarketScan* s_scan;
};
TempDir* MarketFolder::s_folder = nullptr;
std::vector<std::string>* MarketFolder::s_files = nullptr;
MarketScan* MarketFolder::s_scan = nullptr;

} // namespace

TEST_F(MarketFolder, ListsThePlainQuoteFilesAsFileOpenDoes)
{
    // 40 plain files; the dangling link and the folder named like a quote file are not listed.
    ASSERT_EQ(s_files->size(), 41u);
    EXPECT_EQ(fs::path(s_files->front()).filename(), "Binary.Txt");
    for (std::size_t i = 0; i + 1 < 40; ++i)
        EXPECT_LT((*s_files)[i], (*s_files)[i + 1]);
    for (const std::string& path : *s_files)
        EXPECT_NE(fs::path(path).filename(), "Folder.Txt");
    EXPECT_FALSE(marketFiles((s_folder->path() / "Nowhere").string()).Told.empty());
}

TEST_F(MarketFolder, FindsTheKnownCyclesAndFewInRandomWalks)
{
    ASSERT_TRUE(s_scan->Complete);
    ASSERT_EQ(s_scan->Rows.size(), s_files->size());
    int walksWithCycle = 0;
    for (const MarketRow& r : s_scan->Rows) {
        SCOPED_TRACE(r.File);
        const int period = r.File.rfind("Cycle20_", 0) == 0   ? 20
                           : r.File.rfind("Cycle33_", 0) == 0 ? 33
                                                              : 0;
        if (period != 0) {
            ASSERT_TRUE(r.Problem.empty()) << r.Problem;
            ASSERT_FALSE(r.Cycles.empty());
            EXPECT_NEAR(r.Cycles.front().Period, period, 1);
            EXPECT_LT(r.Cycles.front().FalseAlarm, ScanSignificanceLevel);
            EXPECT_NEAR(r.Cycles.front().Amplitude, 3.0, 0.5); // a 3 % swing
            EXPECT_EQ(r.Quotes, 500);
            EXPECT_EQ(r.FirstDate, "01/02/20");
            EXPECT_FALSE(r.NextPeak.empty() && r.NextTrough.empty());
            EXPECT_TRUE(r.RegimeComputed);
            EXPECT_TRUE(r.HitRateComputed);
        }
        if (r.File.rfind("Walk_", 0) == 0) {
            walksWithCycle += r.Cycles.empty() ? 0 : 1;
            EXPECT_EQ(r.Problem.empty(), !r.Cycles.empty());
            if (r.Cycles.empty()) {
                EXPECT_EQ(r.Problem, MarketNoCycleMessage);
            }
        }
        EXPECT_LE(r.Cycles.size(), 3u);
    }
    // The scan holds its false alarms at 5 % a file: 3 or more of 10 would happen by chance
    // about once in a hundred folders.
    EXPECT_LE(walksWithCycle, 2);
    // The two cycles shared by ten cycle files each (and the long file's and the unordered
    // file's 20 days).
    EXPECT_EQ(s_scan->SharedPeriods, (std::vector<int>{20, 33}));
}

TEST_F(MarketFolder, SaysWhyEachBadFileCouldNotBeScannedInTheProgramsWords)
{
    // The superuser reads a file of mode 000: it then holds ten quotes.
    const std::string unreadable = ::geteuid() == 0 ? TooFew : "Permission denied";
    const std::map<std::string, std::string> reasons = {
        {"Empty.Txt", TooFew},
        {"Short.Txt", TooFew},
        {"Misdated.Txt", TooFew}, // no record with a date is taken
        {"Zeros.Txt", TooFew},    // nor one whose prices are not above zero
        {"Binary.Txt", "Input past end of file"},
        {"Truncated.Txt", "Input past end of file"},
        {"Unreadable.Txt", unreadable},
        {"Vanished.Txt", "File not found: Vanished.Txt"},
        {"Flat.Txt", ScanFlatMessage},
    };
    for (const auto& [file, reason] : reasons) {
        SCOPED_TRACE(file);
        const MarketRow& r = row(file);
        EXPECT_EQ(r.Problem, reason);
        EXPECT_TRUE(r.Cycles.empty());
        EXPECT_EQ(r.NextPeak, "");
        EXPECT_FALSE(r.HitRateComputed);
    }
    // A file whose dates run backwards is taken as File Open takes it, in the order of the file.
    const MarketRow& unordered = row("Unordered.Txt");
    EXPECT_EQ(unordered.Problem, "");
    EXPECT_EQ(unordered.FirstDate, "02/24/21");
    EXPECT_EQ(unordered.LastDate, "01/02/20");
}

TEST_F(MarketFolder, ReadsTheFirst500QuotesOrTheWholeFile)
{
    EXPECT_EQ(row("Long.Txt").Quotes, 500);
    MarketSettings whole = defaultSettings();
    whole.WholeFile = true;
    const MarketRow all = scanMarketFile((s_folder->path() / "Long.Txt").string(), whole);
    EXPECT_EQ(all.Quotes, 800);
    ASSERT_FALSE(all.Cycles.empty());
    EXPECT_NEAR(all.Cycles.front().Period, 20, 1);
}

TEST_F(MarketFolder, GivesTheSameRowsWhateverTheWorkers)
{
    const ParallelLimit one(1);
    const MarketScan alone = ScanMarkets(*s_files, defaultSettings());
    ASSERT_EQ(alone.Rows.size(), s_scan->Rows.size());
    for (std::size_t i = 0; i < alone.Rows.size(); ++i)
        EXPECT_EQ(marketFields(alone.Rows[i]), marketFields(s_scan->Rows[i]));
    EXPECT_EQ(marketCsv(alone), marketCsv(*s_scan));
}

TEST_F(MarketFolder, CancelKeepsTheRowsOfTheFilesDoneAndSaysIncomplete)
{
    const ParallelLimit two(2);
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    std::vector<std::size_t> reported;
    const MarketScan scan = ScanMarkets(*s_files, defaultSettings(), &done, &cancel,
                                        [&](std::size_t index, const MarketRow&) {
                                            reported.push_back(index);
                                            if (reported.size() == 5)
                                                cancel = true;
                                        });
    EXPECT_FALSE(scan.Complete);
    EXPECT_EQ(scan.Files, 41);
    EXPECT_GE(scan.Rows.size(), 5u);
    EXPECT_LT(scan.Rows.size(), s_files->size());
    EXPECT_EQ(scan.Rows.size(), reported.size());
    EXPECT_EQ(done.load(), static_cast<int>(reported.size()));
    // Each row is that of a file done, in the order of the files, as a full run makes it.
    std::sort(reported.begin(), reported.end());
    for (std::size_t k = 0; k < scan.Rows.size(); ++k)
        EXPECT_EQ(marketFields(scan.Rows[k]), marketFields(s_scan->Rows[reported[k]]));
    const std::vector<std::string> summary = marketSummaryLines(scan);
    ASSERT_GE(summary.size(), 2u);
    EXPECT_EQ(summary[1], "Incomplete: the scan was cancelled after " +
                              std::to_string(scan.Rows.size()) + " of 41 files.");
    EXPECT_EQ(marketSummaryLines(*s_scan)[0],
              "41 of 41 files done: 33 read, 22 with a significant cycle.");
}

TEST_F(MarketFolder, TableIsSortedByTheLeadingCycleWithTheProblemsLastInFileOrder)
{
    const std::vector<MarketRow> sorted = sortedByStrength(s_scan->Rows);
    const std::vector<std::string> lines = marketTableLines(s_scan->Rows);
    ASSERT_EQ(lines.size(), sorted.size() + 1);
    std::size_t firstProblem = 0;
    while (firstProblem < sorted.size() && sorted[firstProblem].Problem.empty())
        ++firstProblem;
    for (std::size_t i = 0; i + 1 < firstProblem; ++i)
        EXPECT_GE(sorted[i].strength(), sorted[i + 1].strength());
    for (std::size_t i = firstProblem; i < sorted.size(); ++i) {
        EXPECT_FALSE(sorted[i].Problem.empty());
        if (i + 1 < sorted.size()) {
            const auto place = [&](const MarketRow& r) {
                return std::find(s_files->begin(), s_files->end(), r.Path) - s_files->begin();
            };
            EXPECT_LT(place(sorted[i]), place(sorted[i + 1]));
        }
        // Each printed line starts with its file and ends with its reason.
        EXPECT_EQ(lines[i + 1].rfind(sorted[i].File, 0), 0u);
        EXPECT_TRUE(lines[i + 1].ends_with(sorted[i].Problem));
    }
    const std::string csv = marketCsv(*s_scan);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'),
              static_cast<std::ptrdiff_t>(sorted.size() + 1));
    EXPECT_EQ(marketFields(sorted.front()).size(), marketHeadings().size());
}

// A pure sine of known phase: its composite's next peak and trough are the sine's own, on the
// weekdays after the last quote.
TEST(MarketTurns, NextPeakAndTroughAreTheCyclesOwnOnTheWeekdaysAfterTheLastQuote)
{
    struct Case {
        int period;
        double phase; // of day 0
    };
    const Case cases[] = {{20, 0.3}, {20, 2.5}, {33, -1.2}, {23, 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        const int n = 400;
        // Weekdays from Thursday 01/02/2020 on, far enough for the 25 days after the last.
        std::vector<std::string> dates;
        int y = 2020, m = 1, d = 2, weekday = 4; // 0 Sunday
        const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        while (dates.size() < static_cast<std::size_t>(n + 30)) {
            if (weekday != 0 && weekday != 6) {
                char text[40];
                std::snprintf(text, sizeof text, "%02d/%02d/%02d", m, d, y % 100);
                dates.push_back(text);
            }
            weekday = (weekday + 1) % 7;
            if (++d > monthDays[m - 1] - (m == 2 && y % 4 != 0 ? 1 : 0)) {
                d = 1;
                if (++m > 12) {
                    m = 1;
                    ++y;
                }
            }
        }
        const auto value = [&](int day) {
            return 100 + 5 * std::sin(2 * M_PI * day / c.period + c.phase);
        };
        TempDir folder;
        std::string text;
        for (int i = 1; i <= n; ++i) {
            char line[96];
            const double close = value(i);
            std::snprintf(line, sizeof line, "%s, %.4f, %.4f, %.4f, %.4f, 100, 100\n",
                          dates[static_cast<std::size_t>(i - 1)].c_str(), close, close + 1,
                          close - 1, close);
            text += line;
        }
        MarketSettings settings;
        settings.MovingAverageLength = 1;
        settings.CurrencyFormat = "####0.0000";
        const MarketRow r = scanMarketFile(folder.write("Sine.Txt", text), settings);
        ASSERT_EQ(r.Problem, "");
        ASSERT_EQ(r.Cycles.front().Period, c.period);
        std::string peak, trough;
        for (int k = 1; k <= MarketTurnDays; ++k) {
            const double before = value(n + k - 1), here = value(n + k), after = value(n + k + 1);
            const std::string date = dates[static_cast<std::size_t>(n + k - 1)];
            if (peak.empty() && here > before && here >= after)
                peak = date;
            if (trough.empty() && here < before && here <= after)
                trough = date;
        }
        EXPECT_EQ(r.NextPeak, peak);
        EXPECT_EQ(r.NextTrough, trough);
    }
}

TEST(MarketWalkForward, FilesTooShortForTenOriginsAHorizonApartHaveNoHitRate)
{
    TempDir folder;
    for (const int count : {149, 300, 349, 350, 374}) {
        SCOPED_TRACE(count);
        std::string text;
        for (int i = 0; i < count; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "%02d/%02d/%02d, 1, 2, 0.5, %.3f, 1, 1\n",
                          1 + (i / 28) % 12, 1 + i % 28, 10 + i / 336,
                          100 + 4 * std::sin(2 * M_PI * i / 20));
            text += line;
        }
        const MarketRow r = scanMarketFile(folder.write("F.Txt", text), defaultSettings());
        // The first origin is day 100 and the horizon 25 days; a rate needs ten origins a
        // horizon apart (days 100, 125, ..., 325, whose horizon ends on day 350): 350 quotes at
        // the least.
        EXPECT_EQ(r.HitRateComputed, count >= 350);
        EXPECT_EQ(marketFields(r)[16].empty(), count < 350);
    }
}

TEST(MarketPeriods, CountsEachMarketOnceWithinTenPercentAtLeastOneDayAndListsSharedCyclesOnce)
{
    const auto rowOf = [](std::vector<int> periods) {
        MarketRow row;
        for (const int p : periods)
            row.Cycles.push_back({p, 1, 0.001});
        return row;
    };
    const std::vector<MarketRow> rows = {rowOf({20, 21}), rowOf({21}), rowOf({22}), rowOf({40}),
                                         rowOf({44, 5}),  rowOf({6}),  rowOf({4})};
    const std::vector<int> byPeriod = marketsByPeriod(rows);
    ASSERT_EQ(byPeriod.size(), 247u);
    const auto at = [&](int p) { return byPeriod[static_cast<std::size_t>(p - 4)]; };
    struct Case {
        int period;
        int markets;
    };
    // 20 counts 18..22 (2 days), 19 only 17.1..20.9; 5 counts 4..6 (the one-day minimum).
    const Case cases[] = {{20, 3}, {19, 1}, {22, 3}, {23, 3}, {24, 1}, {18, 0}, {17, 0},
                          {5, 3},  {4, 2},  {6, 2},  {7, 1},  {42, 2}, {250, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(at(c.period), c.markets) << c.period;
    // One listing for 20..23 (at the period nearest the cycles), one for 4..6.
    EXPECT_EQ(sharedPeriods(rows, byPeriod), (std::vector<int>{5, 21}));
}

// On random walks the two figures that claim something beyond chance hold their level: a
// significant leading cycle in at most about 5 % of the markets, and a walk-forward hit rate
// whose binomial p is below 5 % in at most about 5 % of those that have one.
TEST(MarketCalibration, RandomWalksRarelyShowACycleOrAHitRateBeyondChance)
{
    TempDir folder;
    std::vector<std::string> paths;
    const int markets = 300;
    std::mt19937_64 random(2207);
    std::normal_distribution<double> step(0, 0.01);
    for (int m = 0; m < markets; ++m) {
        std::string text;
        double level = 100;
        for (int i = 0; i < 500; ++i) {
            level *= std::exp(step(random));
            char line[96];
            std::snprintf(line, sizeof line, "%02d/%02d/%02d, %.2f, %.2f, %.2f, %.2f, 1, 1\n",
                          1 + (i / 28) % 12, 1 + i % 28, 10 + i / 336, level, level * 1.01,
                          level * 0.99, level);
            text += line;
        }
        paths.push_back(folder.write("W" + std::to_string(m) + ".Txt", text));
    }
    const MarketScan scan = ScanMarkets(paths, defaultSettings());
    int withCycle = 0, withRate = 0, beyondChance = 0;
    for (const MarketRow& r : scan.Rows) {
        withCycle += r.Cycles.empty() ? 0 : 1;
        if (r.HitRateComputed) {
            ++withRate;
            beyondChance += r.HitRateP < 0.05 ? 1 : 0;
        }
    }
    // Three standard deviations above 5 %.
    const auto bound = [](int n) { return 0.05 * n + 3 * std::sqrt(n * 0.05 * 0.95); };
    EXPECT_LE(withCycle, bound(markets));
    EXPECT_LE(beyondChance, bound(withRate));
    std::printf("random walks: %d of %d with a cycle, %d of %d hit rates with p < 5%%\n", withCycle,
                markets, beyondChance, withRate);
}

TEST(MarketWalkForward, AWholeFileIsTestedOnItsLastQuotesOnly)
{
    // 3,000 quotes of a 20-day swing with noise; the hit rate is that of its last 2,500 alone.
    TempDir folder;
    std::mt19937_64 random(5);
    std::normal_distribution<double> noise(0, 1);
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%02d/%02d/%02d, 1, 2, 0.5, %.3f, 1, 1\n",
                      1 + (i / 28) % 12, 1 + i % 28, 10 + i / 336,
                      100 + 3 * std::sin(2 * M_PI * i / 20) + noise(random));
        lines.push_back(line);
    }
    std::string all, last;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        all += lines[i];
        if (i >= lines.size() - MarketWalkQuotes)
            last += lines[i];
    }
    MarketSettings whole = defaultSettings();
    whole.WholeFile = true;
    const MarketRow full = scanMarketFile(folder.write("All.Txt", all), whole);
    const MarketRow tail = scanMarketFile(folder.write("Last.Txt", last), whole);
    EXPECT_EQ(full.Quotes, 3000);
    ASSERT_TRUE(full.HitRateComputed);
    EXPECT_EQ(full.HitRate, tail.HitRate);
    EXPECT_EQ(full.HitRateP, tail.HitRateP);
}
