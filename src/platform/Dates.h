#pragma once
// Date services on std::chrono's civil calendar. Dates are read month first; two-digit years
// 00-29 are 20yy and 30-99 are 19yy. The program holds, shows and writes "mm/dd/yy".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

using Date = std::chrono::year_month_day;

// Recognises a text as a date: m/d/yy, mm/dd/yyyy and the like with "/", "-" or "." as
// separator (the same one twice), blanks around it ignored. The year has two digits or four
// (1753 to 9999). Impossible days (02/30/02) and non-dates ("Date", "1/2", "1/2/3") give
// nullopt.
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
