// The working range selection of the preferences window: which run of the loaded quotes the
// start and end dates cut out, what the date and count fields show, and the cases that must leave
// the range alone (no quotes, texts that are not dates, dates that enclose no quote).
#include "settings/QuoteRange.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dates.h"
#include "support/FixedToday.h"
#include "support/States.h"

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// `count` quotes on consecutive weekdays from Wednesday 01/02/02; every field of quote i tells i
// apart, so a copied record shows where it came from. The working range is the whole set.
class QuoteRangeTest : public ::testing::Test {
protected:
    // Can be called again within a test: it refills the tables and rebuilds m_days, so each case
    // of a table starts from the full range.
    void load(int count)
    {
        loadWeekdayQuotes(*state, count);
        // Entry 0 is a filler that makes m_days count from 1 like the quote tables; quote i then
        // has its day at index i.
        m_days.assign(1, sys_days{std::chrono::year{2002} / std::chrono::January / 2});
        for (int i = 1; i <= count; ++i)
            m_days.push_back(sys_days{*parseDate(state->AllQuotes[slot(i)].Date)});
    }

    // The date text of loaded quote i, and of the day `offset` days after it.
    std::string dateOf(int i, long offset = 0) const
    {
        // The day comes from m_days and not from the state, so tests can ask for dates after they
        // have changed the state. An offset may reach a weekend, where no quote exists.
        return formatDate(Date{m_days[slot(i)] + days{offset}});
    }

    // The first loaded quote that falls on a Friday at or after quote `from`.
    int fridayFrom(int from) const
    {
        int i = from;
        // Friday is 6 here, counting from Sunday as 1. The loop has no bound of its own, so a
        // Friday must follow `from` among the loaded quotes. Quote 1 is a Wednesday, so Fridays
        // are quotes 3, 8, 13 and so on; from 100 the result is 103.
        while (dayOfWeek(Date{m_days[slot(i)]}) != 6)
            ++i;
        return i;
    }

    // Runs one adjustment as if the user had typed both dates. The count starts as "?", so a test
    // that reads it back sees whether the call filled it in; the same struct carries the texts in
    // and out.
    QuoteRangeFields pick(const std::string& start, const std::string& end)
    {
        QuoteRangeFields fields{start, end, "?"};
        AdjustQuoteDateRange(*state, fields);
        return fields;
    }

    // The working range is loaded quotes first..last, record by record.
    void expectRange(int first, int last) const
    {
        // A wrong count ends this helper before any record is compared, but not the test that
        // called it.
        ASSERT_EQ(state->NumQuotes, last - first + 1);
        for (int i = 1; i <= state->NumQuotes; ++i) {
            const QuoteRecord& got = state->Quotes[slot(i)];
            // With first = 51, slot 1 must equal loaded quote 51 and slot 200 loaded quote 250.
            const QuoteRecord& want = state->AllQuotes[slot(first + i - 1)];
            ASSERT_EQ(got.Date, want.Date) << "slot " << i;
            ASSERT_EQ(got.Open, want.Open) << "slot " << i;
            ASSERT_EQ(got.High, want.High) << "slot " << i;
            ASSERT_EQ(got.Low, want.Low) << "slot " << i;
            ASSERT_EQ(got.Close, want.Close) << "slot " << i;
            ASSERT_EQ(got.Volume, want.Volume) << "slot " << i;
            ASSERT_EQ(got.OpenInterest, want.OpenInterest) << "slot " << i;
        }
        EXPECT_EQ(state->StartDate, state->AllQuotes[slot(first)].Date);
        EXPECT_EQ(state->EndDate, state->AllQuotes[slot(last)].Date);
    }

    // Held on the heap because the state contains whole quote tables. Each test gets a new fixture
    // and with it a new state.
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::vector<sys_days> m_days;
};

TEST_F(QuoteRangeTest, TheDatesOfThe51stAnd250thQuotesGiveThe200QuotesBetween)
{
    load(300);
    const QuoteRangeFields fields = pick(dateOf(51), dateOf(250));
    expectRange(51, 250);
    // Loaded quote i has a volume of 1000 + i and an open interest of 5000 + i, so 1051 and 5051
    // both name quote 51.
    EXPECT_EQ(state->Quotes[1].Volume, 1051);
    EXPECT_EQ(state->Quotes[1].OpenInterest, 5051);
    EXPECT_EQ(fields.NumQuotesText, "200");
    EXPECT_EQ(fields.StartText, dateOf(51));
    EXPECT_EQ(fields.EndText, dateOf(250));
    // The loaded quotes stay as they were.
    EXPECT_EQ(state->TotalQuotes, 300);
    EXPECT_EQ(state->AllQuotes[1].Date, dateOf(1));
}

