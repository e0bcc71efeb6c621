/*
 * Turns RTF source into paragraphs of formatted runs and table rows in one forward pass. Each step
 * takes one brace, escape or character, and the current group's destination decides whether it
 * becomes text, part of a font name, a colour or nothing. Formatting lives in a stack of group
 * states, copied at an opening brace and dropped at the closing one, while tables, code page and
 * row definition are shared by the whole document. Font and colour numbers become real formats
 * when text is written. Malformed input is noted in a capped problem list and reading goes on; the
 * file reader alone turns a non-RTF or oversized source into an exception.
 */
#include "platform/RtfParser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Files.h"
#include "platform/RuntimeError.h"
#include "platform/Utf8.h"

namespace {

// Numeric parameters beyond this are clamped; real documents stay far below it.
constexpr int ParameterLimit = 1000000;
// A control word's name is at most this long; longer runs of letters are read but cut.
constexpr std::size_t MaxWordLength = 32;
// Counted in UTF-8 bytes and tested before a character is added, so a name of 63 bytes can still
// take one four-byte character and end at 67.
constexpr std::size_t MaxFontNameLength = 64;
// Bounds the font table and the colour table separately. Entries past it are dropped, though a
// font number already present can still be redefined.
constexpr std::size_t MaxTableEntries = 1024;
// Tab stops kept for one paragraph format; later ones are ignored until \pard empties the list.
constexpr std::size_t MaxTabStops = 64;
// Cells a row definition may give; more are ignored.
constexpr std::size_t MaxTableCells = 64;
// Upper bound for indents, spacing, tab stops and row measures; those that may be negative use its
// negative as their lower bound.
constexpr int MaxMeasure = RtfMaxMeasure;
// Font sizes in half-points: 1 to 200 points.
constexpr int MinHalfPoints = 2;
constexpr int MaxHalfPoints = 400;
// 12 points: the size before any \fs, after \plain, and for a \fs whose number is missing, zero or
// negative.
constexpr int DefaultHalfPoints = 24;
// Font numbers outside the range of any parameter: the default font (\deff), and none at all
// (a number missing from the font table).
constexpr int DefaultFontNumber = -ParameterLimit - 1;
constexpr int NoFontNumber = -ParameterLimit - 2;

// Code pages 1252 (Western), 437 (US DOS) and 850 (Western DOS): bytes 0x80 to 0xFF. The few
// bytes 1252 leaves undefined stand for the C1 control of the same number, as Windows maps them.
constexpr std::array<char16_t, 128> codePage1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};

constexpr std::array<char16_t, 128> codePage437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr std::array<char16_t, 128> codePage850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// The code page of a \ansicpg number; one the reader does not know is read as 1252.
const std::array<char16_t, 128>& codePageTable(int number)
{
    // The result refers to a table that lives as long as the program, so the interpreter can keep
    // its address. An \ansicpg without a number arrives here as 0 and gets 1252.
    switch (number) {
    case 437:
        return codePage437;
    case 850:
        return codePage850;
    default:
        return codePage1252;
    }
}

// ASCII letters alone, whatever the locale: a byte from 0x80 up must end a control word, not
// extend it.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value 0 to 15 of a hexadecimal digit in either case, or -1 for another character, so that
// callers can test for a negative result.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What a control word means to the interpreter. Several spellings may share one meaning (\par,
// \sect and \page end a paragraph alike), and what a meaning does depends on the destination it is
// met in.
enum class Word {
    CodePageAnsi,
    CodePagePc,
    CodePagePca,
    CodePageMac,
    AnsiCodePage,
    DefaultFont,
    DefaultTab,
    FontTable,
    ColorTable,
    SkippedDestination,
    Par,
    Line,
    Tab,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    FontSize,
    Font,
    Foreground,
    Plain,
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    TabStop,
    RowDefaults,
    CellBoundary,
    RowLeft,
    RowGap,
    Border,
    InTable,
    Cell,
    Row,
    Unicode,
    UnicodeSkip,
    Binary,
    Red,
    Green,
    Blue,
    FamilyNil,
    FamilyRoman,
    FamilySwiss,
    FamilyModern,
    FamilyScript,
    FamilyDecor,
    FamilyTech,
    Character, // a named special character: \emdash, \bullet ...
};

struct WordInfo {
    Word word;
    char32_t character = 0; // for Word::Character
};

