#pragma once
// Date services on std::chrono's civil calendar. Dates are read month first; a two-digit year
// falls in the hundred years that end TwoDigitYearLead years after today's year. The program
// holds, shows and writes "mm/dd/yy".
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

using Date = std::chrono::year_month_day;

// How far past today's year the hundred years of a two-digit year reach: in 2026 "yy" is one of
// 1947 to 2046.
constexpr int TwoDigitYearLead = 20;

// Today's calendar year (local time), unless a year has been fixed with fixTodaysYear.
int todaysYear();

// Makes todaysYear() answer `year` from now on (0: the clock's year again) and returns the
// year fixed before (0 when none). For tests that need a fixed today; safe from any thread.
int fixTodaysYear(int year);

// The year of a two-digit year yy (0 to 99) in a year `thisYear`: the one ending in yy among
// thisYear + TwoDigitYearLead - 99 to thisYear + TwoDigitYearLead.
inline int fullYearOfTwoDigits(int yy, int thisYear)
{
    // Counted back from the window's last year, so that the window slides a year at a time.
    const int last = thisYear + TwoDigitYearLead;
    return last - ((last - yy) % 100 + 100) % 100;
}

// True when the text has the form the program holds and writes dates in, "mm/dd/yy": two
// digits, "/", two digits, "/", two digits, nothing around them. When parseDate reads such a
// text as a date, formatDate gives the same text back.
inline bool hasHeldDateForm(std::string_view text)
{
    const auto digit = [text](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    return text.size() == 8 && text[2] == '/' && text[5] == '/' && digit(0) && digit(1) &&
           digit(3) && digit(4) && digit(6) && digit(7);
}

// True when a year, month and day make a day of the calendar (not 02/30/02, not month 13).
inline bool isCalendarDay(int year, int month, int day)
{
    return Date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

// The date of a year, month and day, or nullopt when they make no day of the calendar.
inline std::optional<Date> checkedDate(int year, int month, int day)
{
    if (!isCalendarDay(year, month, day))
        return std::nullopt;
    return Date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                std::chrono::day{static_cast<unsigned>(day)}};
}

// The year, month and day of a text in the held form (hasHeldDateForm), its two-digit year
// placed by fullYearOfTwoDigits for `thisYear`: what parseDate reads in it, a day of the
// calendar or not.
struct DateParts {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};
inline DateParts heldDateParts(std::string_view text, int thisYear)
{
    const auto number = [text](std::size_t i) {
        return (text[i] - '0') * 10 + (text[i + 1] - '0');
    };
    return {fullYearOfTwoDigits(number(6), thisYear), number(0), number(3)};
}

// parseDate worked out part by part (blanks trimmed, month, separator, day, separator, year):
// the reference the quick path of parseDate for "mm/dd/yy" is checked against.
std::optional<Date> parseDateByParts(std::string_view text, int thisYear);

// Recognises a text as a date: m/d/yy, mm/dd/yyyy and the like with "/", "-" or "." as
// separator (the same one twice), blanks around it ignored. The year has two digits or four
// (1753 to 9999). Impossible days (02/30/02) and non-dates ("Date", "1/2", "1/2/3") give
// nullopt. A two-digit year is placed by fullYearOfTwoDigits for `thisYear`; callers that read
// many dates in one go take today's year once, so that all of them share one window.
inline std::optional<Date> parseDate(std::string_view text, int thisYear)
{
    // The quick path, for the "mm/dd/yy" the program writes and nearly every quote file holds,
    // which the reading part by part takes the same way; inline, so that a reader of many
    // dates keeps each in registers.
    if (hasHeldDateForm(text)) {
        const DateParts parts = heldDateParts(text, thisYear);
        return checkedDate(parts.Year, parts.Month, parts.Day);
    }
    return parseDateByParts(text, thisYear);
}
// The same in today's year.
std::optional<Date> parseDate(std::string_view text);

// True when parseDate recognises the text.
bool isDate(std::string_view text);

// "mm/dd/yy": 2 January 2002 -> "01/02/02".
std::string formatDate(const Date& date);

// The date the given number of days later (earlier when negative).
Date addDays(const Date& date, long days);

// Day of the week, Sunday 1 ... Saturday 7.
int dayOfWeek(const Date& date);

// Whole days from `from` to `to` (negative when `to` is earlier).
long daysBetween(const Date& from, const Date& to);
