/*
 * Turns each downloaded line into a daily quote line by looking up, in one table row per layout,
 * which source field holds which value. A successful check has to come first, because it writes
 * the field counts that the splitter compares against. ConvertSourceFile then calls the splitter
 * and the builder for one line after another: the splitter fills a field table numbered from 1,
 * and the builder reads it at the positions of the layout's row. Both take the layout from
 * BarchartFormat, so it must stay the same during a run.
 */
#include "convert/basConvertBarChart.h"

#include <cstddef>
#include <vector>

#include "platform/RuntimeError.h"

namespace {
// Where a layout keeps its values, as source field numbers (0: the layout has no such field).
struct LayoutFields {
    int fieldCount;
    int date;
    bool fourDigitYear; // mm/dd/yyyy rather than yymmdd
    int open;
    // The builder tests volume alone before it reads both this field and openInterest, so a row
    // must set both or neither.
    int volume;
    int openInterest;
};

// Indexed by BarchartFormat; high, low and close follow open.
constexpr std::array<LayoutFields, 9> Layouts = {{
    {0, 0, false, 0, 0, 0}, // position 0 is never used
    {7, 3, true, 4, 0, 0},  // C
    {7, 3, true, 4, 0, 0},  // D
    {8, 2, false, 3, 7, 8}, // E
    {9, 3, false, 4, 8, 9}, // F
    {9, 3, false, 4, 8, 9}, // G
    {8, 2, false, 3, 7, 8}, // N
    {8, 2, false, 3, 7, 8}, // S
    {6, 2, false, 3, 0, 0}, // Y
}};

const LayoutFields& layoutOf(std::int16_t format)
{
    // Tested before the unchecked index below. Row 0 is shut out too, since its zero positions
    // name no field.
    if (format < BarchartC || format > BarchartY)
        throw RuntimeError("Subscript out of range");
    return Layouts[static_cast<std::size_t>(format)];
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Layout E as its caption shows it: fields apart by runs of blanks. A comma separates too, with
// the blanks around it, so that "C2002H, 020115" still gives two fields and ",," an empty one.
std::vector<std::string> splitAtBlanks(std::string& line)
{
    std::vector<std::string> found;
    std::size_t i = 0;
    // Without this, leading blanks would yield an empty first field and spoil the field count.
    while (i < line.size() && isBlank(line[i]))
        ++i;
    // At the top of a pass, i is never on a blank, so each pass uses up at least one character or
    // comma and the loop ends. "A  1 , 2" gives A, 1 and 2.
    while (i < line.size()) {
        std::size_t end = i;
        while (end < line.size() && line[end] != ',' && !isBlank(line[end]))
            ++end;
        found.push_back(line.substr(i, end - i));
        std::size_t next = end;
        while (next < line.size() && isBlank(line[next]))
            ++next;
        // One pass takes a single comma. In "1,,2" the second comma starts the next pass, where
        // end equals i and an empty field is stored.
        if (next < line.size() && line[next] == ',') {
            ++next;
            while (next < line.size() && isBlank(line[next]))
                ++next;
        }
        i = next;
    }
    // Emptied as splitAtDelimiter does it, so the caller sees the same effect with either
    // splitter.
    line.clear();
    return found;
}
} // namespace

std::int16_t barchartFormatOf(char layout)
{
    switch (layout) {
    case 'C':
        return BarchartC;
    case 'D':
        return BarchartD;
    case 'E':
        return BarchartE;
    case 'F':
        return BarchartF;
    case 'G':
        return BarchartG;
    case 'N':
        return BarchartN;
    case 'S':
        return BarchartS;
    // Letters are matched by case, so 'c' also ends here.
    default:
        return BarchartY;
    }
}

Reported<bool> CheckBarchartInput(const std::string& sourceFileText,
                                  const std::string& destFileText, BarchartSettings& settings)
{
    return runCheck([&](Messages& told) {
        Reported<bool> names = CheckFileNames(sourceFileText, destFileText);
        told.append(names.Told);
        if (!names.Value)
            return false;
        // Counts are written for every layout, whatever BarchartFormat holds, so the layout may
        // still be chosen after the check. A failed name check leaves the old counts in place.
        for (std::size_t format = 1; format < Layouts.size(); ++format)
            settings.BarchartFieldCount[format] =
                static_cast<std::int16_t>(Layouts[format].fieldCount);
        return true;
    });
}

Reported<bool> ConvertBarchartFile(ConvertFileNames& names, const std::string& sourceFileText,
                                   const std::string& destFileText,
                                   const BarchartSettings& settings, const ConvertOptions& options)
{
    // The lambdas fit the settings into callbacks that take only two arguments. Holding them by
    // reference is enough, as ConvertSourceFile makes its calls before it returns.
    return ConvertSourceFile(
        names, sourceFileText, destFileText,
        [&settings](std::string& line, SourceFieldTable& fields) {
            return SplitBarchartRecord(line, fields, settings);
        },
        [&settings](const SourceFieldTable& fields, std::string& quote) {
            return BuildBarchartQuote(fields, quote, settings);
        },
        options);
}

Reported<bool> SplitBarchartRecord(std::string& line, SourceFieldTable& fields,
                                   const BarchartSettings& settings)
{
    return runSplitter([&](Messages& told) {
        // Throws before the count array is indexed; runSplitter turns the exception into a told
        // message and a false result.
        if (settings.BarchartFormat < 0 ||
            static_cast<std::size_t>(settings.BarchartFormat) >= settings.BarchartFieldCount.size())
            throw RuntimeError("Subscript out of range");
        const std::vector<std::string> found = settings.BarchartFormat == BarchartE
                                                   ? splitAtBlanks(line)
                                                   : splitAtDelimiter(line, ',');
        const auto expected = static_cast<std::size_t>(
            settings.BarchartFieldCount[static_cast<std::size_t>(settings.BarchartFormat)]);
        // storeSourceFields compares the counts again but says nothing, so the message has to be
        // told here.
        if (found.size() != expected) {
            told.add("Wrong number of fields!", Buttons::OK, Icon::Warning, ConversionUtilityTitle);
            return false;
        }
        return storeSourceFields(found, expected, fields);
    });
}

Reported<bool> BuildBarchartQuote(const SourceFieldTable& fields, std::string& quote,
                                  const BarchartSettings& settings)
{
    return runParser([&](Messages&) {
        const LayoutFields& layout = layoutOf(settings.BarchartFormat);
        const auto field = [&fields](int position) -> const std::string& {
            return fields[static_cast<std::size_t>(position)];
        };
        std::string date;
        // The numbers are the 1-based starts of month, day and year. 02/15/2003 has them at 1, 4
        // and 9, 030215 at 3, 5 and 1, and both become 02/15/03.
        const bool valid = layout.fourDigitYear ? RebuildDate(field(layout.date), 1, 4, 9, date)
                                                : RebuildDate(field(layout.date), 3, 5, 1, date);
        if (!valid)
            return false;
        std::string line = date;
        // Layout F has its open in field 4, so fields 4 to 7 are copied.
        for (int price = 0; price < 4; ++price)
            line += ", " + field(layout.open + price);
        if (layout.volume != 0)
            line += ", " + field(layout.volume) + ", " + field(layout.openInterest);
        else
            line += ", 0, 0";
        // Assigned last, so a refused date leaves the caller's string as it was.
        quote = line;
        return true;
    });
}