// Built at the first call and shared from then on. The keys view string literals, so they stay
// valid. Lookup is case-sensitive, and as no key comes near MaxWordLength, a name that was cut
// cannot match one by accident.
const std::unordered_map<std::string_view, WordInfo>& wordTable()
{
    static const std::unordered_map<std::string_view, WordInfo> table = {
        {"ansi", {Word::CodePageAnsi}},
        {"pc", {Word::CodePagePc}},
        {"pca", {Word::CodePagePca}},
        {"mac", {Word::CodePageMac}},
        {"ansicpg", {Word::AnsiCodePage}},
        {"deff", {Word::DefaultFont}},
        {"deftab", {Word::DefaultTab}},
        {"fonttbl", {Word::FontTable}},
        {"colortbl", {Word::ColorTable}},
        // Destinations whose text is not part of the document.
        {"stylesheet", {Word::SkippedDestination}},
        {"info", {Word::SkippedDestination}},
        {"pict", {Word::SkippedDestination}},
        {"object", {Word::SkippedDestination}},
        {"nonshppict", {Word::SkippedDestination}},
        {"header", {Word::SkippedDestination}},
        {"headerl", {Word::SkippedDestination}},
        {"headerr", {Word::SkippedDestination}},
        {"headerf", {Word::SkippedDestination}},
        {"footer", {Word::SkippedDestination}},
        {"footerl", {Word::SkippedDestination}},
        {"footerr", {Word::SkippedDestination}},
        {"footerf", {Word::SkippedDestination}},
        {"footnote", {Word::SkippedDestination}},
        {"annotation", {Word::SkippedDestination}},
        {"filetbl", {Word::SkippedDestination}},
        {"listtable", {Word::SkippedDestination}},
        {"listoverridetable", {Word::SkippedDestination}},
        {"revtbl", {Word::SkippedDestination}},
        {"rsidtbl", {Word::SkippedDestination}},
        {"xmlnstbl", {Word::SkippedDestination}},
        {"pgdsctbl", {Word::SkippedDestination}},
        {"template", {Word::SkippedDestination}},
        {"fldinst", {Word::SkippedDestination}},
        {"xe", {Word::SkippedDestination}},
        {"tc", {Word::SkippedDestination}},
        {"txe", {Word::SkippedDestination}},
        {"par", {Word::Par}},
        {"sect", {Word::Par}},
        {"page", {Word::Par}},
        {"trowd", {Word::RowDefaults}},
        {"cellx", {Word::CellBoundary}},
        {"trleft", {Word::RowLeft}},
        {"trgaph", {Word::RowGap}},
        {"clbrdrt", {Word::Border}},
        {"clbrdrl", {Word::Border}},
        {"clbrdrb", {Word::Border}},
        {"clbrdrr", {Word::Border}},
        {"trbrdrt", {Word::Border}},
        {"trbrdrl", {Word::Border}},
        {"trbrdrb", {Word::Border}},
        {"trbrdrr", {Word::Border}},
        {"trbrdrh", {Word::Border}},
        {"trbrdrv", {Word::Border}},
        {"intbl", {Word::InTable}},
        {"cell", {Word::Cell}},
        {"row", {Word::Row}},
        {"line", {Word::Line}},
        {"tab", {Word::Tab}},
        {"b", {Word::Bold}},
        {"i", {Word::Italic}},
        {"ul", {Word::Underline}},
        {"uld", {Word::Underline}},
        {"uldb", {Word::Underline}},
        {"ulw", {Word::Underline}},
        {"ulth", {Word::Underline}},
        {"ulnone", {Word::UnderlineNone}},
        {"fs", {Word::FontSize}},
        {"f", {Word::Font}},
        {"cf", {Word::Foreground}},
        {"plain", {Word::Plain}},
        {"pard", {Word::Pard}},
        {"ql", {Word::AlignLeft}},
        {"qc", {Word::AlignCenter}},
        {"qr", {Word::AlignRight}},
        {"qj", {Word::AlignJustify}},
        {"li", {Word::LeftIndent}},
        {"ri", {Word::RightIndent}},
        {"fi", {Word::FirstLineIndent}},
        {"sb", {Word::SpaceBefore}},
        {"sa", {Word::SpaceAfter}},
        {"tx", {Word::TabStop}},
        {"tb", {Word::TabStop}},
        {"u", {Word::Unicode}},
        {"uc", {Word::UnicodeSkip}},
        {"bin", {Word::Binary}},
        {"red", {Word::Red}},
        {"green", {Word::Green}},
        {"blue", {Word::Blue}},
        {"fnil", {Word::FamilyNil}},
        {"froman", {Word::FamilyRoman}},
        {"fswiss", {Word::FamilySwiss}},
        {"fmodern", {Word::FamilyModern}},
        {"fscript", {Word::FamilyScript}},
        {"fdecor", {Word::FamilyDecor}},
        {"ftech", {Word::FamilyTech}},
        {"emdash", {Word::Character, 0x2014}},
        {"endash", {Word::Character, 0x2013}},
        {"emspace", {Word::Character, 0x2003}},
        {"enspace", {Word::Character, 0x2002}},
        {"bullet", {Word::Character, 0x2022}},
        {"lquote", {Word::Character, 0x2018}},
        {"rquote", {Word::Character, 0x2019}},
        {"ldblquote", {Word::Character, 0x201C}},
        {"rdblquote", {Word::Character, 0x201D}},
    };
    return table;
}

// Where the characters of a group go. A nested group starts with its parent's destination, so
// everything inside a skipped group is skipped too, and the groups around single fonts still feed
// the font table.
enum class Destination { Text, FontTable, ColorTable, Skip };

// The character properties as the document sets them; fonts and colours are table numbers,
// resolved when text is written.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Stays a marker until text is written, so a \deff that comes later still decides the font.
    int fontNumber = DefaultFontNumber;
    int halfPoints = DefaultHalfPoints;
    int colorIndex = 0; // 0: the default colour
    // Compares every property; currentFormat() relies on this to know whether its cached format
    // still fits. A new property must take part in the comparison, or changing it would not start
    // a new run.
    bool operator==(const CharState&) const = default;
};

// What an opening brace saves and its closing brace restores. Anything that must outlast a group,
// such as the code page or the row definition, is kept in the interpreter instead.
struct GroupState {
    CharState chars;
    RtfParagraphFormat paragraph;
    bool inTable = false; // \intbl: the paragraph belongs to the open table row
    Destination destination = Destination::Text;
    int unicodeSkip = 1; // \uc: characters that stand for a \u character
};

struct FontEntry {
    std::string name;
    RtfFontFamily family = RtfFontFamily::Default;
};

// Reads one source once: run() moves the document out, so an object cannot be run a second time.
// The source is viewed, not copied, and must outlive the object.
class Interpreter {
public:
    explicit Interpreter(std::string_view source) : m_source(source) {}

