#include "convert/basConvertSubs.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "model/basConst.h"
#include "model/basQuotes.h"
#include "platform/Dates.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"
#include "platform/Surface.h"
#include "platform/Texts.h"

namespace fs = std::filesystem;

namespace {
// The largest line number the 16-bit line counter holds.
constexpr int MaxSourceLines = 32767;

// The user's home folder, where the Open-file dialog starts.
std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::string(home) : std::string("/");
}

// The lines of a text whose lines end in CR LF, LF or CR; a last line without an end counts,
// an end at the very end of the text adds no empty line.
std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The two characters at a 1-based position, as Mid$ takes them: shorter or empty past the end.
std::string slice(const std::string& field, int position)
{
    if (position < 1)
        throw RuntimeError("Invalid procedure call or argument");
    const auto start = static_cast<std::size_t>(position - 1);
    if (start >= field.size())
        return {};
    return field.substr(start, 2);
}

// A date slice read as the leading number of its text, as a 16-bit whole number.
int sliceValue(const std::string& field, int position)
{
    return toInt16(leadingNumber(slice(field, position)));
}

// True when both names lead to one existing file, however they are spelt: through "." or "..",
// a symbolic or a hard link, or another letter case on a file system that ignores it.
bool sameFile(const std::string& first, const std::string& second)
{
    std::error_code ec;
    return fs::equivalent(first, second, ec) && !ec;
}

std::string twoDigits(int value)
{
    std::string text = std::to_string(value);
    if (text.size() == 1)
        text.insert(text.begin(), '0');
    return text;
}

// Tab stops every eight characters, so that tab-separated sources line up in Courier New.
std::string expandTabs(const std::string& line)
{
    std::string result;
    for (const char c : line) {
        if (c == '\t') {
            do
                result += ' ';
            while (result.size() % 8 != 0);
        } else {
            result += c;
        }
    }
    return result;
}
// Runs a body that tells what it has to tell; a failure it throws is told (icon as given, title
// "Data Conversion Utility") after it and the body fails.
Reported<bool> runTelling(const std::function<bool(Messages& told)>& body, Icon icon)
{
    Reported<bool> result;
    try {
        result.Value = body(result.Told);
    } catch (const std::exception& failure) {
        result.Told.add(failure.what(), Buttons::OK, icon, ConversionUtilityTitle);
        result.Value = false;
    }
    return result;
}
} // namespace

Reported<std::string> BrowseSourceFile(SourceFileKind kind, SourceFileDialog& dialog)
{
    const FileFilters textFirst = {{"Text Files (*.txt)", "*.txt"},
                                   {"Comma Separated Values (*.csv)", "*.csv"},
                                   {"All Files (*.*)", "*.*"}};
    const FileFilters csvFirst = {{"Comma Separated Values (*.csv)", "*.csv"},
                                  {"Text Files (*.txt)", "*.txt"},
                                  {"All Files (*.*)", "*.*"}};
    try {
        const bool csv = kind == SourceFileKind::CommaSeparated;
        const std::string chosen = dialog.openFileName(
            "Open", homeFolder(), csv ? "*.csv" : "*.txt", csv ? csvFirst : textFirst);
        if (chosen.empty())
            return {};
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(chosen, ec);
        // A size that cannot be read is left for the preview to report.
        if (!ec && size >= PreviewLimit)
            return {
                {},
                Message{PreviewTooLargeMessage, Buttons::OK, Icon::None, ConversionUtilityTitle}};
        return {chosen, {}};
    } catch (const std::exception&) {
        // Nothing that goes wrong while choosing is reported; the source box is emptied.
        return {};
    }
}

Reported<std::optional<std::string>> LoadSourcePreview(const std::string& sourceFileText)
{
    const auto refused = [](const std::string& text) -> Reported<std::optional<std::string>> {
        return {std::nullopt, Message{text, Buttons::OK, Icon::None, ConversionUtilityTitle}};
    };
    try {
        if (sourceFileText.empty())
            return refused("Invalid source file name");
        const std::string content = readTextFile(sourceFileText);
        if (content.empty())
            return refused("Source file not found");
        std::string preview;
        preview.reserve(content.size() + content.size() / 16);
        for (const std::string& line : textLines(content)) {
            preview += line;
            preview += "\r\n";
        }
        return {std::move(preview), {}};
    } catch (const std::exception& failure) {
        return refused(failure.what());
    }
}

void PrintSourcePreview(Surface& printer, const std::string& sourceFileText,
                        const std::string& previewText)
{
    printer.setFont("Courier New", 10, false);
    const auto printLine = [&printer](const std::string& line) {
        const std::string text = expandTabs(line);
        // A line that would run past the bottom goes to the top of a new page.
        if (printer.currentY() > 0 &&
            printer.currentY() + printer.textHeight("Wg") > printer.height()) {
            printer.newPage();
            printer.setCurrentPoint(0, 0);
        }
        printer.print(text);
    };
    printLine("");
    printLine("\t\t\t" + sourceFileText);
    printLine("");
    for (const std::string& line : textLines(previewText))
        printLine(line);
    printer.endDoc();
}

