// The cycle stability map: each window is the cycle scan of its own quotes and nothing else,
// a cycle that stops fades where it stops, a drifting period gives a drifting ridge, a steady
// cycle is named stable while noise is not, and a window that cannot slide is refused.
#include "stability/basStability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/basScan.h"

namespace {

constexpr double Tau = 6.283185307179586;

// n quotes with closes close(i) for days i = 1..n, dated one a day.
std::vector<QuoteRecord> quotesOf(int n, const std::function<double(int)>& close)
{
    std::vector<QuoteRecord> quotes(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        QuoteRecord& quote = quotes[static_cast<std::size_t>(i - 1)];
        quote.Date = "01/02/2020";
        quote.Close = close(i);
        quote.Open = quote.High = quote.Low = quote.Close;
    }
    return quotes;
}

std::vector<double> gaussian(int n, unsigned seed, double sd)
{
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0, sd);
    std::vector<double> values(static_cast<std::size_t>(n + 1));
    for (double& v : values)
        v = normal(generator);
    return values;
}

StabilityMap mapOf(const std::vector<QuoteRecord>& quotes, int window, int maLength)
{
    StabilitySettings settings;
    settings.Window = window;
    settings.MovingAverageLength = maLength;
    Reported<StabilityMap> map = RunStability(quotes, settings);
    EXPECT_TRUE(map.Told.empty());
    EXPECT_TRUE(map.Value.Complete);
    return std::move(map.Value);
}

double amplitudeAt(const StabilityColumn& column, const StabilityMap& map, int period)
{
    return column.Amplitude.at(static_cast<std::size_t>(period - map.ShortestPeriod));
}

bool significantNear(const StabilityColumn& column, int period)
{
    return std::any_of(column.Peaks.begin(), column.Peaks.end(), [&](const ScanPeak& peak) {
        return peak.Significant && stabilityNear(peak.Period, period);
    });
}

