/*
 * Turns lines of seven comma-separated fields into quote lines; ConvertSourceFile hands each line
 * to the splitter and the table it fills to the builder, and neither keeps any state between
 * lines.
 */
#include "convert/basConvertCSI.h"

#include <cstddef>
#include <vector>

namespace {
constexpr std::size_t CSIFieldCount = 7;
} // namespace

Reported<bool> CheckCSIInput(const std::string& sourceFileText, const std::string& destFileText)
{
    return runCheck([&](Messages& told) {
        Reported<bool> names = CheckFileNames(sourceFileText, destFileText);
        told.append(names.Told);
        return names.Value;
    });
}

Reported<bool> ConvertCSIFile(ConvertFileNames& names, const std::string& sourceFileText,
                              const std::string& destFileText, const ConvertOptions& options)
{
    return ConvertSourceFile(names, sourceFileText, destFileText, SplitCSIRecord, BuildCSIQuote,
                             options);
}

Reported<bool> SplitCSIRecord(std::string& line, SourceFieldTable& fields)
{
    return runSplitter([&](Messages&) {
        const std::vector<std::string> found = splitAtDelimiter(line, ',');
        // Six or eight fields fail here in silence; the conversion loop then names the line and
        // stops.
        return storeSourceFields(found, CSIFieldCount, fields);
    });
}

Reported<bool> BuildCSIQuote(const SourceFieldTable& fields, std::string& quote)
{
    return runParser([&](Messages&) {
        std::string line;
        // 20030215 has month 02 at 5, day 15 at 7 and year 03 at 3, so the quote begins with
        // 02/15/03.
        if (!RebuildDate(fields[1], 5, 7, 3, line))
            return false;
        for (std::size_t i = 2; i <= CSIFieldCount; ++i)
            line += ", " + fields[i];
        quote = line;
        return true;
    });
}