// Quotes 1 to 50 are no longer in the working range after the first cut, so the second one
// succeeds only if it is taken from all loaded quotes.
TEST_F(QuoteRangeTest, AfterNarrowingTheFirstAnd200thDatesGiveQuotes1To200)
{
    load(300);
    pick(dateOf(51), dateOf(250));
    const QuoteRangeFields fields = pick(dateOf(1), dateOf(200));
    expectRange(1, 200);
    EXPECT_EQ(fields.NumQuotesText, "200");
}

TEST_F(QuoteRangeTest, StartAndEndDatesChooseTheRunOfLoadedQuotes)
{
    struct Case {
        const char* name;
        std::string start;
        std::string end;
        int first;
        int last;
    };
    // The loading must come before the table of cases, whose texts are built from m_days.
    load(300);
    // This gives quote 103, and fridayFrom(200) gives 203. An offset of 1 or 2 days from them is a
    // Saturday or Sunday, and the Monday after is the next quote, 104.
    const int friday = fridayFrom(100);
    const int otherFriday = fridayFrom(200);
    const Case cases[] = {
        {"an end date on a weekend ends the range at the Friday before it", dateOf(10),
         dateOf(friday, 1), 10, friday},
        {"a start date on a weekend starts the range at the Monday after it", dateOf(friday, 1),
         dateOf(280), friday + 1, 280},
        {"start and end both on weekends take the weekdays between", dateOf(friday, 2),
         dateOf(otherFriday, 2), friday + 1, otherFriday},
        {"a start date before the first quote starts at the first quote", "12/01/01", dateOf(30), 1,
         30},
        {"an end date after the last quote ends at the last quote", dateOf(270), "12/31/29", 270,
         300},
        {"dates typed without leading zeros or with four-digit years are read as dates", "1/9/2002",
         dateOf(40), 6, 40},
        {"two neighbouring quotes make a range of two", dateOf(150), dateOf(151), 150, 151},
    };
    // In the case typed as 1/9/2002 the weekdays January 2, 3, 4, 7, 8 and 9 come first, which
    // makes that day quote 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(300);
        const QuoteRangeFields fields = pick(c.start, c.end);
        expectRange(c.first, c.last);
        EXPECT_EQ(fields.NumQuotesText, std::to_string(c.last - c.first + 1));
    }
}

