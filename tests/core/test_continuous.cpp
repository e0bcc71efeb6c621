// The continuous contract on synthetic contracts whose roll days and gaps are known
// (tests/data/continuous/make_contracts.py works out the splice on its own): the roll day of
// each rule, the adjusted prices to the cent for each adjustment, one unbroken series from
// contracts that differ by a constant carry, the refusals that write nothing, the written file
// read back as a quote file, and the cycle scan that needs the spliced length.
#include "convert/basConvertContinuous.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/basScan.h"
#include "model/basProfiles.h"
#include "model/basQuotes.h"
#include "platform/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// Passed to python3 as the script to run, with the output folder as its only other argument.
const std::string Generator = std::string(ONDARA_TEST_DATA) + "/continuous/make_contracts.py";

// Splits on bare commas with no quoting and skips no heading, so row 0 is already data. A file
// that cannot be opened gives no rows instead of an error, which is why callers compare row counts
// before they index. An empty last cell is dropped: "a,b," gives two cells.
std::vector<std::vector<std::string>> csvRows(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellsOf(line);
        std::string cell;
        while (std::getline(cellsOf, cell, ','))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// Joins the messages into one string, so a search for a phrase succeeds whichever message holds
// it, and a failed assertion can print them together.
std::string allText(const Messages& told)
{
    std::string text;
    for (const Message& message : told)
        text += message.Text + "\n";
    return text;
}

// The script runs once for the whole suite and its folder is shared, so a test must leave the
// contracts there as it found them. Tests that write successfully do so in a TempDir of their own.
class ContinuousContracts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempDir;
        const ProcessResult run =
            runProcess("/usr/bin/python3", {Generator, s_folder->path().string()});
        // The script's error output is attached because a failed run leaves the tests without
        // contracts or expected results to read.
        ASSERT_EQ(run.status, 0) << run.err;
    }
    static void TearDownTestSuite() { delete s_folder; }
    static std::string file(const std::string& name) { return (s_folder->path() / name).string(); }
    static std::vector<std::string> files(const std::vector<std::string>& names)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(file(name));
        return paths;
    }
    // The script's own answers sit in a subfolder, apart from the contracts that are fed to the
    // converter.
    static fs::path expected(const std::string& name)
    {
        return s_folder->path() / "expected" / name;
    }
    // Null until SetUpTestSuite has run, so file(), files() and expected() may be called from test
    // bodies but not from initializers at namespace scope. Tables out there, such as CarryFiles,
    // therefore hold bare names.
    static TempDir* s_folder;
};
TempDir* ContinuousContracts::s_folder = nullptr;

const std::vector<std::string> CarryFiles = {"Carry_1.Txt", "Carry_2.Txt", "Carry_3.Txt",
                                             "Carry_4.Txt"};

// Maps the last column of a .rolls.csv file to the enum. Text that matches no branch falls through
// to FixedDays, so a new reason in the script needs a branch here first, or it would be taken for
// a plain day count.
RollDecision decisionOf(const std::string& text)
{
    if (text == "volume")
        return RollDecision::Volume;
    if (text == "interest")
        return RollDecision::OpenInterest;
    if (text == "days (no data)")
        return RollDecision::FixedNoVolume;
    if (text == "days (never led)")
        return RollDecision::FixedNoCrossing;
    return RollDecision::FixedDays;
}

struct SpliceCase {
    const char* name; // the script's expected/<name>.csv and .rolls.csv
    std::vector<std::string> files;
    RollRule rule;
    // Handed over with the volume and interest rules too, because a roll those rules cannot decide
    // falls back to the day count.
    int days;
    Adjustment adjust;
};

