#include "platform/Dates.h"

#include <atomic>
#include <ctime>

#include "platform/Texts.h"

namespace {

// The year fixed for tests; 0 while the clock decides.
std::atomic<int> fixedYear{0};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text)
{
    return trimmedOf(text, " \t\n\r");
}

// Takes a run of digits from the front of the text; false when its length is outside
// minDigits..maxDigits.
bool takeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits, int& value)
{
    std::size_t count = 0;
    value = 0;
    while (count < text.size() && isDigit(text[count])) {
        if (count == maxDigits)
            return false;
        value = value * 10 + (text[count] - '0');
        ++count;
    }
    if (count < minDigits)
        return false;
    text.remove_prefix(count);
    return true;
}

// The earliest and latest four-digit years taken as given.
constexpr int firstYear = 1753;
constexpr int lastYear = 9999;

} // namespace

int todaysYear()
{
    if (const int year = fixedYear.load(std::memory_order_relaxed); year != 0)
        return year;
    // localtime_r rather than localtime: dates may be read from more than one thread.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        const std::chrono::year_month_day utc{
            std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
        return static_cast<int>(utc.year());
    }
    return local.tm_year + 1900;
}

int fixTodaysYear(int year)
{
    return fixedYear.exchange(year, std::memory_order_relaxed);
}

std::optional<Date> parseDate(std::string_view text)
{
    return parseDate(text, todaysYear());
}

std::optional<Date> parseDateByParts(std::string_view text, int thisYear)
{
    text = trimmed(text);
    int month = 0;
    int day = 0;
    int year = 0;
    if (!takeNumber(text, 1, 2, month) || text.empty())
        return std::nullopt;
    const char separator = text.front();
    if (separator != '/' && separator != '-' && separator != '.')
        return std::nullopt;
    text.remove_prefix(1);
    if (!takeNumber(text, 1, 2, day) || text.empty() || text.front() != separator)
        return std::nullopt;
    text.remove_prefix(1);
    const std::size_t yearDigits = text.size();
    if ((yearDigits != 2 && yearDigits != 4) || !takeNumber(text, yearDigits, yearDigits, year))
        return std::nullopt;
    // Two digits as the program writes them; marked so, since without it the compiler takes
    // the branch for a rare one and divides by 100 the slow way.
    if (yearDigits == 2) [[likely]]
        year = fullYearOfTwoDigits(year, thisYear);
    else if (year < firstYear || year > lastYear)
        return std::nullopt;

    return checkedDate(year, month, day);
}

bool isDate(std::string_view text)
{
    return parseDate(text).has_value();
}

std::string formatDate(const Date& date)
{
    const int year = static_cast<int>(date.year());
    const int yy = ((year % 100) + 100) % 100;
    const unsigned month = static_cast<unsigned>(date.month()) % 100U;
    const unsigned day = static_cast<unsigned>(date.day()) % 100U;
    // "mm/dd/yy", two digits each, written out directly: every quote read goes through here.
    const auto digit = [](unsigned value) { return static_cast<char>('0' + value); };
    const auto year2 = static_cast<unsigned>(yy);
    return {digit(month / 10), digit(month % 10), '/', digit(day / 10), digit(day % 10), '/',
            digit(year2 / 10), digit(year2 % 10)};
}

Date addDays(const Date& date, long days)
{
    return Date{std::chrono::sys_days{date} + std::chrono::days{days}};
}

int dayOfWeek(const Date& date)
{
    return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding()) + 1;
}

long daysBetween(const Date& from, const Date& to)
{
    return static_cast<long>((std::chrono::sys_days{to} - std::chrono::sys_days{from}).count());
}