// Equal dates count as a request for the full range too, and not as a range of one quote.
TEST_F(QuoteRangeTest, AnEndNotLaterThanTheStartRestoresTheFullRange)
{
    struct Case {
        const char* name;
        int start;
        int end;
    };
    const Case cases[] = {
        {"an end date earlier than the start date", 200, 120},
        {"an end date on the start date", 150, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(300);
        // The range is narrowed first, so that coming back to 300 quotes is a real change.
        pick(dateOf(51), dateOf(250));
        const QuoteRangeFields fields = pick(dateOf(c.start), dateOf(c.end));
        expectRange(1, 300);
        EXPECT_EQ(fields.StartText, dateOf(1));
        EXPECT_EQ(fields.EndText, dateOf(300));
        EXPECT_EQ(fields.NumQuotesText, "300");
    }
}

TEST_F(QuoteRangeTest, TheDatesOfTheCurrentRangeChangeNothing)
{
    load(300);
    pick(dateOf(51), dateOf(250));
    // A mark in the working range shows whether it was cut again.
    state->Quotes[1].Close = -1;
    const QuoteRangeFields fields = pick(dateOf(51), dateOf(250));
    // A new cut would have copied loaded quote 51 over the mark. The count text is still filled
    // in.
    EXPECT_EQ(state->Quotes[1].Close, -1);
    EXPECT_EQ(state->NumQuotes, 200);
    EXPECT_EQ(fields.NumQuotesText, "200");
}

// A refused pick leaves the typed texts in their fields for the user to correct. The count field
// alone is refreshed, from "?" to the 200 quotes still in the range.
TEST_F(QuoteRangeTest, TextsThatAreNoDatesOrEncloseNoQuoteLeaveTheRangeAsItIs)
{
    struct Case {
        const char* name;
        std::string start;
        std::string end;
    };
    load(300);
    const int friday = fridayFrom(100);
    const Case cases[] = {
        {"a start text that is not a date", "Start", dateOf(100)},
        {"an end text that is not a date", dateOf(10), "13/45/02"},
        {"an empty start text", "", dateOf(100)},
        {"an empty end text", dateOf(10), ""},
        {"a Saturday to Sunday with no quote between", dateOf(friday, 1), dateOf(friday, 2)},
        {"a start date after the last quote", "01/01/29", "12/31/29"},
        {"an end date before the first quote", "01/01/99", "12/31/01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(300);
        pick(dateOf(51), dateOf(250));
        const QuoteRangeFields fields = pick(c.start, c.end);
        expectRange(51, 250);
        EXPECT_EQ(fields.StartText, c.start);
        EXPECT_EQ(fields.EndText, c.end);
        EXPECT_EQ(fields.NumQuotesText, "200");
    }
}

TEST(QuoteRange, ARangeAcrossTheTurnOf2030IsCutInDateOrder)
{
    // Fixes the current year while the two-digit years are read, so that "30" means 2030 whenever
    // the test runs. It must stay alive through both the loading and the cut.
    const FixedToday today(2026);
    auto state = std::make_unique<ProgramState>();
    loadDatedDays(*state,
                  {{"12/26/29", 10, 11, 9, 10},
                   {"12/27/29", 10, 11, 9, 10},
                   {"12/28/29", 10, 11, 9, 10},
                   {"12/31/29", 10, 11, 9, 10},
                   {"01/02/30", 10, 11, 9, 10},
                   {"01/03/30", 10, 11, 9, 10},
                   {"01/04/30", 10, 11, 9, 10}},
                  0, 0);
    // As text "01/03/30" sorts before "12/27/29", which would look like an end before the start.
    // In date order the range takes December 27, 28 and 31 and January 2 and 3, five quotes.
    QuoteRangeFields fields{"12/27/29", "01/03/30", "?"};
    AdjustQuoteDateRange(*state, fields);
    EXPECT_EQ(state->NumQuotes, 5);
    EXPECT_EQ(state->StartDate, "12/27/29");
    EXPECT_EQ(state->EndDate, "01/03/30");
    EXPECT_EQ(fields.NumQuotesText, "5");
}

TEST_F(QuoteRangeTest, WithoutLoadedQuotesNothingIsShownOrChanged)
{
    // Stale records of an earlier file stay in the tables after File Close.
    load(300);
    // Clearing the counts but not the tables means the functions must go by the counts; going by
    // the records would bring the old quotes back.
    state->TotalQuotes = 0;
    state->NumQuotes = 0;
    state->QuoteFileName.clear();

    EXPECT_TRUE(loadedQuoteDates(*state).empty());
    QuoteRangeFields fields = workingRangeFields(*state);
    EXPECT_EQ(fields.StartText, "");
    EXPECT_EQ(fields.EndText, "");
    EXPECT_EQ(fields.NumQuotesText, "0");

    restoreFullRangeTexts(*state, fields);
    EXPECT_EQ(fields.StartText, "");
    EXPECT_EQ(fields.EndText, "");

    // Both dates match stale records, so a cut that ignored the zero count would put quote 51 into
    // slot 1.
    const QuoteRangeFields picked = pick(dateOf(51), dateOf(250));
    EXPECT_EQ(state->NumQuotes, 0);
    EXPECT_EQ(state->TotalQuotes, 0);
    EXPECT_EQ(state->Quotes[1].Date, dateOf(1));
    EXPECT_EQ(picked.NumQuotesText, "0");
    // An end before the start takes the way that restores the full range, which must also leave
    // everything alone when there is none.
    const QuoteRangeFields reversed = pick(dateOf(250), dateOf(51));
    EXPECT_EQ(state->NumQuotes, 0);
    EXPECT_EQ(reversed.StartText, dateOf(250));
}

TEST_F(QuoteRangeTest, TheFieldsAtLoadShowTheLoadedDatesAndTheWorkingRange)
{
    load(300);
    pick(dateOf(51), dateOf(250));
    const std::vector<std::string> dates = loadedQuoteDates(*state);
    ASSERT_EQ(dates.size(), 300U);
    EXPECT_EQ(dates.front(), "01/02/02");
    // The list counts from 0, so index 49 is quote 50. It covers all 300 loaded quotes although
    // the working range has been narrowed to 200.
    EXPECT_EQ(dates[49], dateOf(50));
    EXPECT_EQ(dates.back(), dateOf(300));

    const QuoteRangeFields fields = workingRangeFields(*state);
    EXPECT_EQ(fields.StartText, dateOf(51));
    EXPECT_EQ(fields.EndText, dateOf(250));
    EXPECT_EQ(fields.NumQuotesText, "200");
}

TEST_F(QuoteRangeTest, RestoringTheFullRangeTextsWidensANarrowedRange)
{
    load(300);
    pick(dateOf(51), dateOf(250));
    QuoteRangeFields fields = workingRangeFields(*state);
    // Restoring fills in the two date texts; the range itself is checked after these texts have
    // gone through AdjustQuoteDateRange.
    restoreFullRangeTexts(*state, fields);
    EXPECT_EQ(fields.StartText, dateOf(1));
    EXPECT_EQ(fields.EndText, dateOf(300));
    AdjustQuoteDateRange(*state, fields);
    expectRange(1, 300);
    EXPECT_EQ(fields.NumQuotesText, "300");
}

TEST_F(QuoteRangeTest, AFullTableOf500QuotesIsCutAndRestoredWithinItsSlots)
{
    load(MaxQuotes);
    // The largest cut that still moves records: 499 quotes shift down by one slot, and the last is
    // read from slot MaxQuotes, the end of the table. The reversed dates then fill all slots
    // again.
    pick(dateOf(2), dateOf(MaxQuotes));
    expectRange(2, MaxQuotes);
    pick(dateOf(MaxQuotes), dateOf(1));
    expectRange(1, MaxQuotes);
}

} // namespace
