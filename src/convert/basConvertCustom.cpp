/*
 * Converts delimited files by a field map that the user describes. The check turns the window's
 * texts into settings: a count, a delimiter, a date layout name and one position per role.
 * ConvertSourceFile then runs the splitter, which needs the count and delimiter, and the builder,
 * which needs the positions and the date layout. The quote line has a fixed order, so the map is
 * what lets source fields come in another one. A position of 0 means that no field has the role,
 * which only volume and open interest may do.
 */
#include "convert/basConvertCustom.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/Conversions.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {
// The date and the four prices are required, so a map with fewer fields could not pass the check.
constexpr int MinCustomFields = 5;
// The role and name arrays have 11 places with place 0 unused, so a higher limit needs larger
// arrays as well.
constexpr int MaxCustomFields = 10;

struct DateLayout {
    const char* name;
    // This and the next two positions count from 1, and RebuildDate reads two characters at each.
    int month;
    int day;
    int year;
};

// Start positions inside the date field; for four-digit years the last two digits.
constexpr std::array<DateLayout, 6> DateLayouts = {{
    {"mm/dd/yy", 1, 4, 7},
    {"mm/dd/yyyy", 1, 4, 9},
    {"yy/mm/dd", 4, 7, 1},
    {"yyyy/mm/dd", 6, 9, 3},
    {"yymmdd", 3, 5, 1},
    {"yyyymmdd", 5, 7, 3},
}};

// The seven roles in the order their rules are checked.
enum Role : std::size_t { Date, Open, High, Low, Close, Volume, OpenInterest, RoleCount };
// Indexed by Role, so the order must follow the enum. A box text has to equal one of these
// exactly; others, such as "not used", give the field no role.
constexpr std::array<const char*, RoleCount> RoleNames = {"date",  "open",   "high",         "low",
                                                          "close", "volume", "open interest"};

// The field count of the box: a whole number from 5 to 10, or nothing.
int fieldCountOf(const std::string& text)
{
    const auto value = strictNumber(text);
    // A fraction does not survive the trip through int: 7.5 becomes 7, differs, and gives 0, which
    // callers take as invalid.
    if (!value || *value != static_cast<double>(static_cast<int>(*value)))
        return 0;
    const int count = static_cast<int>(*value);
    return count >= MinCustomFields && count <= MaxCustomFields ? count : 0;
}

std::string delimiterOf(const std::string& text)
{
    if (text == "space")
        return " ";
    if (text == "tab")
        return "\t";
    if (text == "bar")
        return "|";
    // "comma" has no test of its own and ends here with any other unknown text.
    return ",";
}

// ", 0" for a missing or zero value, else ", " and the field's text as it stands.
std::string optionalValue(const SourceFieldTable& fields, std::int16_t position)
{
    // Tested before the table is read, because 0 means an absent role and not a field to look up.
    if (position == 0)
        return ", 0";
    const std::string& text = fields[static_cast<std::size_t>(position)];
    const auto value = strictNumber(text);
    // The exception ends the whole quote; runParser tells its text and the line fails.
    if (!value)
        throw RuntimeError("Type mismatch");
    if (*value == 0)
        return ", 0";
    return ", " + text;
}
} // namespace

int visibleFieldRows(const std::string& numFieldsText)
{
    const double value = leadingNumber(numFieldsText);
    // Clamped while still a double, so a huge number cannot overflow the cast. 2 gives 4 rows, 7.9
    // gives 7 and 25 gives 10.
    return static_cast<int>(std::clamp(value, 4.0, static_cast<double>(MaxCustomFields)));
}