Reported<bool> CheckFileNames(const std::string& sourceFileText, const std::string& destFileText)
{
    const char* message = nullptr;
    if (sourceFileText.empty())
        message = "Invalid source file name";
    else if (destFileText == sourceFileText || sameFile(sourceFileText, destFileText))
        message = "Invalid destination file name";
    else if (destFileText.find('*') != std::string::npos)
        message = "Invalid destination file name";
    if (message == nullptr)
        return {true, {}};
    return {false, Message{message, Buttons::OK, Icon::Warning, ConversionTitle}};
}

Reported<bool> runCheck(const std::function<bool(Messages& told)>& check)
{
    return runTelling(check, Icon::Warning);
}

Reported<bool> ConvertSourceFile(ConvertFileNames& names, const std::string& sourceFileText,
                                 const std::string& destFileText, const RecordSplitter& split,
                                 const QuoteBuilder& build, const ConvertOptions& options)
{
    Messages told;
    const auto refused = [&told](const std::string& text, Icon icon, const std::string& title) {
        told.add(text, Buttons::OK, icon, title);
        return Reported<bool>{false, told};
    };
    try {
        SourceFieldTable fields{};
        names.SourceFileName = sourceFileText;
        InputFile source(names.SourceFileName);
        names.DestFileName = destFileText;
        // The destination is created before the first line is read, so that one that cannot
        // be written is reported as such. It takes the place of an existing file only when
        // every line converted: a run that stops leaves neither a partial file nor a damaged
        // old one.
        FileReplacement destination(names.DestFileName);
        const std::string content = source.readAll();

        std::string output;
        output.reserve(content.size() + content.size() / 4);
        std::vector<std::size_t> quoteStarts;
        std::string errorText;
        std::optional<Date> previousDay;
        int counter = 0;
        for (std::string line : textLines(content)) {
            if (counter == MaxSourceLines)
                throw RuntimeError("Overflow");
            ++counter;
            if (counter == 1 && options.FirstLineHoldsNames)
                continue;
            Reported<bool> splitted = split(line, fields);
            told.append(splitted.Told);
            if (!splitted.Value) {
                errorText = "Invalid record at line " + std::to_string(counter) + " in\r\nfile " +
                            names.SourceFileName;
                told.add(errorText, Buttons::OK, Icon::Warning, ConversionUtilityTitle);
                break;
            }
            std::string quote;
            // A line is written only when the quote reader takes it back as written and
            // after the day before it, so that a converted file loses no day when it is read.
            std::optional<TakenQuote> taken;
            Reported<bool> built = build(fields, quote);
            told.append(built.Told);
            if (built.Value)
                taken = readBackQuoteLine(quote, options.CurrencyFormat);
            if (!taken || (previousDay && taken->Day <= *previousDay)) {
                errorText = "Invalid field value at line " + std::to_string(counter) +
                            " in file\r\n" + names.SourceFileName;
                told.add(errorText, Buttons::OK, Icon::Warning, ConversionUtilityTitle);
                break;
            }
            previousDay = taken->Day;
            quoteStarts.push_back(output.size());
            output += quote;
            output += "\r\n";
        }
        if (!errorText.empty())
            return {false, told};
        if (quoteStarts.empty())
            return refused(NoQuotesMessage + std::string("\r\n") + names.SourceFileName,
                           Icon::Warning, ConversionUtilityTitle);

        told.add(writeConvertedQuotes(destination, output, quoteStarts, options.KeepLatestQuotes,
                                      names.DestFileName));
        return {true, told};
    } catch (const std::exception& failure) {
        return refused(failure.what(), Icon::None, "");
    }
}

Message writeConvertedQuotes(FileReplacement& destination, std::string& output,
                             const std::vector<std::size_t>& quoteStarts, bool keepLatest,
                             const std::string& destName)
{
    const auto keep = static_cast<std::size_t>(MaxQuotes);
    if (keepLatest && quoteStarts.size() > keep)
        output.erase(0, quoteStarts[quoteStarts.size() - keep]);
    destination.write(output);
    destination.commit();
    return {"Data file " + destName + " created successfully", Buttons::OK, Icon::Information,
            ConversionUtilityTitle};
}

std::vector<std::string> splitAtDelimiter(std::string& line, char delimiter)
{
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t at = line.find(delimiter, start);
        if (at == std::string::npos) {
            found.push_back(line.substr(start));
            break;
        }
        found.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    line.clear();
    return found;
}

bool storeSourceFields(const std::vector<std::string>& found, std::size_t expected,
                       SourceFieldTable& fields)
{
    if (found.size() != expected || expected >= fields.size())
        return false;
    for (std::size_t i = 0; i < found.size(); ++i)
        fields[i + 1] = trimSpaces(found[i]);
    return true;
}

Reported<bool> runSplitter(const std::function<bool(Messages& told)>& split)
{
    return runTelling(split, Icon::Warning);
}

Reported<bool> runParser(const std::function<bool(Messages& told)>& parse)
{
    return runTelling(parse, Icon::None);
}

std::string trimSpaces(const std::string& text)
{
    return std::string(trimmedOf(text));
}

bool RebuildDate(const std::string& field, int monthPos, int dayPos, int yearPos, std::string& date)
{
    const int month = sliceValue(field, monthPos);
    if (month < 1 || month > 12)
        return false;
    const int day = sliceValue(field, dayPos);
    if (day < 1 || day > 31)
        return false;
    const int year = sliceValue(field, yearPos);
    date = twoDigits(month) + "/" + twoDigits(day) + "/" + twoDigits(year);
    return true;
}