// Each case is checked against two files of the script: the rolls as date, from, to, gap and
// reason, then the series as date, four prices, volume and open interest.
TEST_F(ContinuousContracts, RollDaysAndAdjustedPricesAreThoseWorkedOutByTheScript)
{
    const std::vector<std::string> bare = {"NoVolume_1.Txt", "NoVolume_2.Txt", "NoVolume_3.Txt",
                                           "NoVolume_4.Txt"};
    // Listed out of order on purpose in two cases: the sources are ordered by last date.
    const std::vector<std::string> shuffled = {"Carry_3.Txt", "Carry_1.Txt", "Carry_4.Txt",
                                               "Carry_2.Txt"};
    // The name picks the expected files, so a new row needs a matching pair from the script. The
    // carry contracts are spliced with 0, 10 and 75 days to vary where the roll falls, and under
    // the three adjustments at 10 days.
    const std::vector<SpliceCase> cases = {
        {"days10_difference", CarryFiles, RollRule::FixedDays, 10, Adjustment::Difference},
        {"days10_ratio", shuffled, RollRule::FixedDays, 10, Adjustment::Ratio},
        {"days10_none", CarryFiles, RollRule::FixedDays, 10, Adjustment::None},
        {"days0_difference", CarryFiles, RollRule::FixedDays, 0, Adjustment::Difference},
        {"days75_difference", CarryFiles, RollRule::FixedDays, 75, Adjustment::Difference},
        {"volume_difference", shuffled, RollRule::Volume, 10, Adjustment::Difference},
        {"interest_ratio", CarryFiles, RollRule::OpenInterest, 10, Adjustment::Ratio},
        {"novolume_difference", bare, RollRule::Volume, 10, Adjustment::Difference},
        {"lag_volume", {"Lag_2.Txt", "Lag_1.Txt"}, RollRule::Volume, 10, Adjustment::Difference},
    };
    for (const SpliceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContinuousOptions options;
        options.Roll = {c.rule, c.days};
        options.Adjust = c.adjust;
        const Reported<std::optional<ContinuousSeries>> built =
            BuildContinuous(files(c.files), options);
        // Fatal, because the value is dereferenced below. It ends the whole test, so later cases
        // do not run after a failure here.
        ASSERT_TRUE(built.Value) << allText(built.Told);
        EXPECT_TRUE(built.Told.empty()) << allText(built.Told);

        const auto rolls = csvRows(expected(std::string(c.name) + ".rolls.csv"));
        // Must come before the loop, which indexes both lists by the script's row count.
        ASSERT_EQ(built.Value->Rolls.size(), rolls.size());
        for (std::size_t r = 0; r < rolls.size(); ++r) {
            const RollRow& roll = built.Value->Rolls[r];
            EXPECT_EQ(roll.Date, rolls[r][0]) << r;
            EXPECT_EQ(roll.From, rolls[r][1]) << r;
            EXPECT_EQ(roll.To, rolls[r][2]) << r;
            // Far tighter than the half cent allowed for prices below: the gap has to agree with
            // the script before any rounding to cents.
            EXPECT_NEAR(roll.Gap, std::stod(rolls[r][3]), 1e-9) << r;
            EXPECT_EQ(roll.DecidedBy, decisionOf(rolls[r][4])) << r;
        }

        const auto days = csvRows(expected(std::string(c.name) + ".csv"));
        const std::vector<QuoteRecord>& quotes = built.Value->Quotes;
        ASSERT_EQ(quotes.size(), days.size());
        for (std::size_t i = 0; i < days.size(); ++i) {
            const QuoteRecord& q = quotes[i];
            ASSERT_EQ(q.Date, days[i][0]) << i;
            const double prices[] = {q.Open, q.High, q.Low, q.Close};
            // To the cent: the written price is the script's unrounded one rounded.
            for (int p = 0; p < 4; ++p)
                ASSERT_LE(std::abs(prices[p] - std::stod(days[i][1 + p])), 0.005 + 1e-9)
                    << q.Date << " field " << p;
            // Volume and open interest get no tolerance, unlike the prices.
            ASSERT_EQ(q.Volume, std::stod(days[i][5])) << q.Date;
            ASSERT_EQ(q.OpenInterest, std::stod(days[i][6])) << q.Date;
        }
    }
}

TEST_F(ContinuousContracts, ContractsThatDifferByACarryGiveTheUnderlyingShiftedByAConstant)
{
    const auto underlying = csvRows(expected("underlying.csv"));
    // The roll rule stays at its default; only the adjustment changes between the two passes.
    for (const Adjustment adjust : {Adjustment::Difference, Adjustment::None}) {
        ContinuousOptions options;
        options.Adjust = adjust;
        const auto built = BuildContinuous(files(CarryFiles), options);
        ASSERT_TRUE(built.Value) << allText(built.Told);
        const std::vector<QuoteRecord>& quotes = built.Value->Quotes;
        ASSERT_EQ(quotes.size(), underlying.size());
        int breaks = 0;
        for (std::size_t i = 0; i < quotes.size(); ++i) {
            ASSERT_EQ(quotes[i].Date, underlying[i][0]);
            // The last contract's carry, 4.25, on every day once adjusted by difference.
            const double shift = quotes[i].Close - std::stod(underlying[i][1]);
            // Without adjustment the shift is the carry of whichever contract supplies the day, so
            // it is compared with the day before and a change counts as one break. The first day
            // has no predecessor and is skipped.
            if (adjust == Adjustment::Difference)
                ASSERT_NEAR(shift, 4.25, 1e-9) << quotes[i].Date;
            else if (i > 0 &&
                     std::abs(shift - (quotes[i - 1].Close - std::stod(underlying[i - 1][1]))) >
                         1e-9)
                ++breaks;
        }
        // The raw splice jumps at each of the three rolls.
        if (adjust == Adjustment::None) {
            EXPECT_EQ(breaks, 3);
        }
    }
}