    // Checks the signature, steps through the source until the outermost group closes, then
    // finishes the last paragraph and tidies up what the end of the source left open.
    RtfDocument run()
    {
        // Blanks and line ends in front of the opening brace are accepted. If nothing else is
        // there, start equals the size, for which substr gives an empty view instead of throwing.
        std::size_t start = 0;
        while (start < m_source.size() && (m_source[start] == ' ' || m_source[start] == '\r' ||
                                           m_source[start] == '\n' || m_source[start] == '\t'))
            ++start;
        if (m_source.substr(start, 5) != "{\\rtf") {
            problem("not an RTF document");
            return std::move(m_document);
        }
        m_document.isRtf = true;
        // Text and paragraph marks go to the last paragraph, so the list must hold one before the
        // first step and after each mark.
        m_document.paragraphs.emplace_back();
        // Reading starts at the brace itself, so the first step opens the document's group. From
        // then until that group closes m_groups is not empty, which top() and skipping() depend
        // on.
        m_pos = start;
        // Whatever follows the closing brace of the document's group is not read.
        while (m_pos < m_source.size() && !m_finished)
            step();
        if (!m_finished) {
            problem("the document ends inside a group (a closing brace is missing)");
            // The innermost open group stands in for the closing state. The stack is left as it
            // is, so the last paragraph is finished with its real top.
            m_tail = m_groups.empty() ? GroupState{} : m_groups.back();
        }
        finishParagraph(m_tail);
        // A final \par leaves an empty paragraph behind it, which is dropped: "a\par}" gives one
        // paragraph, not two. A document's sole paragraph stays even when empty, and so does an
        // empty table cell.
        if (m_document.paragraphs.size() > 1 && m_document.paragraphs.back().runs.empty() &&
            m_document.paragraphs.back().tableRow < 0)
            m_document.paragraphs.pop_back();
        // Cells of a row that never ended are shown as plain paragraphs.
        const int rows = static_cast<int>(m_document.tableRows.size());
        // A paragraph is given its row's number before that row exists. With two finished rows,
        // the cells of a third one carry 2, and if its \row never came, 2 is not below the row
        // count and they leave the table.
        bool unclosed = false;
        for (RtfParagraph& paragraph : m_document.paragraphs) {
            if (paragraph.tableRow >= rows) {
                paragraph.tableRow = -1;
                paragraph.tableCell = 0;
                unclosed = true;
            }
        }
        if (unclosed)
            problem("a table row has no \\row at its end");
        return std::move(m_document);
    }

private:
    // Stops recording at RtfMaxProblems, so a badly damaged source cannot grow the list without
    // bound; later problems are dropped silently.
    void problem(const std::string& text)
    {
        if (m_document.problems.size() < RtfMaxProblems)
            m_document.problems.push_back(text);
    }

    // The innermost group's state; m_groups must not be empty. The reference does not survive
    // opening a group, which may move the vector.
    GroupState& top() { return m_groups.back(); }

    // True when nothing read now may change the document. Unless groups are overflowing it looks
    // at the top group, so callers that can run without one test m_groups first.
    bool skipping() const
    {
        return m_overflowDepth > 0 || m_groups.back().destination == Destination::Skip;
    }

