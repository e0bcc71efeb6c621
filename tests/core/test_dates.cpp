/*
 * Checks how dates are read from text, written back as "mm/dd/yy" and moved or counted by days.
 * Most tests walk a table of named rows, with the row's name traced so that a failure tells which
 * one broke. The century of a two-digit year depends on the current year, so tests that rely on it
 * either pass a year to parseDate or hold a FixedToday, which sets the year for the whole program
 * while it lives. Two tests go through whole ranges instead of samples, to show that reading and
 * writing undo each other within the hundred-year window.
 */
#include "platform/Dates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/FixedToday.h"

namespace {

using namespace std::chrono;

TEST(ParseDate, RecognisesMonthFirstDates)
{
    // With 2026 as the current year the two-digit years run from 1947 to 2046, which makes "29"
    // 2029 and "99" 1999. Without a fixed year the expected centuries would drift with the clock.
    const FixedToday today(2026);
    struct Case {
        const char* name;
        const char* text;
        Date expected;
    };
    const Case cases[] = {
        {"the program's own form", "01/02/02", 2002y / January / 2d},
        {"one-digit month and day", "1/2/02", 2002y / January / 2d},
        {"a four-digit year", "1/2/2002", 2002y / January / 2d},
        {"two-digit month and day with a four-digit year", "12/31/1999", 1999y / December / 31d},
        {"dashes as separators", "03-15-99", 1999y / March / 15d},
        {"points as separators", "3.15.2021", 2021y / March / 15d},
        {"blanks around the text are ignored", "  01/02/02 \t", 2002y / January / 2d},
        {"year 00 is 2000", "06/01/00", 2000y / June / 1d},
        {"year 29 is 2029", "06/01/29", 2029y / June / 1d},
        {"year 99 is 1999", "06/01/99", 1999y / June / 1d},
        {"29 February of a leap year", "02/29/00", 2000y / February / 29d},
        {"29 February of a four-digit leap year", "2/29/2000", 2000y / February / 29d},
        {"the earliest four-digit year", "1/1/1753", 1753y / January / 1d},
        {"the latest four-digit year", "12/31/9999", 9999y / December / 31d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Date> date = parseDate(c.text);
        // The stop on an empty result must come before the next line, which reads the value.
        ASSERT_TRUE(date.has_value()) << "text \"" << c.text << "\"";
        EXPECT_EQ(*date, c.expected);
        EXPECT_TRUE(isDate(c.text));
    }
}

TEST(ParseDate, RefusesTextsThatAreNotDates)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // No year is fixed here because no row depends on the century: 30 February and 31 April exist
    // in no year, and a year ending in 01 is never a leap year. 1900 is refused for 29 February
    // because it divides by 100 but not by 400.
    const Case cases[] = {
        {"a header word", "Date"},
        {"an empty text", ""},
        {"only blanks", "   "},
        {"month and day without a year", "1/2"},
        {"four parts", "1/2/3/4"},
        {"trailing letters", "01/02/02x"},
        {"a one-digit year", "1/2/3"},
        {"a three-digit year", "1/2/200"},
        {"a five-digit year", "1/2/20021"},
        {"a four-digit year before 1753", "1/1/1752"},
        {"30 February", "02/30/02"},
        {"29 February of a common year", "02/29/01"},
        {"29 February of a four-digit common year", "2/29/1900"},
        {"31 April", "04/31/02"},
        {"month 13", "13/01/02"},
        {"month 0", "00/01/02"},
        {"day 0", "01/00/02"},
        {"day 32", "01/32/02"},
        {"a three-digit month", "001/02/02"},
        {"mixed separators", "01/02-02"},
        {"a comma as separator", "01,02,02"},
        {"blanks inside the date", "01 / 02 / 02"},
        {"a sign in front", "-01/02/02"},
        {"a price", "205.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(parseDate(c.text).has_value()) << "text \"" << c.text << "\"";
        // isDate has to agree with parseDate on each row, as callers may ask the one and then use
        // the other.
        EXPECT_FALSE(isDate(c.text));
    }
}

TEST(FormatDate, WritesMonthDayAndTwoDigitYear)
{
    struct Case {
        const char* name;
        Date date;
        const char* expected;
    };
    // Writing drops the century, so 1800 and 2000 both end in "00". Only dates inside the
    // two-digit window can be read back as themselves.
    const Case cases[] = {
        {"2 January 2002", 2002y / January / 2d, "01/02/02"},
        {"a year of the 1900s", 1999y / December / 31d, "12/31/99"},
        {"the year 2000", 2000y / February / 29d, "02/29/00"},
        {"a four-digit year before 1930 keeps its last two digits", 1800y / July / 4d, "07/04/00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatDate(c.date), c.expected);
    }
}

// Each row reads one text in a fixed year, once through the year given and once through the
// year fixed for the whole program; nullopt where the text is no date in that year.
TEST(ParseDate, PlacesTwoDigitYearsInTheHundredYearsEndingTwentyYearsAfterToday)
{
    struct Case {
        const char* name;
        int today;
        const char* text;
        std::optional<Date> expected;
    };
    // The window ends twenty years after the given year and starts 99 years before that end. For
    // 2026 it is 1947 to 2046, so "46" is 2046 and "47" falls back to 1947. For 2080 it is 2001 to
    // 2100, so "00" is 2100, which is no leap year, and "02/29/00" is then no date at all.
    const Case cases[] = {
        {"in 2026 the last year of the window is 2046", 2026, "06/01/46", 2046y / June / 1d},
        {"in 2026 the first year of the window is 1947", 2026, "06/01/47", 1947y / June / 1d},
        {"in 2026 a file of 2030 reads as 2030", 2026, "01/02/30", 2030y / January / 2d},
        {"in 2029 the window ends in 2049", 2029, "12/31/49", 2049y / December / 31d},
        {"in 2029 the window starts in 1950", 2029, "01/01/50", 1950y / January / 1d},
        {"in 2030 the window ends in 2050", 2030, "12/31/50", 2050y / December / 31d},
        {"in 2030 the window starts in 1951", 2030, "01/01/51", 1951y / January / 1d},
        {"in 2030 the year itself is 2030", 2030, "01/02/30", 2030y / January / 2d},
        {"in 2079 the window ends in 2099", 2079, "12/31/99", 2099y / December / 31d},
        {"in 2079 the window starts in 2000", 2079, "01/01/00", 2000y / January / 1d},
        {"in 2079 29 February 00 is the leap day of 2000", 2079, "02/29/00",
         2000y / February / 29d},
        {"in 2080 the window ends in 2100", 2080, "12/31/00", 2100y / December / 31d},
        {"in 2080 the window starts in 2001", 2080, "01/01/01", 2001y / January / 1d},
        {"in 2080 29 February 00 would be in 2100, which has none", 2080, "02/29/00", std::nullopt},
        {"a four-digit year is taken as it stands", 2080, "1/2/1930", 1930y / January / 2d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This call comes before the year is fixed, so it can pass only if the year in the
        // argument is the one used. The calls after it give no year and must find the fixed one.
        EXPECT_EQ(parseDate(c.text, c.today), c.expected);
        const FixedToday today(c.today);
        EXPECT_EQ(parseDate(c.text), c.expected);
        EXPECT_EQ(isDate(c.text), c.expected.has_value());
    }
}

TEST(ParseDate, TodaysYearIsTheClocksUnlessFixed)
{
    const int clockYear = static_cast<int>(year_month_day{floor<days>(system_clock::now())}.year());
    // Local time and the clock's UTC may stand either side of a new year.
    EXPECT_LE(std::abs(todaysYear() - clockYear), 1);
    {
        // The inner block limits how long the fixed year lasts; once it has closed, todaysYear
        // must follow the clock again, which the last check of the test confirms.
        const FixedToday today(2080);
        EXPECT_EQ(todaysYear(), 2080);
    }
    EXPECT_LE(std::abs(todaysYear() - clockYear), 1);
}

TEST(FormatDate, ReadsBackEveryDayOfTheTwoDigitWindow)
{
    // The years sit on both sides of a change of decade and of century, where a slip of one year
    // in the window would show.
    for (const int today : {2026, 2029, 2030, 2079, 2080}) {
        SCOPED_TRACE(today);
        // With a lead of 20 and the year 2026 this gives 1 January 1947, and the line below gives
        // 31 December 2046: exactly one hundred years, so each two-digit year occurs once.
        const Date first = year{today + TwoDigitYearLead - 99} / January / 1d;
        const Date last = year{today + TwoDigitYearLead} / December / 31d;
        for (Date date = first; date <= last; date = addDays(date, 1)) {
            const std::string text = formatDate(date);
            const std::optional<Date> back = parseDate(text, today);
            // ASSERT rather than EXPECT ends the test at the first bad day; otherwise one mistake
            // could print tens of thousands of failures.
            ASSERT_TRUE(back.has_value()) << text;
            ASSERT_EQ(*back, date) << text;
        }
        // The day before the window reads as the same day a hundred years later.
        EXPECT_EQ(parseDate(formatDate(addDays(first, -1)), today),
                  year{today + TwoDigitYearLead} / December / 31d);
    }
}

// The quick path of parseDate for the held form "mm/dd/yy" against the reading part by part, on
// every such text with a month of 00 to 19 and a day of 00 to 39 (impossible days and leap days
// among them), in years whose windows differ; and what the line reader relies on: each of them
// that is a date comes back from formatDate as the very text.
TEST(ParseDate, TheHeldFormReadsAsPartByPartAndFormatsBackToItsText)
{
    // The windows differ in their leap days: the one for 2079 starts with the leap year 2000,
    // while the one for 2080 ends with 2100, which has no 29 February.
    for (const int today : {2026, 2079, 2080}) {
        SCOPED_TRACE(today);
        int dates = 0;
        for (int month = 0; month < 20; ++month)
            for (int day = 0; day < 40; ++day)
                for (int yy = 0; yy < 100; ++yy) {
                    // Eight characters and the closing zero; a wider field would be cut by
                    // snprintf.
                    char text[9];
                    std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, yy);
                    // The held form is a matter of shape only, so "00/39/00" has it too, although
                    // it is no date.
                    ASSERT_TRUE(hasHeldDateForm(text)) << text;
                    const std::optional<Date> quick = parseDate(text, today);
                    // Both sides are optionals, so this also demands that the two ways refuse the
                    // same texts.
                    ASSERT_EQ(quick, parseDateByParts(text, today)) << text;
                    if (quick) {
                        ASSERT_EQ(formatDate(*quick), text);
                        ++dates;
                    }
                }
        // Every day of the hundred years of the window, and none more.
        const Date first = year{today + TwoDigitYearLead - 99} / January / 1d;
        const Date last = year{today + TwoDigitYearLead} / December / 31d;
        // Both ends of the window count, hence the one added. For 2079 the sum is 36525 days and
        // for 2080 it is 36524, as 2100 has no leap day. Since each text differs and formats back
        // to itself, an equal count means that no day of the window is missed.
        EXPECT_EQ(dates, daysBetween(first, last) + 1);
    }
    // Texts near the held form are not taken for it.
    for (const char* text : {"1/02/02", "01/02/2002", " 01/02/02", "01/02/02 ", "01-02-02",
                             "01/02-02", "0a/02/02", "01/02/0\x01", ""}) {
        SCOPED_TRACE(text);
        // Several of these have the right length and fail on one character alone: a dash in place
        // of a slash, a letter, or a control character in the last digit's place.
        EXPECT_FALSE(hasHeldDateForm(text));
    }
}

TEST(AddDays, MovesAcrossMonthsYearsAndLeapDays)
{
    struct Case {
        const char* name;
        Date from;
        long days;
        Date expected;
    };
    // 2000 is a leap year and 2001 is not, so one day after 28 February is the 29th in the first
    // and 1 March in the second.
    const Case cases[] = {
        {"one day within a month", 2002y / January / 2d, 1, 2002y / January / 3d},
        {"across a month end", 2002y / January / 31d, 1, 2002y / February / 1d},
        {"across a year end", 2001y / December / 31d, 1, 2002y / January / 1d},
        {"onto a leap day", 2000y / February / 28d, 1, 2000y / February / 29d},
        {"over a common February", 2001y / February / 28d, 1, 2001y / March / 1d},
        {"backwards across a year end", 2002y / January / 1d, -1, 2001y / December / 31d},
        {"zero days", 2002y / January / 2d, 0, 2002y / January / 2d},
        {"a whole leap year", 2000y / January / 1d, 366, 2001y / January / 1d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addDays(c.from, c.days), c.expected);
        // The same rows run backwards: daysBetween must give the number that addDays was given,
        // with its sign.
        EXPECT_EQ(daysBetween(c.from, c.expected), c.days);
    }
}

TEST(DayOfWeek, CountsFromSundayOneToSaturdaySeven)
{
    struct Case {
        const char* name;
        Date date;
        int expected;
    };
    // Five rows come from the single week of 6 to 12 January 2002 or the Saturday just before it,
    // so a wrong starting day would shift them all; the leap day was a Tuesday, hence 3.
    const Case cases[] = {
        {"a Sunday", 2002y / January / 6d, 1},    {"a Monday", 2002y / January / 7d, 2},
        {"a Wednesday", 2002y / January / 2d, 4}, {"a Friday", 2002y / January / 4d, 6},
        {"a Saturday", 2002y / January / 5d, 7},  {"a leap day", 2000y / February / 29d, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dayOfWeek(c.date), c.expected);
    }
}

TEST(DaysBetween, IsNegativeWhenTheSecondDateIsEarlier)
{
    EXPECT_EQ(daysBetween(2002y / January / 1d, 2001y / January / 1d), -365);
    // Thirty years of 365 days make 10950, and the eight leap days from 2000 to 2028 bring it to
    // 10958.
    EXPECT_EQ(daysBetween(1999y / December / 31d, 2029y / December / 31d), 10958);
}

} // namespace