Reported<bool> CheckCustomInput(const std::string& sourceFileText, const std::string& destFileText,
                                const CustomFormatInput& input, CustomSettings& settings)
{
    return runCheck([&](Messages& told) {
        Reported<bool> names = CheckFileNames(sourceFileText, destFileText);
        told.append(names.Told);
        if (!names.Value)
            return false;
        const int count = fieldCountOf(input.NumFields);
        if (count == 0) {
            told.add("Invalid number of fields", Buttons::OK, Icon::Warning,
                     ConversionUtilityTitle);
            return false;
        }
        // The settings are overwritten before the map rules are tested, so after a false result
        // they may describe a refused map.
        settings.CustomFieldCount = static_cast<std::int16_t>(count);
        settings.CustomDelimiter = delimiterOf(input.FieldDelimiter);
        settings.CustomDateFormat = input.DateFormat;
        // Clears names that an earlier map with more fields would leave behind past the new count.
        settings.CustomFieldName.fill({});
        for (int field = 1; field <= count; ++field)
            settings.CustomFieldName[static_cast<std::size_t>(field)] =
                input.FieldRoles[static_cast<std::size_t>(field)];

        // Only the current map counts: a role absent from it has position 0.
        std::array<std::int16_t, RoleCount> positions{};
        // Positions alone cannot reveal a duplicate, since a later field overwrites an earlier
        // one. With "date" in fields 1 and 3 the position is 3 and the count 2.
        std::array<int, RoleCount> counts{};
        for (int field = 1; field <= count; ++field) {
            const std::string& name = settings.CustomFieldName[static_cast<std::size_t>(field)];
            for (std::size_t role = 0; role < RoleCount; ++role) {
                if (name == RoleNames[role]) {
                    ++counts[role];
                    positions[role] = static_cast<std::int16_t>(field);
                }
            }
        }
        settings.DateFieldPos = positions[Date];
        settings.OpenFieldPos = positions[Open];
        settings.HighFieldPos = positions[High];
        settings.LowFieldPos = positions[Low];
        settings.CloseFieldPos = positions[Close];
        settings.VolumeFieldPos = positions[Volume];
        settings.OpenInterestFieldPos = positions[OpenInterest];

        const char* message = nullptr;
        // Only the first broken rule is told. Date and prices must occur exactly once, while
        // volume and open interest may be absent and are then written as 0.
        if (counts[Date] != 1)
            message = "Missing or duplicate date field";
        else if (counts[Open] != 1)
            message = "Missing or duplicate open field";
        else if (counts[High] != 1)
            message = "Missing or duplicate high field";
        else if (counts[Low] != 1)
            message = "Missing or duplicate low field";
        else if (counts[Close] != 1)
            message = "Missing or duplicate close field";
        else if (counts[Volume] > 1)
            message = "Duplicate volume field";
        else if (counts[OpenInterest] > 1)
            message = "Duplicate open interest field";
        if (message == nullptr)
            return true;
        told.add(message, Buttons::OK, Icon::Warning, ConversionUtilityTitle);
        return false;
    });
}

Reported<bool> ConvertCustomFile(ConvertFileNames& names, const std::string& sourceFileText,
                                 const std::string& destFileText, const CustomSettings& settings,
                                 const ConvertOptions& options)
{
    return ConvertSourceFile(
        names, sourceFileText, destFileText,
        [&settings](std::string& line, SourceFieldTable& fields) {
            return SplitCustomRecord(line, fields, settings);
        },
        [&settings](const SourceFieldTable& fields, std::string& quote) {
            return BuildCustomQuote(fields, quote, settings);
        },
        options);
}

Reported<bool> SplitCustomRecord(std::string& line, SourceFieldTable& fields,
                                 const CustomSettings& settings)
{
    return runSplitter([&](Messages&) {
        // Only the first character separates fields. The test for an empty text must come first,
        // as front() needs at least one character.
        const char delimiter =
            settings.CustomDelimiter.empty() ? ',' : settings.CustomDelimiter.front();
        // Every delimiter counts, even with a space: two in a row give an empty field between
        // them.
        const std::vector<std::string> found = splitAtDelimiter(line, delimiter);
        // Refused before the cast to an unsigned type, which would turn -1 into a huge count.
        if (settings.CustomFieldCount < 0)
            return false;
        return storeSourceFields(found, static_cast<std::size_t>(settings.CustomFieldCount),
                                 fields);
    });
}

Reported<bool> BuildCustomQuote(const SourceFieldTable& fields, std::string& quote,
                                const CustomSettings& settings)
{
    return runParser([&](Messages&) {
        const auto layout =
            std::find_if(DateLayouts.begin(), DateLayouts.end(), [&](const DateLayout& known) {
                return settings.CustomDateFormat == known.name;
            });
        // Must precede the use of layout below, since the end iterator cannot be dereferenced. The
        // check stores the layout name untested, so an unknown one is first noticed here.
        if (layout == DateLayouts.end())
            throw RuntimeError("Invalid procedure call or argument");
        const auto field = [&fields](std::int16_t position) -> const std::string& {
            // Required roles go through this test, so position 0, as in settings that no check has
            // filled, throws instead of reading the unused place 0.
            if (position < 1 || static_cast<std::size_t>(position) >= fields.size())
                throw RuntimeError("Subscript out of range");
            return fields[static_cast<std::size_t>(position)];
        };
        std::string line;
        // With yyyy/mm/dd, 2003/02/15 has its month at 6, day at 9 and year at 3, and line becomes
        // 02/15/03.
        if (!RebuildDate(field(settings.DateFieldPos), layout->month, layout->day, layout->year,
                         line))
            return false;
        // The list fixes the output order as open, high, low, close, wherever the map places them
        // in the source.
        for (const std::int16_t position : {settings.OpenFieldPos, settings.HighFieldPos,
                                            settings.LowFieldPos, settings.CloseFieldPos})
            line += ", " + field(position);
        line += optionalValue(fields, settings.VolumeFieldPos);
        line += optionalValue(fields, settings.OpenInterestFieldPos);
        // Reached only when nothing failed or threw, so quote never holds a partly built line.
        quote = line;
        return true;
    });
}