TEST(StabilityWindow, RefusesAWindowThatCannotSlide)
{
    struct Case {
        int days;
        int window;
        const char* told; // "" when the map runs
    };
    const Case cases[] = {
        {500, 99, "The window must hold at least 100 quotes; 99 is too short."},
        {500, 501, "The window of 501 quotes is longer than the 500 quotes of the range."},
        {80, 100, "The stability map needs at least 100 quotes; the range holds 80."},
        {500, 100, ""},
        {120, 120, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days, window " + std::to_string(c.window));
        EXPECT_EQ(stabilityWindowProblem(c.days, c.window), c.told);
        const auto quotes =
            quotesOf(c.days, [](int i) { return 100 + 5 * std::sin(Tau * i / 20); });
        StabilitySettings settings;
        settings.Window = c.window;
        const Reported<StabilityMap> map = RunStability(quotes, settings);
        if (*c.told) {
            ASSERT_EQ(map.Told.size(), 1u);
            EXPECT_EQ(map.Told[0].Text, c.told);
            EXPECT_EQ(map.Told[0].Symbol, Icon::Warning);
            EXPECT_FALSE(map.Value.Complete);
            EXPECT_TRUE(map.Value.Columns.empty());
        } else {
            EXPECT_TRUE(map.Told.empty());
            EXPECT_EQ(map.Value.Columns.size(), static_cast<std::size_t>(c.days - c.window + 1));
        }
    }
}

TEST(StabilityWindow, DefaultIsHalfTheRangeWithinItsBounds)
{
    const int cases[][2] = {{500, 250}, {5000, 2500}, {150, 100}, {100, 100}, {201, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(defaultStabilityWindow(c[0]), c[1]) << c[0];
}

// Whether a column is the scan of its window's closes: the same amplitudes to rounding, the
// same peaks in the same order with the same false-alarm chances and verdicts, the same message.
void expectColumnIsScan(const StabilityColumn& column, const CycleScan& scan)
{
    const auto near = [](double a, double b) {
        return std::abs(a - b) <= 1e-9 * std::max({std::abs(a), std::abs(b), 1e-3});
    };
    EXPECT_EQ(column.Message, scan.Message);
    EXPECT_TRUE(near(column.MeanClose, scan.MeanClose));
    ASSERT_EQ(column.Amplitude.size(), scan.Spectrum.size());
    for (std::size_t k = 0; k < scan.Spectrum.size(); ++k)
        EXPECT_TRUE(near(column.Amplitude[k], scan.Spectrum[k].Amplitude))
            << "period " << scan.Spectrum[k].Period << ": " << column.Amplitude[k] << " "
            << scan.Spectrum[k].Amplitude;
    std::vector<ScanPeak> kept;
    for (std::size_t k = 0; k < scan.Peaks.size(); ++k)
        if (k < 10 || scan.Peaks[k].Significant)
            kept.push_back(scan.Peaks[k]);
    ASSERT_EQ(column.Peaks.size(), kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        EXPECT_EQ(column.Peaks[k].Period, kept[k].Period);
        EXPECT_EQ(column.Peaks[k].Cycles, kept[k].Cycles);
        EXPECT_EQ(column.Peaks[k].Shift, kept[k].Shift);
        EXPECT_TRUE(near(column.Peaks[k].Phase, kept[k].Phase));
        EXPECT_TRUE(std::abs(column.Peaks[k].FalseAlarm - kept[k].FalseAlarm) <=
                    1e-7 * std::max(kept[k].FalseAlarm, 1e-6))
            << column.Peaks[k].FalseAlarm << " " << kept[k].FalseAlarm;
        EXPECT_EQ(column.Peaks[k].Significant, kept[k].Significant);
    }
}

// The map slides its sums from window to window instead of scanning each window afresh: every
// column is still scanCloses of exactly its window's closes, for short and long averages (whose
// shrinking ends the window has of its own), one window or many, and flat windows.
TEST(StabilityMapColumns, AreTheScanOfTheirOwnWindow)
{
    struct Case {
        const char* name;
        int days;
        int window;
        int ma;
        int step; // every step-th column is checked
        int kind; // 0 waves in noise, 1 flat, 2 a straight line, 3 a random walk
    };
    const Case cases[] = {
        {"no average", 150, 100, 1, 1, 0},      {"a five-day average", 300, 120, 5, 1, 0},
        {"a long average", 260, 130, 21, 3, 0}, {"an even length", 220, 110, 4, 2, 0},
        {"one window", 400, 400, 3, 1, 0},      {"more windows than a block", 1400, 150, 9, 29, 3},
        {"a long window", 1600, 800, 7, 41, 3}, {"flat closes", 200, 100, 3, 5, 1},
        {"a straight line", 200, 100, 3, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> noise = gaussian(c.days, 7, 1.5);
        std::vector<double> walk(static_cast<std::size_t>(c.days + 1), 500);
        for (std::size_t i = 1; i < walk.size(); ++i)
            walk[i] = walk[i - 1] + noise[i];
        const auto close = [&](int i) {
            const auto at = static_cast<std::size_t>(i);
            switch (c.kind) {
            case 1:
                return 250.0;
            case 2:
                return 100 + 0.25 * i;
            case 3:
                return walk[at];
            default:
                return 100 + 0.05 * i + 4 * std::sin(Tau * i / 23) +
                       2 * std::sin(Tau * i / 61 + 1) + noise[at];
            }
        };
        const auto quotes = quotesOf(c.days, close);
        const StabilityMap map = mapOf(quotes, c.window, c.ma);
        ASSERT_EQ(map.Columns.size(), static_cast<std::size_t>(c.days - c.window + 1));
        for (std::size_t k = 0; k < map.Columns.size(); k += static_cast<std::size_t>(c.step)) {
            const StabilityColumn& column = map.Columns[k];
            const int end = c.window + static_cast<int>(k);
            SCOPED_TRACE("end day " + std::to_string(end));
            ASSERT_EQ(column.EndDay, end);
            std::vector<double> closes;
            for (int i = end - c.window + 1; i <= end; ++i)
                closes.push_back(close(i));
            expectColumnIsScan(column, scanCloses(closes, c.ma));
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// Nothing outside a window reaches its column: changing every quote before the window's first
// day and after its end day leaves the column as it was (to the rounding of the sliding sums).
TEST(StabilityMapColumns, NothingOutsideTheWindowReachesIt)
{
    const int n = 320;
    const int window = 120;
    const std::vector<double> noise = gaussian(n, 7, 1.5);
    const auto quotes = quotesOf(n, [&](int i) {
        return 100 + 0.05 * i + 4 * std::sin(Tau * i / 23) + noise[static_cast<std::size_t>(i)];
    });
    for (const int ma : {1, 5}) {
        const StabilityMap map = mapOf(quotes, window, ma);
        for (const int end : {window, 200, n}) {
            SCOPED_TRACE("moving average " + std::to_string(ma) + ", end day " +
                         std::to_string(end));
            auto changed = quotes;
            for (int i = 1; i <= n; ++i)
                if (i <= end - window || i > end)
                    changed[static_cast<std::size_t>(i - 1)].Close =
                        50 + 30 * std::cos(Tau * i / 11) + i;
            const StabilityMap other = mapOf(changed, window, ma);
            const StabilityColumn& column = map.Columns[static_cast<std::size_t>(end - window)];
            const StabilityColumn& same = other.Columns[static_cast<std::size_t>(end - window)];
            ASSERT_EQ(same.Amplitude.size(), column.Amplitude.size());
            for (std::size_t k = 0; k < same.Amplitude.size(); ++k)
                EXPECT_NEAR(same.Amplitude[k], column.Amplitude[k],
                            1e-9 * std::max(column.Amplitude[k], 1e-3));
            ASSERT_EQ(same.Peaks.size(), column.Peaks.size());
            for (std::size_t k = 0; k < same.Peaks.size(); ++k) {
                EXPECT_EQ(same.Peaks[k].Period, column.Peaks[k].Period);
                EXPECT_EQ(same.Peaks[k].Significant, column.Peaks[k].Significant);
            }
            EXPECT_EQ(same.RidgePeriod, column.RidgePeriod);
            // And the change did reach a neighbouring window, which holds a changed day.
            const auto next = static_cast<std::size_t>((end == n ? end - 1 : end + 1) - window);
            double moved = 0;
            for (std::size_t k = 0; k < column.Amplitude.size(); ++k)
                moved = std::max(moved, std::abs(other.Columns[next].Amplitude[k] -
                                                 map.Columns[next].Amplitude[k]));
            EXPECT_GT(moved, 0.01);
        }
    }
}

// A cycle that runs for the first half of the series and then stops: the windows that still
// hold it all show it strong and significant, those that no longer hold any of it show it faded.
TEST(StabilityMapFading, ACycleThatStopsFadesWhereItStops)
{
    struct Case {
        int period;
        int ma;
        unsigned seed;
    };
    const Case cases[] = {{25, 1, 1}, {40, 5, 2}, {18, 3, 3}};
    const int n = 600;
    const int stop = 300;
    const int window = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE("period " + std::to_string(c.period));
        const std::vector<double> noise = gaussian(n, c.seed, 1);
        const auto quotes = quotesOf(n, [&](int i) {
            return 100 + (i <= stop ? 6 * std::sin(Tau * i / c.period) : 0) +
                   noise[static_cast<std::size_t>(i)];
        });
        const StabilityMap map = mapOf(quotes, window, c.ma);
        double before = 1e9;
        double after = 0;
        for (const StabilityColumn& column : map.Columns) {
            const double amplitude = amplitudeAt(column, map, c.period);
            if (column.EndDay <= stop) { // the whole window holds the cycle
                before = std::min(before, amplitude);
                EXPECT_TRUE(significantNear(column, c.period)) << column.EndDay;
            } else if (column.EndDay - window + 1 > stop) { // none of it does
                after = std::max(after, amplitude);
                EXPECT_FALSE(significantNear(column, c.period)) << column.EndDay;
            }
        }
        // The cycle's amplitude is 6 % of the mean close 100, less what the average smooths.
        EXPECT_GT(before, 3.0);
        EXPECT_LT(after, 0.25 * before);
        // The windows in between fade: those ending well past the stop are weaker.
        const double halfway = amplitudeAt(
            map.Columns[static_cast<std::size_t>(stop + window / 2 - window)], map, c.period);
        EXPECT_LT(halfway, 0.8 * before);
        EXPECT_GT(halfway, after);
    }
}

// A cycle whose period drifts from 20 days to 30: the ridge starts near 20, ends near 30 and
// rises on the whole without going back.
TEST(StabilityMapDrift, ADriftingPeriodGivesADriftingRidge)
{
    const int n = 1200;
    const int window = 150;
    const unsigned seeds[] = {1, 2, 3};
    for (const unsigned seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<double> noise = gaussian(n, seed, 0.5);
        // The phase is the integral of the frequency, so the period at day i is 20 + 10 i / n.
        std::vector<double> phase(static_cast<std::size_t>(n + 1));
        for (int i = 1; i <= n; ++i)
            phase[static_cast<std::size_t>(i)] =
                phase[static_cast<std::size_t>(i - 1)] + Tau / (20.0 + 10.0 * i / n);
        const auto quotes = quotesOf(n, [&](int i) {
            return 100 + 5 * std::sin(phase[static_cast<std::size_t>(i)]) +
                   noise[static_cast<std::size_t>(i)];
        });
        const StabilityMap map = mapOf(quotes, window, 3);
        const StabilityColumn& first = map.Columns.front();
        const StabilityColumn& last = map.Columns.back();
        // The first window's periods run from 20 to 21.25, the last one's from 28.75 to 30.
        EXPECT_NEAR(first.RidgePeriod, 20.5, 1.6);
        EXPECT_NEAR(last.RidgePeriod, 29.5, 1.6);
        // Roughly monotonic: the median ridge of each tenth of the end days never falls by more
        // than a day, and the ridge and the end day rank together.
        const std::size_t tenth = map.Columns.size() / 10;
        double previous = 0;
        for (std::size_t part = 0; part < 10; ++part) {
            std::vector<int> ridge;
            for (std::size_t k = part * tenth; k < (part + 1) * tenth; ++k)
                ridge.push_back(map.Columns[k].RidgePeriod);
            std::nth_element(ridge.begin(), ridge.begin() + ridge.size() / 2, ridge.end());
            const double median = ridge[ridge.size() / 2];
            EXPECT_GE(median, previous - 1) << "tenth " << part;
            previous = std::max(previous, median);
        }
        int rising = 0, falling = 0;
        for (std::size_t k = 0; k + 100 < map.Columns.size(); k += 10) {
            const int step = map.Columns[k + 100].RidgePeriod - map.Columns[k].RidgePeriod;
            rising += step > 0;
            falling += step < 0;
        }
        EXPECT_GT(rising, 4 * falling);
        // A drifting peak is named once, not as a string of neighbouring periods.
        int near25 = 0;
        for (const auto* list : {&map.Stable, &map.Sometimes})
            for (const StabilityPeriod& period : *list)
                near25 += period.Period >= 20 && period.Period <= 30 && period.Share > 0.2;
        EXPECT_LE(near25, 3);
    }
}

// A steady cycle in noise is named stable; noise alone (white or a random walk) names no period
// stable in at least 95 of 100 seeds.
TEST(StabilityMapSummary, NamesASteadyCycleStableAndNoiseNot)
{
    for (const int period : {17, 30, 55}) {
        SCOPED_TRACE("period " + std::to_string(period));
        const std::vector<double> noise = gaussian(500, 11, 2);
        const auto quotes = quotesOf(500, [&](int i) {
            return 100 + 4 * std::sin(Tau * i / period + 1) + noise[static_cast<std::size_t>(i)];
        });
        const StabilityMap map = mapOf(quotes, 250, 3);
        ASSERT_FALSE(map.Stable.empty());
        const bool named =
            std::any_of(map.Stable.begin(), map.Stable.end(),
                        [&](const StabilityPeriod& p) { return stabilityNear(p.Period, period); });
        EXPECT_TRUE(named);
        const std::vector<std::string> lines = stabilityLines(map, quotes);
        EXPECT_EQ(map.Stable.size(), 1u) << lines[2];
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1], "Stable:");
    }

    // A long moving average of a random walk is where smoothing makes cycles of its own.
    struct Noise {
        const char* name;
        bool walk;
        int ma;
    };
    for (const Noise kind : {Noise{"white noise", false, 3}, Noise{"random walk", true, 3},
                             Noise{"random walk, 15-day average", true, 15}}) {
        SCOPED_TRACE(kind.name);
        int named = 0;
        for (unsigned seed = 1; seed <= 100; ++seed) {
            const std::vector<double> noise = gaussian(500, 1000 + seed, 1);
            std::vector<double> closes(501, 100);
            for (std::size_t i = 1; i <= 500; ++i)
                closes[i] = kind.walk ? closes[i - 1] + noise[i] : 100 + noise[i];
            const auto quotes =
                quotesOf(500, [&](int i) { return closes[static_cast<std::size_t>(i)]; });
            const StabilityMap map = mapOf(quotes, 250, kind.ma);
            named += !map.Stable.empty();
        }
        EXPECT_LE(named, 5);
        std::printf("%s: %d of 100 seeds name a stable period\n", kind.name, named);
    }
}

TEST(StabilityMapRun, CountsItsWindowsAndStopsWhenCancelled)
{
    const std::vector<double> noise = gaussian(12000, 5, 1);
    const auto quotes = quotesOf(12000, [&](int i) {
        return 100 + 3 * std::sin(Tau * i / 30) + noise[static_cast<std::size_t>(i)];
    });
    StabilitySettings settings;
    settings.Window = 6000;
    settings.MovingAverageLength = 3;

    std::atomic<int> done{0};
    std::atomic<bool> cancel{false};
    Reported<StabilityMap> cancelled;
    std::thread run([&] { cancelled = RunStability(quotes, settings, &done, &cancel); });
    while (done.load() < 20)
        std::this_thread::yield();
    cancel = true;
    run.join();
    EXPECT_FALSE(cancelled.Value.Complete);
    EXPECT_TRUE(cancelled.Value.Columns.empty());
    EXPECT_TRUE(cancelled.Value.Stable.empty());
    EXPECT_LT(done.load(), 6001);

    settings.Window = 11900;
    done = 0;
    cancel = false;
    const Reported<StabilityMap> whole = RunStability(quotes, settings, &done, &cancel);
    EXPECT_TRUE(whole.Value.Complete);
    EXPECT_EQ(done.load(), 101);
}

TEST(StabilityMapCsv, OneRowPerEndDayAndOneColumnPerPeriod)
{
    const std::vector<double> noise = gaussian(160, 3, 1);
    auto quotes = quotesOf(160, [&](int i) {
        return 100 + 5 * std::sin(Tau * i / 12) + noise[static_cast<std::size_t>(i)];
    });
    quotes.back().Date = "03/04/2021";
    const StabilityMap map = mapOf(quotes, 120, 1);
    const std::string csv = stabilityCsv(map, quotes);
    std::vector<std::string> rows;
    for (std::size_t from = 0; from < csv.size();) {
        const std::size_t end = csv.find("\r\n", from);
        ASSERT_NE(end, std::string::npos);
        rows.push_back(csv.substr(from, end - from));
        from = end + 2;
    }
    ASSERT_EQ(rows.size(), 1u + 41u);
    EXPECT_EQ(rows[0].rfind("End Day,Date,Ridge Period,Ridge Amplitude,Ridge Significant,"
                            "Significant Periods,P4,P5,",
                            0),
              0u);
    EXPECT_NE(rows[0].find(",P40"), std::string::npos);
    const int periods = 40 - 4 + 1;
    for (const std::string& row : rows)
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 5 + periods) << row;
    EXPECT_EQ(rows.back().rfind("160,2021-03-04,12,", 0), 0u) << rows.back();
    EXPECT_NE(rows.back().find(",yes,"), std::string::npos);
}

} // namespace
