#pragma once
// The rich-text (RTF) reader of the help documents: it turns an RTF file into paragraphs of text
// runs with their character formats (bold, italic, underline, font, size, colour), which the Qt
// side lays out in a text document. It knows the common subset that word processors write:
// paragraphs and line breaks, tabs and tab stops, alignment and indents, table rows
// (\trowd ... \cellx ... \intbl ... \cell ... \row), the font and colour tables, the document's
// code page, Unicode characters with their fallback, and the escaped characters. Destinations it
// does not show (style sheet, document information, pictures, objects, headers and footers, every
// \* destination) are skipped whole.
//
// Help documents are files in the program's folder, so the reader treats its input as hostile:
// the group depth is bounded (deeper groups are skipped), \bin never allocates and never reads
// past the end, numbers are clamped, table indexes are checked, and nothing recurses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest indent, spacing, tab stop or cell edge taken, in twips (22 inches).
constexpr int RtfMaxMeasure = 31680;
// Deeper groups are skipped whole and reported as a problem.
constexpr int RtfMaxGroupDepth = 256;
// At most this many problems are kept; later ones are dropped.
constexpr std::size_t RtfMaxProblems = 32;
// The largest help document read, in bytes: a hundred times the largest shipped document (the
// user manual, about 42 KB), and what the viewer still shows, tables and all, within a moment.
// A larger file is refused before any of it is read.
constexpr std::uintmax_t RtfMaxDocumentBytes = std::uintmax_t{4} << 20;
// The failure's description for a larger file.
inline constexpr const char* RtfTooLargeMessage =
    "The document is too large to show: the help viewer takes documents of at most 4 MB "
    "(4194304 bytes).";

struct RtfColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RtfColor&) const = default;
};

// The font families of the font table (\froman, \fswiss ...), a hint for a missing face.
enum class RtfFontFamily { Default, Roman, Swiss, Modern, Script, Decor, Tech };

struct RtfTextFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string fontName; // empty: the reader's default face
    RtfFontFamily fontFamily = RtfFontFamily::Default;
    double pointSize = 12;
    std::optional<RtfColor> color; // none: the default text colour
    bool operator==(const RtfTextFormat&) const = default;
};

enum class RtfAlignment { Left, Center, Right, Justify };

// Paragraph measures are in twips (1/1440 inch).
struct RtfParagraphFormat {
    RtfAlignment alignment = RtfAlignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0; // may be negative (a hanging indent)
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<int> tabStops; // in the order given
    bool operator==(const RtfParagraphFormat&) const = default;
};

// Text in UTF-8; "\t" is a tab, "\n" a line break inside the paragraph.
struct RtfRun {
    RtfTextFormat format;
    std::string text;
};

struct RtfParagraph {
    RtfParagraphFormat format;
    // The character format at the paragraph mark: the height of an empty paragraph.
    RtfTextFormat markFormat;
    std::vector<RtfRun> runs;
    // A paragraph inside a table: the row (an index of RtfDocument::tableRows) and the cell,
    // counted from 0. A cell may hold several paragraphs; -1 is a paragraph outside any table.
    int tableRow = -1;
    int tableCell = 0;
};

// A table row as its definition gives it (measures in twips): the right edge of each cell from
// the left margin (\cellx), the row's left edge (\trleft), the space between the texts of two
// cells (\trgaph, half of it on each side), and whether it draws borders (any \clbrdr or
// \trbrdr control).
struct RtfTableRow {
    std::vector<int> cellRightEdges;
    int left = 0;
    int gap = 0;
    bool borders = false;
    bool operator==(const RtfTableRow&) const = default;
};

struct RtfDocument {
    // False when the input does not begin with "{\rtf"; the document is then empty.
    bool isRtf = false;
    // Never empty for an RTF document; a document ends with its last non-empty paragraph.
    std::vector<RtfParagraph> paragraphs;
    // The rows the table paragraphs belong to, in document order; consecutive rows form a table.
    std::vector<RtfTableRow> tableRows;
    int defaultTabWidth = 720; // twips
    // What the reader could not follow (an index outside its table, a group too deep, a
    // missing closing brace ...), in the order met. The document is still complete otherwise.
    std::vector<std::string> problems;

    // The text of all paragraphs joined by "\n"; the cells of a table row are one line, joined
    // by "\t".
    std::string plainText() const;
};

// Reads an RTF document from its bytes. Never fails: what it cannot follow is skipped and
// listed in `problems`.
RtfDocument parseRtf(std::string_view source);

// Reads the RTF file at `path`. Throws RuntimeError with the file's failure ("File not found:
// x.rtf", "Permission denied" ...), RtfTooLargeMessage for a file of more than
// RtfMaxDocumentBytes, or "Invalid file format" when the file is not RTF.
RtfDocument readRtfFile(const std::string& path);
