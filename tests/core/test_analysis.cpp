// The analysis of the working range without any surface or window: the series of two shipped
// data sets against the values the main window's panels drew from them before the analysis
// became a pass of its own, and the failures each step records.
#include "analysis/basAnalysis.h"

#include "main/basData.h"
#include "model/basDisk.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/TablePanel.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// name -> values by slot, from a file of "name slot value" lines ('#' starts a comment line).
using Golden = std::map<std::string, std::map<int, double>>;

// A file that cannot be opened gives an empty map, not an error here; the caller notices when
// golden.at("NumQuotes") throws std::out_of_range and the test fails.
Golden readGolden(const std::string& path)
{
    Golden golden;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        int index = 0;
        double value = 0;
        fields >> name >> index >> value;
        // The inner map is created the first time a name is seen. Slots may have gaps, as with
        // "Weight", which has entries for active cycles only, and a repeated name and slot keeps
        // the last value.
        golden[name][index] = value;
    }
    return golden;
}

// The shipped quote and parameter files loaded as the program loads them, the parameters shown
// in the panel and copied back into the cycle table as the refresh does.
std::unique_ptr<ProgramState> shippedDataSet(const std::string& quotes, const std::string& params,
                                             const std::string& movingAverage)
{
    auto state = std::make_unique<ProgramState>();
    state->DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
    state->ChartType = "Candlestick Chart";
    state->MovingAverageIndex = movingAverage;
    state->CurrencyFormat = "####0.00";
    state->QuoteFileName = quotes;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns one. A failed read is therefore recorded, and the state is still
    // handed back.
    EXPECT_GT(Shown(ReadQuoteFile(*state)), 0);
    EXPECT_GT(Shown(ReadParameterFile(*state, std::string(ONDARA_SHIPPED_DATA) + "/" + params)), 0);
    TablePanel panel;
    ShowCyclesInPanel(*state, panel);
    ApplyParameterPanel(*state, panel);
    return state;
}

// Compares one series with its golden values. The slots in the file index `values` directly, so
// both must count from the same start, and there must be exactly `count` of them. An ASSERT here
// ends only this function; the calling test goes on to its next check.
void expectSeries(const Golden& golden, const std::string& name, const double* values, int count)
{
    // Checked before at(), which would throw for an absent name instead of failing with the name
    // in the message.
    ASSERT_EQ(golden.count(name), 1u) << name;
    const std::map<int, double>& expected = golden.at(name);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(count)) << name;
    // EXPECT_DOUBLE_EQ accepts a difference of up to 4 units in the last place, unlike the
    // bit-for-bit comparison the thread test makes.
    for (const auto& [index, value] : expected)
        EXPECT_DOUBLE_EQ(values[index], value) << name << " " << index;
}