TEST_F(ContinuousContracts, EachSourceIsListedWithItsDatesAndCount)
{
    const auto read = ReadContinuousSource(file("Carry_2.Txt"), DefaultCurrencyFormat);
    ASSERT_TRUE(read.Value);
    EXPECT_EQ(read.Value->FirstDate, "03/29/21");
    EXPECT_EQ(read.Value->LastDate, "09/10/21");
    // From Monday 03/29/21 to Friday 09/10/21 is 24 full weeks, and 24 x 5 weekdays = 120, so both
    // end dates are counted.
    EXPECT_EQ(read.Value->Records, 120);
}

struct BadCase {
    const char* what;
    std::vector<std::string> files;
    Adjustment adjust;
    // Fragments, not whole messages, because the full text can contain the temporary folder's
    // path, which differs between runs.
    std::vector<std::string> told; // parts of the message
};

TEST_F(ContinuousContracts, BadInputsAreRefusedWithTheirReasonAndNothingIsWritten)
{
    // Another spelling of Carry_1.Txt. Comparing the path strings would miss the repeat; it shows
    // only once both paths are resolved to the same file.
    const std::string again = (s_folder->path() / "expected" / ".." / "Carry_1.Txt").string();
    const std::vector<BadCase> cases = {
        {"one file", {"Carry_1.Txt"}, Adjustment::Difference, {"at least two source files"}},
        {"two markets",
         {"MarketX.Txt", "MarketY.Txt"},
         Adjustment::Difference,
         {"MarketY.Txt has no quote on 06/18/21, the last day of", "MarketX.Txt", "two markets"}},
        {"dates run backwards",
         {"Backwards.Txt", "Carry_2.Txt"},
         Adjustment::Difference,
         {"The dates of", "Backwards.Txt do not increase"}},
        {"both end on one day",
         {"Twin_1.Txt", "Twin_2.Txt"},
         Adjustment::None,
         {"both end on 06/18/21", "not consecutive contracts"}},
        {"no overlap",
         {"Gap_1.Txt", "Gap_2.Txt"},
         Adjustment::Difference,
         {"do not overlap", "ends on 06/18/21", "starts on 07/05/21"}},
        {"negative prices",
         {"Low_1.Txt", "Low_2.Txt"},
         Adjustment::Difference,
         {"roll from Low_1.Txt to Low_2.Txt on 06/04/21", "zero or below",
          "Choose ratio adjustment"}},
        {"not a quote file", {"Prose.Txt", "Carry_1.Txt"}, Adjustment::Difference, {"Prose.Txt"}},
        {"too few quotes",
         {"Carry_1.Txt", "Short.Txt"},
         Adjustment::Difference,
         {"Fewer than 25 daily quotes (20) found in file", "Short.Txt"}},
        {"the same file twice", {"Carry_1.Txt", "Carry_2.Txt"}, Adjustment::Difference,
         {"The same file is given twice", "Carry_1.Txt"}},
    };
    TempDir out;
    const fs::path existing = out.path() / "Existing.Txt";
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths = files(c.files);
        if (std::string(c.what) == "the same file twice")
            paths.push_back(again);
        ContinuousOptions options;
        options.Adjust = c.adjust;
        const fs::path dest = out.path() / "New.Txt";
        // Each refusal is tried against a name that does not exist and against a file that does,
        // since a refused conversion must neither create the one nor alter the other.
        for (const fs::path& target : {dest, existing}) {
            if (target == existing)
                writeFileAtomically(existing.string(), "untouched");
            const auto converted = ConvertContinuous(paths, target.string(), options);
            EXPECT_FALSE(converted.Value);
            const std::string text = allText(converted.Told);
            for (const std::string& part : c.told)
                EXPECT_NE(text.find(part), std::string::npos) << text;
            if (target == dest) {
                EXPECT_FALSE(fs::exists(dest));
            } else {
                EXPECT_EQ(readTextFile(existing.string()), "untouched");
            }
        }
        // Existing.Txt is the only entry allowed. The count is taken after both targets, so a
        // leftover from either attempt shows up.
        EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1)
            << "a temporary was left behind";
    }
    // Ratio adjustment keeps the low contract above zero.
    ContinuousOptions ratio;
    // The same pair was refused above under difference adjustment. Adding a negative gap can push
    // a low price through zero, but multiplying by a positive ratio cannot.
    ratio.Adjust = Adjustment::Ratio;
    const auto kept = BuildContinuous(files({"Low_1.Txt", "Low_2.Txt"}), ratio);
    ASSERT_TRUE(kept.Value) << allText(kept.Told);
    for (const QuoteRecord& q : kept.Value->Quotes)
        EXPECT_GT(q.Low, 0) << q.Date;
}

