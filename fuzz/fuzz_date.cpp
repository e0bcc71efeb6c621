// Feeds arbitrary text to the date reader; every date it recognises must format, move and
// read back consistently.
#include "platform/Dates.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<Date> date = parseDate(input);
    if (isDate(input) != date.has_value())
        std::abort();
    if (!date)
        return 0;
    if (!date->ok())
        std::abort();
    const std::string text = formatDate(*date);
    // A fixed year, so that a seed replays the same way whenever it runs.
    constexpr int thisYear = 2026;
    const std::optional<Date> back = parseDate(text, thisYear);
    // "mm/dd/yy" holds the hundred years of the two-digit window exactly; other years read back
    // into that span, unless the day does not exist there (29 February).
    if (text.size() != 8 || (back && back->month() != date->month()) ||
        (back && back->day() != date->day()))
        std::abort();
    const int year = static_cast<int>(date->year());
    const int lastYear = thisYear + TwoDigitYearLead;
    if (year > lastYear - 100 && year <= lastYear && back != date)
        std::abort();
    const int weekday = dayOfWeek(*date);
    if (weekday < 1 || weekday > 7)
        std::abort();
    const Date later = addDays(*date, 1000);
    if (daysBetween(*date, later) != 1000 || !later.ok())
        std::abort();
    if (dayOfWeek(addDays(*date, 7)) != weekday)
        std::abort();
    return 0;
}
