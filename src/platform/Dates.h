#pragma once
// Date services on std::chrono's civil calendar. Dates are read month first; a two-digit year
// falls in the hundred years that end TwoDigitYearLead years after today's year. The program
// holds, shows and writes "mm/dd/yy".
#include <chrono>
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
int fullYearOfTwoDigits(int yy, int thisYear);

// Recognises a text as a date: m/d/yy, mm/dd/yyyy and the like with "/", "-" or "." as
// separator (the same one twice), blanks around it ignored. The year has two digits or four
// (1753 to 9999). Impossible days (02/30/02) and non-dates ("Date", "1/2", "1/2/3") give
// nullopt. A two-digit year is placed by fullYearOfTwoDigits for `thisYear`; callers that read
// many dates in one go take today's year once, so that all of them share one window.
std::optional<Date> parseDate(std::string_view text, int thisYear);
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