TEST_F(ContinuousContracts, TheDestinationIsCheckedAsTheOtherConvertersCheckIt)
{
    TempDir out;
    const std::vector<std::string> sources = files(CarryFiles);
    // Three refused destinations: one of the sources, another source spelled through
    // "expected/..", and a name with a wildcard. The first two would overwrite an input.
    for (const std::string& dest :
         {sources[2], (s_folder->path() / "expected" / ".." / "Carry_4.Txt").string(),
          out.withSlash() + "*.Txt"}) {
        const auto converted = ConvertContinuous(sources, dest, {});
        EXPECT_FALSE(converted.Value);
        ASSERT_EQ(converted.Told.size(), 1u);
        EXPECT_EQ(converted.Told.begin()->Text, "Invalid destination file name");
        EXPECT_EQ(converted.Told.begin()->Title, ConversionTitle);
    }
    // An empty source list is reported as a bad source name, not as too few files.
    const auto none = ConvertContinuous({}, out.withSlash() + "A.Txt", {});
    ASSERT_EQ(none.Told.size(), 1u);
    EXPECT_EQ(none.Told.begin()->Text, "Invalid source file name");

    const std::string dest = out.withSlash() + "Spliced.Txt";
    const auto converted = ConvertContinuous(sources, dest, {});
    ASSERT_TRUE(converted.Value);
    // Success also tells exactly one message, under a different title from the refusals.
    ASSERT_EQ(converted.Told.size(), 1u);
    EXPECT_EQ(converted.Told.begin()->Text, "Data file " + dest + " created successfully");
    EXPECT_EQ(converted.Told.begin()->Title, ConversionUtilityTitle);
}

// Two long contracts: more than 500 days spliced, of which the option keeps the latest.
TEST(ContinuousContract, KeepOnlyTheLatestQuotesKeepsTheLatest500)
{
    // Built in memory and given straight to SpliceContinuous, so no contract files are read.
    std::vector<ContinuousSource> sources(2);
    Date day = *parseDate("01/04/2021");
    std::vector<Date> calendar;
    while (calendar.size() < 700) {
        if (dayOfWeek(day) != 1 && dayOfWeek(day) != 7)
            calendar.push_back(day);
        day = addDays(day, 1);
    }
    for (std::size_t k = 0; k < 2; ++k) {
        ContinuousSource& source = sources[k];
        source.FileName = "Long_" + std::to_string(k + 1) + ".Txt";
        // The first contract covers calendar entries 0 to 399 and the second 300 to 699. They
        // share 100 days on which to roll, and together they cover all 700.
        for (std::size_t t = k * 300; t < k * 300 + 400; ++t) {
            // On a shared day the second contract closes exactly 1 above the first: at t = 300,
            // 300 % 7 = 6 gives 56 and 57.
            const double close = 50.0 + static_cast<double>(t % 7) + static_cast<double>(k);
            source.Quotes.push_back({formatDate(calendar[t]), close, close + 1, close - 1, close,
                                     100, 100});
            // Days runs parallel to Quotes: entry i of both is the same day, so the two must grow
            // together.
            source.Days.push_back(calendar[t]);
        }
    }
    for (const bool keep : {false, true}) {
        ContinuousOptions options;
        options.KeepLatestQuotes = keep;
        const auto spliced = SpliceContinuous(sources, options);
        ASSERT_TRUE(spliced.Value) << allText(spliced.Told);
        // 700 with the option on or off: the splice stays whole, and the cut to the latest quotes
        // shows only in the file WriteContinuous produces.
        ASSERT_EQ(spliced.Value->Quotes.size(), 700u);
        TempDir out;
        const std::string dest = out.withSlash() + "Long.Txt";
        ASSERT_TRUE(WriteContinuous(*spliced.Value, dest, options).Value);
        const auto read = ReadQuoteHistory(dest, DefaultCurrencyFormat);
        ASSERT_EQ(read.Value.Quotes.size(), keep ? 500u : 700u);
        EXPECT_EQ(read.Value.Quotes.back().Date, formatDate(calendar[699]));
        // With 700 quotes and 500 kept, the first 200 go, so the file starts at calendar entry
        // 200.
        EXPECT_EQ(read.Value.Quotes.front().Date, formatDate(calendar[keep ? 200 : 0]));
    }
}

