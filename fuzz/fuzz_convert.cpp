// Feeds arbitrary text, line by line, to the splitters and quote builders of the three
// converters (every Barchart layout, CSI, and custom formats over each delimiter and date
// layout). A line that converts must start with a date whose month is 01 to 12 and whose day is
// 01 to 31, and no converter may fail in any other way than by answering false.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/basConvertBarChart.h"
#include "convert/basConvertCSI.h"
#include "convert/basConvertCustom.h"

namespace {
// Traps on a quote whose date is not laid out with slashes at positions 2 and 5 or whose month or
// day is out of range. The year and the fields after the date are not looked at.
void checkQuote(const std::string& quote)
{
    // The length test comes first because the indexing here and below needs those characters to
    // exist.
    if (quote.size() < 8 || quote[2] != '/' || quote[5] != '/')
        __builtin_trap();
    // For "12/31/02" this gives 1 * 10 + 2 = 12, and the day 3 * 10 + 1 = 31.
    const int month = (quote[0] - '0') * 10 + (quote[1] - '0');
    const int day = (quote[3] - '0') * 10 + (quote[4] - '0');
    if (month < 1 || month > 12 || day < 1 || day > 31)
        __builtin_trap();
}

// The line is taken by value because the splitter eats it, while the caller offers the same line
// to the next format. A false answer from the splitter or the builder is an accepted outcome and
// ends the check quietly.
template <class Split, class Build> void convertLine(std::string line, Split split, Build build)
{
    // Zeroed for each line, so no field can carry over from an earlier conversion.
    SourceFieldTable fields{};
    if (!split(line, fields).Value)
        return;
    if (!line.empty())
        __builtin_trap(); // the splitter consumes the line
    std::string quote;
    if (build(fields, quote).Value)
        checkQuote(quote);
}

// Makes 4 delimiters * 7 date layouts * 2 field counts = 56 settings. Each combination has to pass
// CheckCustomInput; a refusal traps, since it would otherwise silently shrink what is tested.
std::vector<CustomSettings> customFormats()
{
    std::vector<CustomSettings> formats;
    const char* delimiters[] = {"comma", "tab", "space", "bar"};
    const char* dates[] = {"mm/dd/yy", "mm/dd/yyyy", "yy/mm/dd", "yyyy/mm/dd",
                           "yymmdd",   "yyyymmdd",   "dd.mm.yy"};
    for (const char* delimiter : delimiters) {
        for (const char* date : dates) {
            CustomFormatInput input;
            input.FieldDelimiter = delimiter;
            input.DateFormat = date;
            CustomSettings settings;
            if (!CheckCustomInput("source", "dest", input, settings).Value)
                __builtin_trap();
            formats.push_back(settings);
            // Only the field count differs from the settings just stored; push_back copied those,
            // so the variable can be filled again.
            input.NumFields = "5";
            if (!CheckCustomInput("source", "dest", input, settings).Value)
                __builtin_trap();
            formats.push_back(settings);
        }
    }
    return formats;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and kept for the later ones, as the formats do not depend on the
    // input.
    static const std::vector<CustomSettings> custom = customFormats();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // The comparison includes text.size() so that empty input, or nothing after a final line
    // break, is still tried as an empty line. "a\r\nb" yields "a", "" and "b", because CR and LF
    // each end a line.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line(text.substr(start, end - start));
        // Counts through the layouts by number, so a new one is covered only if its constant lies
        // between these two.
        for (std::int16_t format = BarchartC; format <= BarchartY; ++format) {
            BarchartSettings settings;
            CheckBarchartInput("source", "dest", settings);
            // Set after the check, so that the layout chosen by the loop holds whatever the check
            // stored in the settings.
            settings.BarchartFormat = format;
            convertLine(
                line,
                [&](std::string& l, SourceFieldTable& f) {
                    return SplitBarchartRecord(l, f, settings);
                },
                [&](const SourceFieldTable& f, std::string& q) {
                    return BuildBarchartQuote(f, q, settings);
                });
        }
        convertLine(line, SplitCSIRecord, BuildCSIQuote);
        for (const CustomSettings& settings : custom)
            convertLine(
                line,
                [&](std::string& l, SourceFieldTable& f) {
                    return SplitCustomRecord(l, f, settings);
                },
                [&](const SourceFieldTable& f, std::string& q) {
                    return BuildCustomQuote(f, q, settings);
                });
        start = end + 1;
    }
    return 0;
}
