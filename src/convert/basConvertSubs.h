#pragma once
// What the three converters share: choosing the source file, its preview and the printed
// preview, the checks of the two file names, the conversion loop, the splitting of a source line
// into fields and the rebuilding of a date. The routines take the texts of the converter
// window's boxes and return their messages, with the converters' own titles, in order.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/basProfiles.h"
#include "platform/Messages.h"

class FileReplacement;
class Surface;

// Titles of the converters' message boxes.
inline constexpr const char* ConversionTitle = "Data Conversion";
inline constexpr const char* ConversionUtilityTitle = "Data Conversion Utility";

// The fields of the current source line at positions 1 to 10; position 0 is never filled.
using SourceFieldTable = std::array<std::string, 11>;

// The two file names of the latest Browse and conversion of a converter window.
struct ConvertFileNames {
    std::string SourceFileName;
    std::string DestFileName;
};

// A file chosen through Browse must be shorter than this many bytes.
inline constexpr std::uintmax_t PreviewLimit = 65001;
// What Browse shows for a file too large to preview; the source box and preview stay empty.
inline constexpr const char* PreviewTooLargeMessage =
    "The file is too large to preview: Browse takes files of at most 65000 bytes.\r\n"
    "Type its name into the source box to convert it without a preview.";

// Which filter the Open-file dialog offers first: text files (Barchart and CSI windows) or
// comma-separated files (custom window).
enum class SourceFileKind { Text, CommaSeparated };

// The Open-file dialog of Browse, which the converter window shows.
class SourceFileDialog {
public:
    virtual ~SourceFileDialog() = default;
    // The Open-file dialog with that title, starting folder, name and filters: the full path of
    // the chosen file, or "" when cancelled.
    virtual std::string openFileName(const std::string& title, const std::string& initialFolder,
                                     const std::string& initialName,
                                     const FileFilters& filters) = 0;
};

// The Open-file dialog, starting in the user's home folder. The chosen full path, or "" when the
// user cancelled or chose nothing (nothing told) or chose a file of PreviewLimit bytes or more
// (PreviewTooLargeMessage, plain box, title "Data Conversion Utility").
Reported<std::string> BrowseSourceFile(SourceFileKind kind, SourceFileDialog& dialog);

// The text for the preview box: every line of the file named in the source box followed by
// CR LF (the file's lines may end in CR LF, LF or CR). Tells "Invalid source file name" for an
// empty box, "Source file not found" for a file of length 0 and the description of any other
// failure (plain boxes, title "Data Conversion Utility") and then gives nullopt.
Reported<std::optional<std::string>> LoadSourcePreview(const std::string& sourceFileText);

// Prints an empty line, the source box's text indented by three tab stops, an empty line and the
// preview text line by line in Courier New, starting a new page when one is full, and ends the
// document. Failures travel to the caller.
void PrintSourcePreview(Surface& printer, const std::string& sourceFileText,
                        const std::string& previewText);

// The file-name checks every check routine starts with, in this order: an empty source box, a
// destination that is the source (the same text, or another name of the same existing file), a
// destination containing "*". The first failure tells
// its message (exclamation icon, title "Data Conversion") and gives false.
Reported<bool> CheckFileNames(const std::string& sourceFileText, const std::string& destFileText);

// Runs a check routine's body, which adds what it has to tell to `told`: any failure it throws is
// told after that (exclamation icon, title "Data Conversion Utility") and the check fails.
Reported<bool> runCheck(const std::function<bool(Messages& told)>& check);

// The choices of a converter window beyond the file names: a first line of column names to pass
// over (it still counts in the line numbers of the messages), and keeping only the latest
// MaxQuotes records (the program reads the first 500 of a file).
struct ConvertOptions {
    bool FirstLineHoldsNames = false;
    bool KeepLatestQuotes = false;
    // The number format the quote reader will round the written prices to.
    std::string CurrencyFormat = DefaultCurrencyFormat;
};