TEST(AnalyseWorkingRange, GivesTheSeriesThePanelsDrewFromTheShippedDataSets)
{
    struct Case {
        const char* name;
        const char* quotes;
        const char* params;
        const char* movingAverage;
        const char* golden;
    };
    // A golden file belongs to its row's quotes, parameters and average length together; changing
    // one of them calls for new golden values.
    const Case cases[] = {
        {"gold, three cycles, a nine-day average", "Gold.Txt", "Gold3.dat", "9", "gold.txt"},
        {"the index cut to 500 quotes, two cycles, five days", "SP500.Txt", "Crude2.dat", "5",
         "sp500.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before the files are loaded, so that a notice shown while reading is caught
        // in boxes().
        ScriptedDialogs dialogs;
        auto state = shippedDataSet(c.quotes, c.params, c.movingAverage);
        const Golden golden = readGolden(std::string(ONDARA_TEST_DATA) + "/analysis/" + c.golden);
        const int n = state->NumQuotes;
        // Fatal, because n is the length expected of the series below, and a different working
        // range would make every later comparison meaningless.
        ASSERT_EQ(n, static_cast<int>(golden.at("NumQuotes").at(0)));

        // Reading the index shows its more-than-500 notice; the analysis itself shows nothing.
        const std::size_t shown = dialogs.boxes().size();
        const auto series = std::make_unique<ChartSeries>(AnalyseWorkingRange(*state));
        EXPECT_EQ(dialogs.boxes().size(), shown);
        EXPECT_TRUE(series->PriceScaleFailure.empty());
        EXPECT_TRUE(series->MovingAverageFailure.empty());
        EXPECT_TRUE(series->ResidualFailure.empty());
        EXPECT_TRUE(series->ForecastFailure.empty());

        EXPECT_DOUBLE_EQ(series->PriceScaleMax, golden.at("PriceScaleMax").at(0));
        EXPECT_DOUBLE_EQ(series->PriceScaleMin, golden.at("PriceScaleMin").at(0));
        expectSeries(golden, "MovingAverage", series->MovingAverage.data(), n);
        // The composite and the day values run ForecastDays past the last quote, while the average
        // and the residual end at quote n.
        expectSeries(golden, "Composite", series->Composite.data(), n + ForecastDays);
        expectSeries(golden, "Residual", series->Residual.data(), n);
        expectSeries(golden, "ForecastValues", series->ForecastValues.data(), ForecastDays);
        // Counting the active rows catches the case the loop cannot see: with three golden weights
        // but only two active cycles, both rows could match and the loop would pass, yet 2 against
        // 3 fails after it. An active row without a golden weight makes at() throw.
        int active = 0;
        for (int row = 1; row <= MaxCycles; ++row) {
            if (!IsActiveCycle(state->Cycles[slot(row)]))
                continue;
            ++active;
            EXPECT_DOUBLE_EQ(state->Cycles[slot(row)].Weight, golden.at("Weight").at(row));
            expectSeries(golden, "DayValues" + std::to_string(row),
                         series->DayValues[slot(row)].data(), n + ForecastDays);
        }
        EXPECT_EQ(static_cast<std::size_t>(active), golden.at("Weight").size());
    }
}

// Five flat days or a window of ten: a data set the failure cases change one thing of.
std::unique_ptr<ProgramState> smallDataSet(int days)
{
    // The closes repeat 101, 102, 100, with the high one above and the low one below, so three or
    // more days span 99 to 103. The price range thus has height unless a case takes it away.
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "TEST.Txt";
    state->MovingAverageIndex = "3";
    for (int i = 1; i <= days; ++i) {
        QuoteRecord& quote = state->Quotes[slot(i)];
        quote.Date = "01/02/02";
        quote.Close = 100 + (i % 3);
        quote.Open = quote.Close;
        quote.High = quote.Close + 1;
        quote.Low = quote.Close - 1;
    }
    state->NumQuotes = days;
    state->TotalQuotes = days;
    state->Cycles[1].Weight = 100;
    state->Cycles[1].Period = 20;
    return state;
}

// Each case spoils one thing in a sound 30-day data set and passes a previous result filled with
// marker values. A marker still in slot 1 afterwards shows that the step left the old series
// alone.
TEST(AnalyseWorkingRange, RecordsEachStepsFailureAndKeepsWhatThatStepWouldHaveReplaced)
{
    // An empty text means that the step must not fail. The average needs a flag of its own because
    // it can be kept without a failure recorded for it, as when the price scale fails first.
    struct Case {
        const char* name;
        void (*change)(ProgramState&);
        std::string priceScale;
        std::string movingAverage;
        std::string residual;
        std::string forecast;
        bool movingAverageKept;
    };
    const Case cases[] = {
        {"an unreadable window length", [](ProgramState& s) { s.MovingAverageIndex = "abc"; }, "",
         "Type mismatch", "", "", true},
        {"a window length beyond 16 bits", [](ProgramState& s) { s.MovingAverageIndex = "40000"; },
         "", "Overflow", "", "", true},
        {"a price range without height: the moving average is not computed, the residual fails",
         [](ProgramState& s) {
             // Covers the whole table, not just the 30 days in use, so highest and lowest are both
             // 50 and the height is 50 - 50 = 0.
             for (QuoteRecord& quote : s.Quotes)
                 quote.Open = quote.High = quote.Low = quote.Close = 50;
         },
         "Division by zero", "", "Division by zero", "", true},
        {"fewer than 25 quotes for the forecast", [](ProgramState& s) { s.NumQuotes = 24; }, "", "",
         "", "At least 25 quotes are needed in the working range to create a forecast", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        // Thirty days are enough for the forecast's minimum of 25, so only the case that cuts
        // NumQuotes to 24 makes it fail.
        auto state = smallDataSet(30);
        c.change(*state);
        auto previous = std::make_unique<ChartSeries>();
        // The closes lie between 100 and 102, or at 50 in the flat case, so no average of them can
        // come out as -7.
        previous->MovingAverage.fill(-7);
        previous->ForecastValues.fill(-3);
        const auto series = std::make_unique<ChartSeries>(AnalyseWorkingRange(*state, *previous));
        EXPECT_TRUE(dialogs.boxes().empty()) << "the pass shows nothing";
        EXPECT_EQ(series->PriceScaleFailure, c.priceScale);
        EXPECT_EQ(series->MovingAverageFailure, c.movingAverage);
        EXPECT_EQ(series->ResidualFailure, c.residual);
        EXPECT_EQ(series->ForecastFailure, c.forecast);
        EXPECT_EQ(series->MovingAverage[1] == -7, c.movingAverageKept);
        // The forecast is kept exactly when it fails. In the other cases it must be replaced even
        // though the average or the residual failed, which shows that those failures do not stop
        // the pass.
        EXPECT_EQ(series->ForecastValues[1] == -3, !c.forecast.empty());
    }
}

TEST(AnalyseWorkingRange, WithoutAQuoteFileKeepsTheScaleAndTheAverageButComputesTheCycles)
{
    auto state = smallDataSet(30);
    // Only the name is cleared; the 30 quotes stay in the table, so it is the missing name that
    // holds back the scale and the average.
    state->QuoteFileName.clear();
    auto previous = std::make_unique<ChartSeries>();
    // Markers well away from the 99 to 103 that the quotes span, so a recomputed scale could not
    // pass for the kept one.
    previous->PriceScaleMax = 7;
    previous->PriceScaleMin = 3;
    previous->MovingAverage[1] = 42;
    const auto series = std::make_unique<ChartSeries>(AnalyseWorkingRange(*state, *previous));
    EXPECT_EQ(series->PriceScaleMax, 7);
    EXPECT_EQ(series->PriceScaleMin, 3);
    EXPECT_EQ(series->MovingAverage[1], 42);
    EXPECT_FALSE(series->ResidualShown);
    // Day 5 is a quarter of the 20-day period, where a sine that starts at zero peaks: 100 *
    // sin(2π * 5 / 20) = 100, the cycle's whole weight.
    EXPECT_NEAR(series->Composite[5], 100, 1e-9) << "the crest of a 20-day cycle";
}

// Every field of two results the same, the doubles bit for bit.
template <std::size_t N>
bool sameBits(const std::array<double, N>& a, const std::array<double, N>& b)
{
    // Comparing bytes makes a NaN equal to the same NaN and tells 0.0 from -0.0; == would do the
    // opposite in both cases.
    return std::memcmp(a.data(), b.data(), sizeof(double) * N) == 0;
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The fields are listed by hand, so a field added to ChartSeries goes unchecked until it is added
// here as well.
bool sameResult(const ChartSeries& a, const ChartSeries& b)
{
    bool same =
        a.NumQuotes == b.NumQuotes && sameBits(a.HighestHigh, b.HighestHigh) &&
        sameBits(a.LowestLow, b.LowestLow) && sameBits(a.PriceScaleMax, b.PriceScaleMax) &&
        sameBits(a.PriceScaleMin, b.PriceScaleMin) && a.PriceScaleFailure == b.PriceScaleFailure &&
        sameBits(a.MovingAverage, b.MovingAverage) &&
        a.MovingAverageLength == b.MovingAverageLength &&
        a.MovingAverageFailure == b.MovingAverageFailure && sameBits(a.Composite, b.Composite) &&
        a.ResidualShown == b.ResidualShown && sameBits(a.Residual, b.Residual) &&
        a.ResidualBars == b.ResidualBars && sameBits(a.ResidualScaleMax, b.ResidualScaleMax) &&
        sameBits(a.ResidualScaleMin, b.ResidualScaleMin) &&
        a.ResidualFailure == b.ResidualFailure && sameBits(a.ForecastValues, b.ForecastValues) &&
        sameBits(a.ForecastTop, b.ForecastTop) && sameBits(a.ForecastBottom, b.ForecastBottom) &&
        sameBits(a.ForecastDailyRange, b.ForecastDailyRange) &&
        a.ForecastFailure == b.ForecastFailure;
    // Starts at row 0, unlike the loops over cycles, so that the slot no cycle uses is compared
    // too.
    for (int row = 0; row <= MaxCycles; ++row)
        same = same && sameBits(a.DayValues[slot(row)], b.DayValues[slot(row)]);
    return same;
}

// The working range cut to `count` quotes from quote `first` of the loaded ones.
std::unique_ptr<ProgramState> subRange(const ProgramState& loaded, int first, int count)
{
    // Starts from a full copy, so the cycles and settings come along. With first 40 and count 160,
    // slots 1 to 160 receive quotes 40 to 199; later slots keep the loaded quotes and lie outside
    // NumQuotes. The loaded range must reach first + count - 1.
    auto state = std::make_unique<ProgramState>(loaded);
    for (int i = 1; i <= count; ++i)
        state->Quotes[slot(i)] = loaded.Quotes[slot(first + i - 1)];
    state->NumQuotes = count;
    return state;
}

// The results computed one after another on the main thread are the reference; the threads then
// repeat the same analyses at once, and any state shared between passes could show up as a
// differing bit.
TEST(AnalyseWorkingRange, GivesTheSameResultOnCopiesAnalysedInManyThreadsAtOnce)
{
    ScriptedDialogs dialogs;
    struct DataSet {
        const char* quotes;
        const char* params;
        const char* movingAverage;
    };
    const DataSet dataSets[] = {
        {"Gold.Txt", "Gold3.dat", "9"},
        {"SP500.Txt", "Crude2.dat", "5"},
        {"CornDec02.Txt", "Corn3.dat", "3"},
        {"CrudeOil.Txt", "Crude2.dat", "abc"}, // the average fails and keeps the previous one
    };
    // Whole ranges, sub-ranges from a later start, one just long enough for the forecast and one
    // too short for it.
    struct Range {
        int first;
        int count; // 0: the whole working range
    };
    // The order matters: the checks at the end pick the 25-quote range as index 3 and the 24-quote
    // range as index 4.
    const Range ranges[] = {{1, 0}, {1, 100}, {40, 160}, {11, 25}, {3, 24}};

    // Four data sets with five ranges each give 20 inputs, stored set by set, so input k is set k
    // / 5 with range k % 5.
    std::vector<std::unique_ptr<ProgramState>> inputs;
    for (const DataSet& set : dataSets) {
        const auto loaded = shippedDataSet(set.quotes, set.params, set.movingAverage);
        for (const Range& range : ranges)
            inputs.push_back(range.count == 0 ? std::make_unique<ProgramState>(*loaded)
                                              : subRange(*loaded, range.first, range.count));
    }
    // Drops the boxes shown while loading, so that the final check sees only those of the
    // analysis.
    dialogs.clear();

    // A previous result that is not all zeros, so that a failed step's kept series shows.
    auto previous = std::make_unique<ChartSeries>(AnalyseWorkingRange(*inputs.front()));
    std::vector<std::unique_ptr<ChartSeries>> expected;
    for (const auto& input : inputs)
        expected.push_back(std::make_unique<ChartSeries>(AnalyseWorkingRange(*input, *previous)));

    constexpr int Threads = 8;
    constexpr int Rounds = 3;
    // mismatches[t][k]: how often thread t's result for input k differed from the expected one.
    std::vector<std::vector<int>> mismatches(Threads, std::vector<int>(inputs.size(), 0));
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // `t` is captured by value because the loop goes on changing it. The rest is shared by
        // reference without a lock: the threads only read it, except for `mismatches`, where each
        // writes to its own row.
        threads.emplace_back([&, t] {
            // Each thread its own copies, visited from a different start.
            std::vector<std::unique_ptr<ProgramState>> copies;
            for (const auto& input : inputs)
                copies.push_back(std::make_unique<ProgramState>(*input));
            const auto own = std::make_unique<ChartSeries>(*previous);
            for (int round = 0; round < Rounds; ++round)
                for (std::size_t i = 0; i < copies.size(); ++i) {
                    // With 20 inputs the eight threads start at 0, 3, 6, 9, 12, 15, 18 and 1 (21 %
                    // 20), so different inputs are in work at the same time, and every round still
                    // visits each input once.
                    const std::size_t k = (i + static_cast<std::size_t>(t) * 3) % copies.size();
                    const auto result =
                        std::make_unique<ChartSeries>(AnalyseWorkingRange(*copies[k], *own));
                    if (!sameResult(*result, *expected[k]))
                        ++mismatches[static_cast<std::size_t>(t)][k];
                }
        });
    }
    // Joining comes before the counts are read, and before the objects the threads refer to go out
    // of scope.
    for (std::thread& thread : threads)
        thread.join();

    // Reported here and not in the threads, with k turned back into names: k = 13 is set 2, the
    // corn quotes, with range 3.
    for (int t = 0; t < Threads; ++t)
        for (std::size_t k = 0; k < inputs.size(); ++k)
            EXPECT_EQ(mismatches[static_cast<std::size_t>(t)][k], 0)
                << "thread " << t << ", " << dataSets[k / std::size(ranges)].quotes << " range "
                << k % std::size(ranges);
    EXPECT_TRUE(dialogs.boxes().empty()) << "the analysis shows nothing";
    // The cases reach the failures they are there for.
    EXPECT_FALSE(expected[3 * std::size(ranges)]->MovingAverageFailure.empty());
    EXPECT_FALSE(expected[4]->ForecastFailure.empty());
    EXPECT_TRUE(expected[3]->ForecastFailure.empty());
}

} // namespace