    // Takes one character and lets its handler consume the rest. The position moves before the
    // dispatch, so handlers start just behind the character and each step makes progress whatever
    // the input.
    void step()
    {
        const char c = m_source[m_pos++];
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            control();
            break;
        case '\r':
        case '\n':
            break;
        default:
            if (m_groups.empty())
                break; // nothing outside the document's group
            if (consumeFallback())
                break;
            // The cast keeps bytes from 0x80 up positive; as a signed char they would miss the
            // code page lookup.
            literal(static_cast<unsigned char>(c));
            break;
        }
    }

    void openGroup()
    {
        m_fallbackLeft = 0;
        // Past the depth limit groups are counted, not stored. Without the count their closing
        // braces would pop groups that are still in use, and the document would end too early.
        if (m_overflowDepth > 0 || m_groups.size() >= static_cast<std::size_t>(RtfMaxGroupDepth)) {
            if (m_overflowDepth == 0)
                problem("groups nested deeper than " + std::to_string(RtfMaxGroupDepth) +
                        " levels are skipped");
            ++m_overflowDepth;
            return;
        }
        // The document's group starts with defaults; a nested one starts as a copy of its parent,
        // which it can then change without touching the parent.
        if (m_groups.empty())
            m_groups.emplace_back();
        else
            m_groups.push_back(m_groups.back());
    }

    void closeGroup()
    {
        m_fallbackLeft = 0;
        if (m_overflowDepth > 0) {
            --m_overflowDepth;
            return;
        }
        // Stores a font whose closing semicolon is missing. A group inside the entry that \* has
        // set to be skipped does not come here, so the entry goes on after it.
        if (m_groups.back().destination == Destination::FontTable)
            finishFontEntry();
        // The cached format may hold a font or colour looked up before the table was complete.
        if (m_groups.back().destination == Destination::FontTable ||
            m_groups.back().destination == Destination::ColorTable)
            m_formatValid = false;
        // The last paragraph may still lack its mark, so the outermost state is saved before the
        // stack becomes empty; run() finishes the paragraph with it.
        if (m_groups.size() == 1) {
            m_tail = m_groups.back();
            m_groups.pop_back();
            m_finished = true;
            return;
        }
        m_groups.pop_back();
    }

    // While the characters that stand for a \u character are being passed over, takes one
    // and answers true.
    bool consumeFallback()
    {
        if (m_fallbackLeft <= 0)
            return false;
        --m_fallbackLeft;
        return true;
    }

    // Reads what follows a backslash. Words and hexadecimal escapes count as one fallback
    // character but are longer than one byte, so they are read to their end before being counted;
    // otherwise their remains would turn into text.
    void control()
    {
        if (m_pos >= m_source.size()) {
            problem("the document ends with a backslash");
            return;
        }
        const char c = m_source[m_pos];
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++m_pos;
        if (c == '\'') {
            hexCharacter();
            return;
        }
        if (consumeFallback())
            return;
        controlSymbol(c);
    }

    void hexCharacter()
    {
        // Both positions are tested against the end before they are read, and a missing digit
        // counts as an invalid one.
        const int high = m_pos < m_source.size() ? hexValue(m_source[m_pos]) : -1;
        const int low = m_pos + 1 < m_source.size() ? hexValue(m_source[m_pos + 1]) : -1;
        if (high < 0 || low < 0) {
            // Nothing after the quote is consumed here, so in "\'zz" the two letters are read as
            // ordinary text.
            problem("a \\' escape without two hexadecimal digits");
            return;
        }
        m_pos += 2;
        if (consumeFallback())
            return;
        // "\'e9" gives 14 * 16 + 9 = 233, which literal() then maps through the code page.
        literal(static_cast<unsigned char>(high * 16 + low));
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            literal(static_cast<unsigned char>(c));
            break;
        // The no-break space, soft hyphen and no-break hyphen go through character(), which also
        // accepts them in a font name.
        case '~':
            character(0x00A0);
            break;
        case '-':
            character(0x00AD);
            break;
        case '_':
            character(0x2011);
            break;
        case '*':
            // An ignorable destination this reader does not know: the whole group goes.
            if (m_overflowDepth == 0)
                top().destination = Destination::Skip;
            break;
        case '\r':
        case '\n':
            // A backslash before a line end is a paragraph mark.
            if (!skipping() && top().destination == Destination::Text)
                paragraphMark();
            break;
        case '\t':
            if (!skipping() && top().destination == Destination::Text)
                text("\t");
            break;
        default:
            break; // \| \: and unknown symbols mean nothing here
        }
    }

    // Reads a name, an optional signed number and one closing space, then acts by destination.
    // "\fi-360 x" gives the name fi and the number -360, and the text goes on at x. The whole word
    // is consumed before it is decided whether it has any effect.
    void controlWord()
    {
        const std::size_t begin = m_pos;
        // All the letters are passed even when the name is cut, or the rest of a long word would
        // show up as text.
        while (m_pos < m_source.size() && isLetter(m_source[m_pos]))
            ++m_pos;
        const std::string_view name =
            m_source.substr(begin, std::min(m_pos - begin, MaxWordLength));

        bool hasParameter = false;
        bool negative = false;
        int parameter = 0;
        // A minus sign belongs to the word only when a digit follows; in "\par-" it is text.
        if (m_pos + 1 < m_source.size() && m_source[m_pos] == '-' && isDigit(m_source[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_source.size() && isDigit(m_source[m_pos])) {
            hasParameter = true;
            // Tested before multiplying, so the product stays below ten million and cannot
            // overflow. In "\fs12345678" the value reaches 1234567, is cut to 1000000, and the
            // last digit is merely passed over.
            if (parameter < ParameterLimit)
                parameter = std::min(parameter * 10 + (m_source[m_pos] - '0'), ParameterLimit);
            ++m_pos;
        }
        if (negative)
            parameter = -parameter;
        // One space ends the word and is not text; a second one is.
        if (m_pos < m_source.size() && m_source[m_pos] == ' ')
            ++m_pos;

        const auto& table = wordTable();
        const auto found = table.find(name);
        if (found == table.end()) {
            consumeFallback();
            return; // a word the reader does not know changes nothing
        }
        const WordInfo info = found->second;
        // \bin's data is passed over in every state, or its bytes would be read as RTF.
        if (info.word == Word::Binary) {
            // Without a number there is no data; a negative number is treated as zero in binary().
            binary(hasParameter ? parameter : 0);
            consumeFallback();
            return;
        }
        // The fallback count comes first, as it must go down whatever the group's state. The test
        // for an empty stack must come before skipping(), which reads the top group.
        if (consumeFallback() || m_groups.empty() || skipping())
            return;
        switch (top().destination) {
        case Destination::Text:
            textWord(info, hasParameter, parameter);
            break;
        case Destination::FontTable:
            fontTableWord(info.word, hasParameter, parameter);
            break;
        case Destination::ColorTable:
            colorTableWord(info.word, parameter);
            break;
        case Destination::Skip:
            break;
        }
    }

    // Passes over raw bytes. The position never exceeds the source size, so the subtraction cannot
    // wrap, and a count larger than what is left goes just to the end.
    void binary(int count)
    {
        const std::size_t left = m_source.size() - m_pos;
        const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
        if (wanted > left)
            problem("\\bin data runs past the end of the document");
        m_pos += std::min(wanted, left);
    }

    static int clampTo(int value, int low, int high) { return std::clamp(value, low, high); }

    void textWord(const WordInfo& info, bool hasParameter, int parameter)
    {
        GroupState& group = top();
        CharState& chars = group.chars;
        RtfParagraphFormat& paragraph = group.paragraph;
        // A toggle without a number turns its property on, as does any number but 0: \b and \b1
        // start bold, \b0 ends it.
        const bool on = !hasParameter || parameter != 0;
        switch (info.word) {
        // The code page belongs to the interpreter, so a change made inside a group stays in force
        // after the group closes.
        case Word::CodePageAnsi:
            m_codePage = &codePage1252;
            break;
        case Word::CodePagePc:
            m_codePage = &codePage437;
            break;
        case Word::CodePagePca:
            m_codePage = &codePage850;
            break;
        case Word::CodePageMac:
            m_codePage = &codePage1252;
            break;
        case Word::AnsiCodePage:
            m_codePage = &codePageTable(parameter);
            break;
        case Word::DefaultFont:
            m_defaultFont = parameter;
            // The cached format may have been resolved through the old default font, and comparing
            // character states would not show the difference.
            m_formatValid = false;
            break;
        case Word::DefaultTab:
            // A missing, zero or negative width keeps the present one; a width from 1 to 14
            // becomes 15.
            m_document.defaultTabWidth = hasParameter && parameter > 0
                                             ? clampTo(parameter, 15, MaxMeasure)
                                             : m_document.defaultTabWidth;
            break;
        // The destination belongs to the group, so its closing brace brings the text back. Earlier
        // fonts are kept: a second table adds to them or replaces them by number. Once a table has
        // been seen, selectFont() reports unknown numbers.
        case Word::FontTable:
            group.destination = Destination::FontTable;
            m_fontTableSeen = true;
            m_fontPending = false;
            break;
        // A new colour table replaces the old one, because colours are numbered by position and
        // appending would shift nothing into the expected places.
        case Word::ColorTable:
            group.destination = Destination::ColorTable;
            m_colors.clear();
            m_colorPending = false;
            m_colorComponents = RtfColor{};
            break;
        case Word::SkippedDestination:
            group.destination = Destination::Skip;
            break;
        case Word::Par:
            paragraphMark();
            break;
        // A line break stays inside the run as a newline character; the paragraph goes on.
        case Word::Line:
            text("\n");
            break;
        case Word::Tab:
            text("\t");
            break;
        case Word::Character:
            character(info.character);
            break;
        case Word::Bold:
            chars.bold = on;
            break;
        case Word::Italic:
            chars.italic = on;
            break;
        case Word::Underline:
            chars.underline = on;
            break;
        case Word::UnderlineNone:
            chars.underline = false;
            break;
        // \fs25 is 12.5 points. \fs1 is raised to 2, and \fs0 gives the default size, not the
        // smallest.
        case Word::FontSize:
            chars.halfPoints = hasParameter && parameter > 0
                                   ? clampTo(parameter, MinHalfPoints, MaxHalfPoints)
                                   : DefaultHalfPoints;
            break;
        case Word::Font:
            chars.fontNumber = selectFont(parameter);
            break;
        case Word::Foreground:
            chars.colorIndex = selectColor(parameter);
            break;
        // Resets the character properties, which brings back the default font and colour;
        // paragraph properties stay.
        case Word::Plain:
            chars = CharState{};
            break;
        // Also empties the tab stops and takes the paragraph out of the table, so a following \par
        // is a plain paragraph until \intbl comes again.
        case Word::Pard:
            paragraph = RtfParagraphFormat{};
            group.inTable = false;
            break;
        // Starts the definition afresh. \row copies it without clearing it, so a row that has no
        // \trowd of its own takes over the previous row's layout.
        case Word::RowDefaults:
            m_rowDefinition = RtfTableRow{};
            break;
        case Word::CellBoundary:
            if (m_rowDefinition.cellRightEdges.size() < MaxTableCells)
                m_rowDefinition.cellRightEdges.push_back(
                    clampTo(parameter, -MaxMeasure, MaxMeasure));
            break;
        case Word::RowLeft:
            m_rowDefinition.left = clampTo(parameter, -MaxMeasure, MaxMeasure);
            break;
        case Word::RowGap:
            m_rowDefinition.gap = clampTo(parameter, 0, MaxMeasure);
            break;
        // A border word for any side of a cell or row sets one flag for the whole row.
        case Word::Border:
            m_rowDefinition.borders = true;
            break;
        // Matters for paragraphs ended by \par; \cell puts its paragraph into the row with or
        // without it.
        case Word::InTable:
            group.inTable = true;
            break;
        case Word::Cell:
            endCell();
            break;
        case Word::Row:
            endRow();
            break;
        case Word::AlignLeft:
            paragraph.alignment = RtfAlignment::Left;
            break;
        case Word::AlignCenter:
            paragraph.alignment = RtfAlignment::Center;
            break;
        case Word::AlignRight:
            paragraph.alignment = RtfAlignment::Right;
            break;
        case Word::AlignJustify:
            paragraph.alignment = RtfAlignment::Justify;
            break;
        // Negative left and right indents become 0. The first-line indent may be negative, which
        // makes a hanging indent.
        case Word::LeftIndent:
            paragraph.leftIndent = clampTo(parameter, 0, MaxMeasure);
            break;
        case Word::RightIndent:
            paragraph.rightIndent = clampTo(parameter, 0, MaxMeasure);
            break;
        case Word::FirstLineIndent:
            paragraph.firstLineIndent = clampTo(parameter, -MaxMeasure, MaxMeasure);
            break;
        case Word::SpaceBefore:
            paragraph.spaceBefore = clampTo(parameter, 0, MaxMeasure);
            break;
        case Word::SpaceAfter:
            paragraph.spaceAfter = clampTo(parameter, 0, MaxMeasure);
            break;
        // Stops are kept in the order given, not sorted, and bar tabs (\tb) are treated as
        // ordinary stops.
        case Word::TabStop:
            if (paragraph.tabStops.size() < MaxTabStops)
                paragraph.tabStops.push_back(clampTo(parameter, 0, MaxMeasure));
            break;
        // Without a number the word does nothing, and no following characters are passed over.
        case Word::Unicode:
            if (hasParameter)
                unicode(parameter);
            break;
        case Word::UnicodeSkip:
            group.unicodeSkip = hasParameter ? std::max(parameter, 0) : 1;
            break;
        default:
            break; // font-table and colour-table words mean nothing in the text
        }
    }

    // Before any font table every number is accepted and looked up when text is written.
    // Afterwards a missing number is reported and marked as no font, so such text gets no font
    // name instead of silently taking the default font.
    int selectFont(int number)
    {
        if (m_fontTableSeen && m_fonts.find(number) == m_fonts.end()) {
            problem("font " + std::to_string(number) + " is not in the font table");
            return NoFontNumber;
        }
        return number;
    }

    int selectColor(int index)
    {
        // Index 0 is valid even without a table, hence the minimum of 1. With three entries 0 to 2
        // are accepted. The check is made at once, so a colour chosen before its table has been
        // read falls back to 0.
        if (index < 0 ||
            static_cast<std::size_t>(index) >= std::max<std::size_t>(m_colors.size(), 1)) {
            problem("colour " + std::to_string(index) + " is not in the colour table");
            return 0;
        }
        return index;
    }

    // Builds one font entry at a time: \f opens it, family words and characters fill it, and a
    // semicolon, the next \f or the end of the group stores it.
    void fontTableWord(Word word, bool hasParameter, int parameter)
    {
        switch (word) {
        case Word::Font:
            // Stores the previous font first in case its semicolon was missing; the lines below
            // overwrite the pending entry.
            finishFontEntry();
            m_fontPending = true;
            m_fontNumber = hasParameter ? parameter : 0;
            m_fontEntry = FontEntry{};
            break;
        case Word::FamilyNil:
            m_fontEntry.family = RtfFontFamily::Default;
            break;
        case Word::FamilyRoman:
            m_fontEntry.family = RtfFontFamily::Roman;
            break;
        case Word::FamilySwiss:
            m_fontEntry.family = RtfFontFamily::Swiss;
            break;
        case Word::FamilyModern:
            m_fontEntry.family = RtfFontFamily::Modern;
            break;
        case Word::FamilyScript:
            m_fontEntry.family = RtfFontFamily::Script;
            break;
        case Word::FamilyDecor:
            m_fontEntry.family = RtfFontFamily::Decor;
            break;
        case Word::FamilyTech:
            m_fontEntry.family = RtfFontFamily::Tech;
            break;
        case Word::Unicode:
            if (hasParameter)
                unicode(parameter);
            break;
        case Word::UnicodeSkip:
            top().unicodeSkip = hasParameter ? std::max(parameter, 0) : 1;
            break;
        case Word::SkippedDestination:
            top().destination = Destination::Skip;
            break;
        default:
            break;
        }
    }

    void finishFontEntry()
    {
        // Several events can end the same entry, such as a semicolon and then the closing brace;
        // after the first one the flag makes the others harmless.
        if (!m_fontPending)
            return;
        m_fontPending = false;
        std::string& name = m_fontEntry.name;
        // Trims spaces at both ends: "  Arial " has first 2 and last 6, so five characters are
        // kept. A name of nothing but spaces becomes empty.
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        // A full table takes no new numbers but still lets an existing one be redefined.
        if (m_fonts.size() < MaxTableEntries || m_fonts.count(m_fontNumber) != 0)
            m_fonts[m_fontNumber] = std::move(m_fontEntry);
        m_fontEntry = FontEntry{};
        m_formatValid = false;
    }

    void colorTableWord(Word word, int parameter)
    {
        // Clamped before the narrowing cast: \red300 gives 255, where the cast alone would wrap it
        // to 44.
        const auto component = static_cast<std::uint8_t>(clampTo(parameter, 0, 255));
        switch (word) {
        case Word::Red:
            m_colorComponents.red = component;
            // Tells an entry with components from an empty one, as black and "no colour given"
            // have the same component values only by chance of the defaults.
            m_colorPending = true;
            break;
        case Word::Green:
            m_colorComponents.green = component;
            m_colorPending = true;
            break;
        case Word::Blue:
            m_colorComponents.blue = component;
            m_colorPending = true;
            break;
        default:
            break;
        }
    }

    // A character of the document's code page (or plain ASCII).
    void literal(unsigned char byte)
    {
        if (m_groups.empty() || skipping())
            return;
        // In every code page the lower half is plain ASCII, so the tables start at 0x80, which is
        // index 0.
        if (byte >= 0x80) {
            character((*m_codePage)[byte - 0x80u]);
            return;
        }
        switch (top().destination) {
        // Control bytes other than the tab are dropped from the text.
        case Destination::Text:
            if (byte == '\t') {
                text("\t");
            } else if (byte >= 0x20) {
                const char c = static_cast<char>(byte);
                text(std::string_view(&c, 1));
            }
            break;
        case Destination::FontTable:
            if (byte == ';')
                finishFontEntry();
            else if (byte >= 0x20 && m_fontPending)
                appendFontName(static_cast<char32_t>(byte));
            break;
        case Destination::ColorTable:
            // The semicolon completes an entry, and one without components stands for the default
            // colour. "{\colortbl;\red255\green0\blue0;}" stores an empty entry 0 and red as entry
            // 1, so \cf1 is red. Skipping the empty one would shift the numbers of all that
            // follow.
            if (byte == ';') {
                if (m_colors.size() < MaxTableEntries)
                    m_colors.push_back(m_colorPending ? std::optional<RtfColor>(m_colorComponents)
                                                      : std::nullopt);
                m_colorPending = false;
                m_colorComponents = RtfColor{};
                m_formatValid = false;
            }
            break;
        case Destination::Skip:
            break;
        }
    }

    void appendFontName(char32_t code)
    {
        if (m_fontEntry.name.size() < MaxFontNameLength)
            appendUtf8(m_fontEntry.name, code);
    }

    // \uN: N is a signed 16-bit number; the characters after it that stand for it are passed
    // over. A pair of surrogates makes one character; a lone one is shown as U+FFFD.
    void unicode(int parameter)
    {
        // Characters from 0x8000 up are written as negative numbers: -3913 + 65536 = 61623, which
        // is 0xF0B7. The positive form is accepted as well.
        int code = parameter < 0 ? parameter + 65536 : parameter;
        if (code < 0 || code > 0xFFFF) {
            problem("\\u" + std::to_string(parameter) + " is not a 16-bit character");
            code = 0xFFFD;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            // Two high halves in a row: the first is shown as U+FFFD. It is cleared before
            // character() is called, which would otherwise find it pending and write a second one.
            if (m_highSurrogate != 0) {
                m_highSurrogate = 0;
                character(0xFFFD);
            }
            // Held until the low half comes. Characters standing in for the first half are
            // consumed before they could reach character(), so they do not break the pair.
            m_highSurrogate = static_cast<char32_t>(code);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            if (m_highSurrogate != 0) {
                const char32_t high = m_highSurrogate;
                m_highSurrogate = 0;
                // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                character(0x10000 + ((high - 0xD800) << 10) +
                          (static_cast<char32_t>(code) - 0xDC00));
            } else {
                character(0xFFFD);
            }
        } else if (code != 0) {
            character(static_cast<char32_t>(code));
        }
        m_fallbackLeft = top().unicodeSkip;
    }

    // Sends a Unicode character to the text or the font name; in a colour table it has no effect.
    void character(char32_t code)
    {
        if (m_groups.empty() || skipping())
            return;
        // A waiting high half that gets no low half is written as U+FFFD first. Clearing it before
        // the call keeps the recursion to one level.
        if (m_highSurrogate != 0 && (code < 0xDC00 || code > 0xDFFF)) {
            m_highSurrogate = 0;
            character(0xFFFD);
        }
        std::string utf8;
        appendUtf8(utf8, code);
        switch (top().destination) {
        case Destination::Text:
            text(utf8);
            break;
        case Destination::FontTable:
            if (m_fontPending)
                appendFontName(code);
            break;
        default:
            break;
        }
    }

    // Resolves the top group's numbers into a real format and keeps the result, since text arrives
    // mostly a character at a time. The cache depends on the character state and on the font
    // table, default font and colour table; code that changes one of those three must clear
    // m_formatValid. The returned reference holds the latest format until the next call rebuilds
    // it.
    const RtfTextFormat& currentFormat()
    {
        const CharState& chars = top().chars;
        if (m_formatValid && chars == m_formatState)
            return m_format;
        m_formatState = chars;
        m_formatValid = true;
        RtfTextFormat format;
        format.bold = chars.bold;
        format.italic = chars.italic;
        format.underline = chars.underline;
        format.pointSize = chars.halfPoints / 2.0;
        const int number = chars.fontNumber == DefaultFontNumber ? m_defaultFont : chars.fontNumber;
        // A font missing from the table leaves name and family at their defaults.
        if (chars.fontNumber != NoFontNumber) {
            const auto font = m_fonts.find(number);
            if (font != m_fonts.end()) {
                format.fontName = font->second.name;
                format.fontFamily = font->second.family;
            }
        }
        const auto color = static_cast<std::size_t>(chars.colorIndex);
        // Checked again, as a later colour table may be shorter than the one the index was chosen
        // from. Index 0 keeps the format's own default colour.
        if (color > 0 && color < m_colors.size())
            format.color = m_colors[color];
        m_format = std::move(format);
        return m_format;
    }

    // The one place where characters enter the document. Empty text is a valid call: it writes out
    // a waiting high surrogate and nothing else.
    void text(std::string_view utf8)
    {
        if (m_groups.empty() || skipping() || top().destination != Destination::Text)
            return;
        if (m_highSurrogate != 0) {
            m_highSurrogate = 0;
            text("\xEF\xBF\xBD");
        }
        if (utf8.empty())
            return;
        const RtfTextFormat& format = currentFormat();
        std::vector<RtfRun>& runs = m_document.paragraphs.back().runs;
        // Text joins the last run while the format stays the same, so a word read byte by byte
        // makes one run, not one for each letter.
        if (runs.empty() || !(runs.back().format == format))
            runs.push_back(RtfRun{format, std::string()});
        runs.back().text.append(utf8);
    }

    void finishParagraph(const GroupState& state)
    {
        // A high surrogate whose low half never came ends its paragraph as U+FFFD.
        if (m_highSurrogate != 0 && !m_groups.empty())
            text("");
        // Cleared even when text("") wrote nothing, as happens outside a text group, so that half
        // a character cannot carry over into the next paragraph.
        m_highSurrogate = 0;
        RtfParagraph& paragraph = m_document.paragraphs.back();
        // The properties in force at the paragraph's end apply to all of it, including those set
        // after its text began.
        paragraph.format = state.paragraph;
        if (!m_groups.empty()) {
            paragraph.markFormat = currentFormat();
        } else {
            // The document's group has closed: its last state still formats the mark.
            m_groups.push_back(state);
            m_formatValid = false;
            paragraph.markFormat = currentFormat();
            m_groups.pop_back();
        }
    }

    // Finishes the paragraph, places it in the table if needed, and only then opens the next one;
    // adding a paragraph may move the vector and make references to the old one invalid.
    void paragraphMark()
    {
        finishParagraph(top());
        if (top().inTable)
            placeInOpenRow(m_document.paragraphs.back());
        m_document.paragraphs.emplace_back();
    }

    // The paragraph belongs to the current cell of the row that the next \row ends.
    void placeInOpenRow(RtfParagraph& paragraph)
    {
        // The number the row will have once \row appends it: with two rows finished, this is 2.
        paragraph.tableRow = static_cast<int>(m_document.tableRows.size());
        paragraph.tableCell = m_cellIndex;
        m_rowHasCells = true;
    }

    // \cell: its paragraph is the last of the current cell; the next text is the next cell's.
    void endCell()
    {
        // An empty cell also gets its paragraph, so the cells after it keep their numbers.
        finishParagraph(top());
        placeInOpenRow(m_document.paragraphs.back());
        // The index stops at 63, so the paragraphs of any further cells gather in the last one.
        if (m_cellIndex < static_cast<int>(MaxTableCells) - 1)
            ++m_cellIndex;
        m_document.paragraphs.emplace_back();
    }

    // \row: the cells since the last row form a row with the current row definition.
    void endRow()
    {
        RtfParagraph& open = m_document.paragraphs.back();
        // An empty open paragraph is left alone and becomes the one that follows the row. The
        // reference must not be used after endCell(), which adds a paragraph.
        if (!open.runs.empty()) {
            // Text between the last \cell and \row ends the row's last cell.
            endCell();
        }
        // A \row without cells adds no row. The definition is copied in as it stands now, so words
        // given after the cells but before \row still count.
        if (m_rowHasCells)
            m_document.tableRows.push_back(m_rowDefinition);
        m_rowHasCells = false;
        m_cellIndex = 0;
    }

    std::string_view m_source;
    // The next character to read; never beyond the end of the source.
    std::size_t m_pos = 0;
    RtfDocument m_document;
    // Innermost group last; empty before the document's group opens and after it closes.
    std::vector<GroupState> m_groups;
    GroupState m_tail;
    std::size_t m_overflowDepth = 0; // groups opened beyond RtfMaxGroupDepth, still open
    bool m_finished = false;

    const std::array<char16_t, 128>* m_codePage = &codePage1252;
    int m_fallbackLeft = 0; // characters still to pass over after a \u character
    // The first half of a surrogate pair waiting for its second, 0 when none is.
    char32_t m_highSurrogate = 0;

    std::map<int, FontEntry> m_fonts;
    bool m_fontTableSeen = false;
    int m_defaultFont = 0;
    bool m_fontPending = false;
    int m_fontNumber = 0;
    FontEntry m_fontEntry;

    // By colour number; an entry without a value stands for the default colour.
    std::vector<std::optional<RtfColor>> m_colors;
    bool m_colorPending = false;
    RtfColor m_colorComponents;

    // The character state m_format was made from, meaningful while m_formatValid is set.
    CharState m_formatState;
    RtfTextFormat m_format;
    bool m_formatValid = false;

    RtfTableRow m_rowDefinition; // the latest \trowd and what followed it
    int m_cellIndex = 0;         // the cell of the open row that text goes to
    bool m_rowHasCells = false;  // a paragraph has gone to the open row
};

} // namespace