TEST_F(ContinuousContracts, TheResultOpensAsAQuoteFileAndItsScanFindsTheCycleOneContractCannot)
{
    TempDir out;
    const auto converted = ConvertContinuous(files(CarryFiles), out.withSlash() + "Spliced.Txt", {});
    ASSERT_TRUE(converted.Value) << allText(converted.Told);

    ProgramState state;
    state.DataPath = out.withSlash();
    state.QuoteFileName = "Spliced.Txt";
    state.CurrencyFormat = DefaultCurrencyFormat;
    state.MovingAverageIndex = DefaultMovingAverageIndex;
    const Reported<int> opened = ReadQuoteFile(state);
    ASSERT_EQ(opened.Value, 300) << allText(opened.Told);
    EXPECT_TRUE(opened.Told.empty());
    // The state numbers its quotes from 1, so the last of 300 is at index 300, not 299. The close
    // must also survive being written as text and read back.
    EXPECT_DOUBLE_EQ(state.AllQuotes[300].Close, converted.Value->Quotes.back().Close);

    // A peak counts only if its period lies within 58 to 62 and the scan marks it significant.
    const auto near60 = [](const CycleScan& scan) {
        return std::any_of(scan.Peaks.begin(), scan.Peaks.end(), [](const ScanPeak& peak) {
            return std::abs(peak.Period - 60) <= 2 && peak.Significant;
        });
    };
    // Both scans use this same moving average, so the length and content of the series are what
    // differ between them.
    const int movingAverage = std::stoi(DefaultMovingAverageIndex);
    std::vector<double> spliced;
    for (const QuoteRecord& q : ReadQuoteHistory(out.withSlash() + "Spliced.Txt",
                                                 DefaultCurrencyFormat)
                                    .Value.Quotes)
        spliced.push_back(q.Close);
    const CycleScan whole = scanCloses(spliced, movingAverage);
    EXPECT_TRUE(near60(whole));
    ASSERT_FALSE(whole.Peaks.empty());
    EXPECT_NEAR(whole.Peaks.front().Period, 60, 2);

    std::vector<double> single;
    for (const QuoteRecord& q :
         ReadQuoteHistory(file("Carry_2.Txt"), DefaultCurrencyFormat).Value.Quotes)
        single.push_back(q.Close);
    const CycleScan one = scanCloses(single, movingAverage);
    // Carry_2.Txt has 120 quotes and its scan stops at period 40, so a cycle of 60 lies outside
    // what one contract can show.
    EXPECT_EQ(one.LongestPeriod, 40);
    EXPECT_FALSE(near60(one));
}

// Suite name in the singular: GoogleTest does not allow TEST and TEST_F in one suite, and these
// rolls are made by hand without the script's folder.
TEST(ContinuousContract, TheRollTableNamesTheRuleThatDecided)
{
    ContinuousSeries series;
    // The gap is the new contract's price less the old one's: 103 - 100 = 3 here, and 97.5 - 103 =
    // -5.5 in the next roll.
    series.Rolls.push_back({"06/04/21", "Carry_1.Txt", "Carry_2.Txt", 100, 103, 3,
                            RollDecision::FixedDays});
    series.Rolls.push_back({"08/27/21", "Carry_2.Txt", "Carry_3.Txt", 103, 97.5, -5.5,
                            RollDecision::FixedNoVolume});
    ContinuousOptions options;
    // The options ask for volume, yet both rows below read "10 days". The wording follows the
    // decision stored with each roll, and the options supply the number of days.
    options.Roll = {RollRule::Volume, 10};
    const std::vector<std::string> lines = rollTableLines(series, options);
    ASSERT_EQ(lines.size(), 3u);
    // The spacing is part of what is checked: names are padded to a common width, and gaps are
    // right-aligned with two decimals so that signs and points line up.
    EXPECT_EQ(lines[0], "Date      From         To             Gap  Rule");
    EXPECT_EQ(lines[1], "06/04/21  Carry_1.Txt  Carry_2.Txt   3.00  10 days");
    EXPECT_EQ(lines[2], "08/27/21  Carry_2.Txt  Carry_3.Txt  -5.50  10 days (no volume)");
}
} // namespace