// The check box captions of those choices.
inline constexpr const char* FirstLineHoldsNamesCaption = "First line holds column names";
inline constexpr const char* KeepLatestQuotesCaption = "Keep only the latest 500 quotes";

// The converter's splitter and parser as the conversion loop calls them.
using RecordSplitter = std::function<Reported<bool>(std::string& line, SourceFieldTable& fields)>;
using QuoteBuilder =
    std::function<Reported<bool>(const SourceFieldTable& fields, std::string& quote)>;

// What a conversion tells, followed by CR LF and the source's name, when the source holds no
// line to convert (it is empty, or holds only its line of column names).
inline constexpr const char* NoQuotesMessage = "No daily quotes found in file";

// The conversion loop: opens the source named in the source box, creates the destination (a
// temporary beside it, see FileReplacement) before any line is read, then splits and parses each
// line; a quote line is taken only when the quote reader reads it back as written (a real date,
// four prices that are numbers above zero in options.CurrencyFormat, seven fields) and its day
// comes after the day of the line before. When every line converted and there was at least one
// (else NoQuotesMessage, exclamation icon, title "Data Conversion Utility"), it puts the quote
// lines (each ended by CR LF; only the latest MaxQuotes with KeepLatestQuotes) in place of a
// file of that name and tells "Data file <dest> created successfully". The first bad line tells
// "Invalid record at line n in" / "Invalid field value at line n in file" (after what its
// splitter or parser told) and stops the run; any other failure (the source cannot be read, the
// destination cannot be written, more than 32767 lines) tells its description in a plain box.
// Either way no file of this run is left behind and an existing destination is untouched. True
// when the destination was written; the messages of the whole run in order.
Reported<bool> ConvertSourceFile(ConvertFileNames& names, const std::string& sourceFileText,
                                 const std::string& destFileText, const RecordSplitter& split,
                                 const QuoteBuilder& build, const ConvertOptions& options = {});

// The end of every conversion: puts the quote lines of `output` (each ended by CR LF, starting at
// `quoteStarts`; only the latest MaxQuotes with keepLatest) in place of the destination's file
// and gives "Data file <destName> created successfully" (information icon, title "Data
// Conversion Utility"). A failure to write throws, and the destination stays as it was.
Message writeConvertedQuotes(FileReplacement& destination, std::string& output,
                             const std::vector<std::size_t>& quoteStarts, bool keepLatest,
                             const std::string& destName);

// The text split at every `delimiter` (E lines of the Barchart converter use splitAtBlanks); the
// line is consumed. Two delimiters in a row give an empty field, a delimiter at the very end adds
// no field and an empty line gives none. The fields come back untrimmed.
std::vector<std::string> splitAtDelimiter(std::string& line, char delimiter);

// Stores the fields, each with its leading and trailing spaces removed (tabs stay), at positions
// 1 to n of the table when there are exactly `expected` of them; false (nothing stored) when
// their number differs.
bool storeSourceFields(const std::vector<std::string>& found, std::size_t expected,
                       SourceFieldTable& fields);

// Runs a splitter's body, which adds what it has to tell to `told`: a failure it throws is told
// after that (exclamation icon, title "Data Conversion Utility") and the split fails.
Reported<bool> runSplitter(const std::function<bool(Messages& told)>& split);
// Runs a parser's body likewise: a failure it throws is told (plain box, title "Data Conversion
// Utility") and the parse fails.
Reported<bool> runParser(const std::function<bool(Messages& told)>& parse);

// The text with leading and trailing spaces removed (tabs stay).
std::string trimSpaces(const std::string& text);

// Rebuilds a date as "mm/dd/yy" from the two characters at each of the three start positions
// (counted from 1) of the date field: each slice read as the leading number of its text, held
// as a 16-bit whole number, written with a "0" in front when it has one character. False when
// the month is not 1 to 12 or the day not 1 to 31; the year is not tested. A slice past the end
// of the field is shorter or empty. Throws RuntimeError("Invalid procedure call or argument")
// for a start position below 1.
bool RebuildDate(const std::string& field, int monthPos, int dayPos, int yearPos,
                 std::string& date);
