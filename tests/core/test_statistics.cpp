// The ten texts of the data set properties window: which values of the working range they
// describe and how each is written (currency pattern or shortest plain number, two spaces after).
#include "properties/QuoteStatistics.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "settings/QuoteRange.h"
#include "support/States.h"

namespace {

using Day = DatedDay;

// Builds a state that quoteStatistics can describe from a file name, a currency pattern and the
// given days; the caller owns the result. The default pattern gives two decimals, and a test about
// formatting passes its own.
std::unique_ptr<ProgramState> stateWith(const std::vector<Day>& days,
                                        const std::string& currencyFormat = "####0.00")
{
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "CLZ02.Txt";
    state->CurrencyFormat = currencyFormat;
    loadDatedDays(*state, days, 700, 900);
    return state;
}

// The highest high (123.25) falls on the second day and the lowest low (98.5) on the third, so
// neither extreme comes from the first or last quote, and narrowing to the two middle days keeps
// both.
const std::vector<Day> FourDays = {
    {"03/04/02", 110.5, 115, 101.25, 112},
    {"03/05/02", 112, 123.25, 108, 120.5},
    {"03/06/02", 119, 121, 98.5, 99.75},
    {"03/07/02", 100, 104.5, 99, 103.125},
};

TEST(QuoteStatistics, EveryBoxDescribesTheWorkingRangeFollowedByTwoSpaces)
{
    const auto state = stateWith(FourDays);
    const QuoteStatistics s = quoteStatistics(*state);
    EXPECT_EQ(s.QuoteFileName, "CLZ02.Txt  ");
    EXPECT_EQ(s.StartDate, "03/04/02  ");
    EXPECT_EQ(s.EndDate, "03/07/02  ");
    EXPECT_EQ(s.NumQuotes, "4  ");
    EXPECT_EQ(s.Open, "110.50  ");
    EXPECT_EQ(s.High, "123.25  ");
    EXPECT_EQ(s.Low, "98.5  ");
    // 103.125 has an exact binary form, so this is a true tie: 103.13 shows that it rounds away
    // from zero, where rounding to even would give 103.12.
    EXPECT_EQ(s.Close, "103.13  ");
    // 123.25 - 98.5, the extremes of two different days; the widest single day spans only 22.5.
    EXPECT_EQ(s.Range, "24.75  ");
    // (112 + 120.5 + 99.75 + 103.125) / 4 = 108.84375
    EXPECT_EQ(s.Mean, "108.84  ");
}

TEST(QuoteStatistics, HighAndLowAreShortestPlainNumbersWhileTheOthersFollowTheFormat)
{
    struct Case {
        const char* name;
        const char* format;
        const char* open;
        const char* high;
        const char* low;
        const char* close;
        const char* range;
        const char* mean;
    };
    const std::vector<Day> days = {
        {"05/01/02", 100, 101, 99, 100},
        {"05/02/02", 100.25, 100.5, 99.5, 101},
    };
    // The cases share one set of prices: open 100, close 101, high 101, low 99, range 2 and mean
    // (100 + 101) / 2 = 100.5. Only the pattern changes, so High and Low must read the same in
    // each case.
    const Case cases[] = {
        {"three decimals print 101.000 under Close but 101 under High", "####0.000", "100.000",
         "101", "99", "101.000", "2.000", "100.500"},
        {"no decimals round the mean half away from zero", "####0", "100", "101", "99", "101", "2",
         "101"},
        {"a pattern outside the list is applied as it stands", "0.0", "100.0", "101", "99", "101.0",
         "2.0", "100.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = stateWith(days, c.format);
        const QuoteStatistics s = quoteStatistics(*state);
        EXPECT_EQ(s.Open, std::string(c.open) + "  ");
        EXPECT_EQ(s.High, std::string(c.high) + "  ");
        EXPECT_EQ(s.Low, std::string(c.low) + "  ");
        EXPECT_EQ(s.Close, std::string(c.close) + "  ");
        EXPECT_EQ(s.Range, std::string(c.range) + "  ");
        EXPECT_EQ(s.Mean, std::string(c.mean) + "  ");
    }
}

TEST(QuoteStatistics, ANarrowedRangeIsDescribedWithoutTheQuotesOutsideIt)
{
    auto state = stateWith(FourDays);
    QuoteRangeFields fields{"03/05/02", "03/06/02", ""};
    AdjustQuoteDateRange(*state, fields);
    // Stops here if the narrowing failed, since the texts below would then describe other days.
    ASSERT_EQ(state->NumQuotes, 2);
    const QuoteStatistics s = quoteStatistics(*state);
    EXPECT_EQ(s.StartDate, "03/05/02  ");
    EXPECT_EQ(s.EndDate, "03/06/02  ");
    EXPECT_EQ(s.NumQuotes, "2  ");
    EXPECT_EQ(s.Open, "112.00  ");
    EXPECT_EQ(s.High, "123.25  ");
    EXPECT_EQ(s.Low, "98.5  ");
    EXPECT_EQ(s.Close, "99.75  ");
    // (120.5 + 99.75) / 2 = 110.125, again a tie that rounds up.
    EXPECT_EQ(s.Mean, "110.13  ");
}

TEST(QuoteStatistics, PricesBeyondFiveDigitsStillGiveTheirOwnExtremes)
{
    const auto state = stateWith({
        {"06/03/02", 150000, 152000.5, 149000, 151000},
        {"06/04/02", 151000, 153000, 150500, 152500},
    });
    const QuoteStatistics s = quoteStatistics(*state);
    EXPECT_EQ(s.High, "153000  ");
    // The lowest low lies above 99999, so a search for it that began from a five-digit starting
    // value would wrongly keep that value.
    EXPECT_EQ(s.Low, "149000  ");
    EXPECT_EQ(s.Range, "4000.00  ");
}

TEST(QuoteStatistics, AnEmptyWorkingRangeShowsOnlyTheFileNameAndACountOfZero)
{
    auto state = stateWith(FourDays);
    // Only the count is cleared after four days were loaded, so the blank texts below must follow
    // from the count.
    state->NumQuotes = 0;
    const QuoteStatistics s = quoteStatistics(*state);
    EXPECT_EQ(s.QuoteFileName, "CLZ02.Txt  ");
    EXPECT_EQ(s.NumQuotes, "0  ");
    // Blank means wholly empty: the two closing spaces are left out as well.
    for (const std::string* text :
         {&s.StartDate, &s.EndDate, &s.Open, &s.High, &s.Low, &s.Close, &s.Range, &s.Mean})
        EXPECT_EQ(*text, "");
}

} // namespace