// Joins the runs with a separator between paragraphs and none at the end. Cells of one row are
// parted by a tab; paragraphs within a cell, rows and plain paragraphs by a newline. Cells "a" and
// "b" followed by a paragraph "c" give "a", tab, "b", newline, "c".
std::string RtfDocument::plainText() const
{
    std::string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            const RtfParagraph& previous = paragraphs[i - 1];
            const bool nextCell = previous.tableRow >= 0 &&
                                  previous.tableRow == paragraphs[i].tableRow &&
                                  previous.tableCell != paragraphs[i].tableCell;
            text += nextCell ? '\t' : '\n';
        }
        for (const RtfRun& run : paragraphs[i].runs)
            text += run.text;
    }
    return text;
}

// Faults in the source are reported in the document's problems, and a source without the RTF
// signature comes back with isRtf unset, so callers have to look at it.
RtfDocument parseRtf(std::string_view source)
{
    return Interpreter(source).run();
}

RtfDocument readRtfFile(const std::string& path)
{
    // The bounded read looks at the size before anything is read, so that no file, however
    // large, is taken into memory, and stops a file that grows while it is read at the bound.
    // Past the opening, the only access error it reports is the bound's.
    InputFile file(path);
    std::string source;
    try {
        source = file.readAll(RtfMaxDocumentBytes);
    } catch (const RuntimeError& failure) {
        // The message is what tells the size bound from other failures, so it must match the
        // reader's text exactly. The file is opened outside the try block, so an opening failure
        // with the same message is not reported as a file that is too large.
        if (std::string_view(failure.what()) == "Path/File access error")
            throw RuntimeError(RtfTooLargeMessage);
        throw;
    }
    RtfDocument document = parseRtf(source);
    // Stricter than parseRtf(): a file without the signature is an error, while one with mere
    // problems is returned together with its list.
    if (!document.isRtf)
        throw RuntimeError("Invalid file format");
    return document;
}
