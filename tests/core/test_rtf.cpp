// The RTF reader of the help documents: the text and formats it reads from small documents, the
// destinations it skips, the hostile inputs it survives, and the shipped help documents.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "help/basHelp.h"
#include "platform/RtfParser.h"
#include "platform/RuntimeError.h"
#include "support/TableDocument.h"
#include "support/TempDir.h"

namespace {
// A count of zero or less gives an empty string.
std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// The runs of all paragraphs in order.
std::vector<RtfRun> allRuns(const RtfDocument& document)
{
    std::vector<RtfRun> runs;
    for (const RtfParagraph& paragraph : document.paragraphs)
        runs.insert(runs.end(), paragraph.runs.begin(), paragraph.runs.end());
    return runs;
}

// The format of the run holding `text` (the first run whose text contains it).
RtfTextFormat formatOf(const RtfDocument& document, const std::string& text)
{
    // The match is on part of a run, so a marker must not occur inside an earlier run of the same
    // document: looking for "a" would stop at "normal". The format is returned by value because
    // the list of runs is a temporary.
    for (const RtfRun& run : allRuns(document))
        if (run.text.find(text) != std::string::npos)
            return run.format;
    // A helper that returns a value can't use the fatal assertions, so the failure is recorded and
    // a default format returned, which lets the caller go on to its other checks.
    ADD_FAILURE() << "no run holds " << text;
    return {};
}

// Matching part of a message ties the tests to its telling words, such as "font 7", and leaves the
// rest of the wording free.
bool hasProblemContaining(const RtfDocument& document, const std::string& words)
{
    for (const std::string& problem : document.problems)
        if (problem.find(words) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(RtfText, ReadsTheTextOfEachControl)
{
    const struct {
        const char* name;
        std::string source;
        // plainText() puts "\n" between paragraphs and also for \line, so this table can't tell
        // the two apart; the next test does that by looking at the paragraphs.
        std::string text;
    } cases[] = {
        {"plain text is kept and line ends in the source are not text",
         "{\\rtf1\\ansi Hello\r\n world}", "Hello world"},
        {"\\par ends a paragraph", "{\\rtf1 One\\par Two}", "One\nTwo"},
        {"a backslash before a line end is a paragraph mark", "{\\rtf1 One\\\nTwo}", "One\nTwo"},
        {"\\line breaks the line inside the paragraph", "{\\rtf1 One\\line Two}", "One\nTwo"},
        {"\\tab and a tab character are tabs", "{\\rtf1 C\\tab Corn\tCBOT}", "C\tCorn\tCBOT"},
        {"the escaped characters are themselves", "{\\rtf1 a\\\\b\\{c\\}d}", "a\\b{c}d"},
        {"\\~ \\- and \\_ are the non-breaking space, optional and non-breaking hyphen",
         "{\\rtf1 a\\~b\\-c\\_d}",
         "a\xC2\xA0"
         "b\xC2\xAD"
         "c\xE2\x80\x91"
         "d"},
        {"the space after a control word delimits it", "{\\rtf1 \\b bold\\b0  two}", "bold two"},
        {"a control word the reader does not know is ignored, its text kept",
         "{\\rtf1 a\\unknownword42 b}", "ab"},
        {"named characters", "{\\rtf1 \\lquote x\\rquote \\emdash \\bullet}",
         "\xE2\x80\x98x\xE2\x80\x99\xE2\x80\x94\xE2\x80\xA2"},
        {"\\'e9 in code page 1252", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80}",
         "caf\xC3\xA9 \xE2\x82\xAC"},
        {"a byte above 127 in the text is read in the code page", "{\\rtf1\\ansi caf\xE9}",
         "caf\xC3\xA9"},
        {"\\'82 in code page 437", "{\\rtf1\\ansi\\ansicpg437 caf\\'82}", "caf\xC3\xA9"},
        {"\\pc is code page 437", "{\\rtf1\\pc \\'9b}", "\xC2\xA2"},
        {"\\'9b in code page 850", "{\\rtf1\\ansi\\ansicpg850 \\'9b}", "\xC3\xB8"},
        {"an unknown code page is read as 1252", "{\\rtf1\\ansi\\ansicpg1253 \\'e9}", "\xC3\xA9"},
        {"\\u with its one fallback character", "{\\rtf1 caf\\u233?s}", "caf\xC3\xA9s"},
        {"\\uc2 skips two fallback characters", "{\\rtf1\\uc2 \\u8364XY!}", "\xE2\x82\xAC!"},
        {"\\uc0 has no fallback", "{\\rtf1\\uc0 \\u233 e}",
         "\xC3\xA9"
         "e"},
        {"a \\' escape counts as one fallback character", "{\\rtf1 \\u233\\'e9x}", "\xC3\xA9x"},
        {"the fallback ends at a group boundary", "{\\rtf1\\uc3 \\u233{x}y}", "\xC3\xA9xy"},
        {"a negative \\u is N + 65536", "{\\rtf1 \\u-3988?}", "\xEF\x81\xAC"},
        {"two surrogates make one character", "{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
        {"a lone surrogate shows as the replacement character", "{\\rtf1 \\u-10179?x}",
         "\xEF\xBF\xBDx"},
        {"a lone surrogate at the end of a paragraph stays in it", "{\\rtf1 a\\u-10179?\\par b}",
         "a\xEF\xBF\xBD\nb"},
        {"an unknown \\* destination is skipped whole", "{\\rtf1 a{\\*\\unknown secret{nested}}b}",
         "ab"},
        {"style sheet, information, header and footer are skipped",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
         "{\\header H}{\\footer F}text}",
         "text"},
        {"a picture is skipped with its data", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "ab"},
        {"an object is skipped with its result",
         "{\\rtf1 a{\\object{\\*\\objdata 01}"
         "{\\result{\\pict 00}}}b}",
         "ab"},
        {"a field shows its result, not its instruction",
         "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
        {"\\bin data is passed over, braces in it included", "{\\rtf1 a{\\pict\\bin3 }}}b}c}",
         "ac"},
        {"\\bin in the text is passed over too", "{\\rtf1 a\\bin2 xyb}", "ab"},
        {"the cells of a table row make one line joined by tabs", "{\\rtf1 a\\cell b\\cell\\row c}",
         "a\tb\nc"},
        {"text after the document's group is ignored", "{\\rtf1 in}out", "in"},
        {"a final \\par adds no empty paragraph", "{\\rtf1 a\\par}", "a"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const RtfDocument document = parseRtf(row.source);
        EXPECT_TRUE(document.isRtf);
        EXPECT_EQ(document.plainText(), row.text);
        // The message after << is evaluated only when the expectation fails, which means the list
        // has an entry and front() is valid.
        EXPECT_TRUE(document.problems.empty()) << document.problems.front();
    }
}

TEST(RtfText, LineBreaksStayInsideTheParagraph)
{
    const RtfDocument document = parseRtf("{\\rtf1 One\\line Two\\par Three}");
    ASSERT_EQ(document.paragraphs.size(), 2u);
    // The break is a "\n" within the run's text: it starts neither a new paragraph nor a new run
    // while the format stays the same.
    ASSERT_EQ(document.paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(document.paragraphs[0].runs[0].text, "One\nTwo");
}

TEST(RtfFormat, CharacterControlsSetTheRunFormats)
{
    // The colour table opens with an empty entry, so \cf0 is the automatic colour, \cf1 red and
    // \cf2 navy. Where two spaces follow a control word, the first ends the word and the second is
    // text. Each marker word stands under one change of format, so formatOf can find it by its
    // text.
    const RtfDocument document =
        parseRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss "
                 "Arial;}{\\f2\\fmodern\\fcharset0 Courier New;}}"
                 "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                 "normal \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\ul x\\ul0  "
                 "\\fs36 big\\fs24  \\f1 arial \\f2 courier \\f0 \\cf1 red\\cf2 navy\\cf0  auto "
                 "\\b\\i\\fs30\\f1\\cf1 all\\plain  plain}");
    ASSERT_TRUE(document.problems.empty()) << document.problems.front();

    const RtfTextFormat normal = formatOf(document, "normal");
    EXPECT_FALSE(normal.bold);
    EXPECT_EQ(normal.fontName, "Times New Roman");
    EXPECT_EQ(normal.fontFamily, RtfFontFamily::Roman);
    // No \fs comes before this text, so 12 points is the default size. The \fs24 further on
    // returns to the same size, because \fs counts half-points.
    EXPECT_DOUBLE_EQ(normal.pointSize, 12);
    EXPECT_FALSE(normal.color.has_value());

    EXPECT_TRUE(formatOf(document, "bold").bold);
    EXPECT_TRUE(formatOf(document, "italic").italic);
    // Here \b0 has ended the bold before the italic text starts.
    EXPECT_FALSE(formatOf(document, "italic").bold);
    EXPECT_TRUE(formatOf(document, "under").underline);
    EXPECT_TRUE(formatOf(document, "x").underline);
    // \fs36 is 36 half-points, which makes 18 points; \fs30 below makes 15 in the same way.
    EXPECT_DOUBLE_EQ(formatOf(document, "big").pointSize, 18);
    EXPECT_EQ(formatOf(document, "arial").fontName, "Arial");
    EXPECT_EQ(formatOf(document, "arial").fontFamily, RtfFontFamily::Swiss);
    EXPECT_EQ(formatOf(document, "courier").fontName, "Courier New");
    EXPECT_EQ(formatOf(document, "red").color, (RtfColor{255, 0, 0}));
    EXPECT_EQ(formatOf(document, "navy").color, (RtfColor{0, 0, 128}));
    EXPECT_FALSE(formatOf(document, "auto").color.has_value());

    // Five controls in a row with no text between them act together on the one run that follows.
    const RtfTextFormat all = formatOf(document, "all");
    EXPECT_TRUE(all.bold && all.italic);
    EXPECT_DOUBLE_EQ(all.pointSize, 15);
    EXPECT_EQ(all.fontName, "Arial");
    EXPECT_EQ(all.color, (RtfColor{255, 0, 0}));

    // \plain goes back to the default font (\deff0), not to no font at all.
    const RtfTextFormat plain = formatOf(document, "plain");
    // The whole format is compared, so a size, font, colour or style left over from the run before
    // would fail here.
    EXPECT_EQ(plain, normal);
}

TEST(RtfFormat, AGroupRestoresTheFormatOfItsParent)
{
    const RtfDocument document = parseRtf("{\\rtf1 a{\\b b{\\i\\fs40 c}d}e{\\qc\\ul f\\par}g}");
    ASSERT_TRUE(document.problems.empty());
    // With no font table in the document, untouched text has exactly the default-constructed
    // format, which is why "e" and "g" are compared with the same value.
    EXPECT_EQ(formatOf(document, "a"), RtfTextFormat{});
    EXPECT_TRUE(formatOf(document, "b").bold);
    EXPECT_FALSE(formatOf(document, "b").italic);
    EXPECT_TRUE(formatOf(document, "c").bold && formatOf(document, "c").italic);
    EXPECT_DOUBLE_EQ(formatOf(document, "c").pointSize, 20);
    EXPECT_TRUE(formatOf(document, "d").bold);
    EXPECT_FALSE(formatOf(document, "d").italic);
    EXPECT_DOUBLE_EQ(formatOf(document, "d").pointSize, 12);
    EXPECT_EQ(formatOf(document, "e"), RtfTextFormat{});
    EXPECT_EQ(formatOf(document, "g"), RtfTextFormat{});
    // The paragraph closed inside the group is centred; the one after it is not.
    ASSERT_EQ(document.paragraphs.size(), 2u);
    // The alignment is taken when \par closes the paragraph, and that happens while the group with
    // \qc is still open.
    EXPECT_EQ(document.paragraphs[0].format.alignment, RtfAlignment::Center);
    EXPECT_EQ(document.paragraphs[1].format.alignment, RtfAlignment::Left);
}

TEST(RtfFormat, ParagraphControlsAndPard)
{
    // The controls ahead of "one" set a value for each property compared below, so the later
    // paragraphs show what \pard clears. The last paragraph starts with \ql and no \pard, to show
    // that an alignment control replaces the one before it. The text "five" has no \par and still
    // makes a paragraph, the fifth.
    const RtfDocument document =
        parseRtf("{\\rtf1\\deftab360 \\qc\\li720\\ri360\\fi-360\\sb120\\sa240\\tx1440\\tx2880 "
                 "one\\par two\\par\\pard\\qr three\\par\\pard\\qj four\\par\\ql five}");
    ASSERT_EQ(document.paragraphs.size(), 5u);
    // The default tab width belongs to the document, not to a paragraph, so \pard has no bearing
    // on it.
    EXPECT_EQ(document.defaultTabWidth, 360);
    RtfParagraphFormat expected;
    expected.alignment = RtfAlignment::Center;
    expected.leftIndent = 720;
    expected.rightIndent = 360;
    expected.firstLineIndent = -360;
    expected.spaceBefore = 120;
    expected.spaceAfter = 240;
    expected.tabStops = {1440, 2880};
    EXPECT_EQ(document.paragraphs[0].format, expected);
    // Paragraph properties stay until \pard.
    EXPECT_EQ(document.paragraphs[1].format, expected);
    // Apart from the alignment this is a default format, so the comparison also proves that \pard
    // removed the indents, the spacing and the tab stops.
    RtfParagraphFormat right;
    right.alignment = RtfAlignment::Right;
    EXPECT_EQ(document.paragraphs[2].format, right);
    EXPECT_EQ(document.paragraphs[3].format.alignment, RtfAlignment::Justify);
    EXPECT_EQ(document.paragraphs[4].format.alignment, RtfAlignment::Left);
}

TEST(RtfFormat, TheParagraphMarkKeepsTheFormatOfAnEmptyLine)
{
    // The second \par closes a paragraph without text while 24 points and bold are still in force,
    // since \plain comes after it. With no run to carry a format, the paragraph mark is the one
    // place that records how tall the empty line is.
    const RtfDocument document = parseRtf("{\\rtf1 \\fs48\\b Title\\par\\par\\plain body}");
    ASSERT_EQ(document.paragraphs.size(), 3u);
    EXPECT_TRUE(document.paragraphs[1].runs.empty());
    EXPECT_DOUBLE_EQ(document.paragraphs[1].markFormat.pointSize, 24);
    EXPECT_TRUE(document.paragraphs[1].markFormat.bold);
}

TEST(RtfFormat, NumbersAreClampedToSaneRanges)
{
    // The sizes are given in half-points and checked in points. Zero, negative and missing numbers
    // go to the default of 12, while a positive number is held between 1 and 200 points. The last
    // row sets 20 points first, so the bare \fs has something to undo.
    const struct {
        const char* name;
        std::string control;
        double pointSize;
    } cases[] = {
        {"a huge font size is cut to 200 points", "\\fs99999999999999999999999", 200},
        {"a font size of 1 half-point becomes 1 point", "\\fs1", 1},
        {"\\fs0 is the default size", "\\fs0", 12},
        {"a negative font size is the default size", "\\fs-40", 12},
        {"\\fs without a number is the default size", "\\fs40\\fs", 12},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const RtfDocument document = parseRtf("{\\rtf1 " + row.control + " x}");
        EXPECT_DOUBLE_EQ(formatOf(document, "x").pointSize, row.pointSize);
    }
    // A left indent and a tab stop can't be negative and become 0. A first-line indent may be
    // negative, for a hanging indent, so it is limited on that side too, at -31680.
    const RtfDocument indents = parseRtf("{\\rtf1\\li-5\\fi-99999999\\sa99999999\\tx-3 x}");
    EXPECT_EQ(indents.paragraphs[0].format.leftIndent, 0);
    EXPECT_EQ(indents.paragraphs[0].format.firstLineIndent, -31680);
    EXPECT_EQ(indents.paragraphs[0].format.spaceAfter, 31680);
    EXPECT_EQ(indents.paragraphs[0].format.tabStops, std::vector<int>{0});
}

TEST(RtfProblems, TableIndexesOutsideTheirTablesAreReportedAndIgnored)
{
    // The text ends inside the document's group, and the closing brace of each body below
    // completes it. Fonts are looked up by their number, not their position: 0 and 3 exist, and 7
    // does not. The colour table has the automatic entry 0 and red as 1, so index 2 is the first
    // one past its end.
    const std::string tables = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3 Courier New;}}"
                               "{\\colortbl;\\red255\\green0\\blue0;}";
    const struct {
        const char* name;
        std::string body;
        const char* problem;
        const char* fontName; // the face the text is shown in
    } cases[] = {
        {"a font number missing from the font table shows the text in the reader's face", "\\f7 x}",
         "font 7", ""},
        {"a negative font number", "\\f-1 x}", "font -1", ""},
        {"a colour index past the colour table shows the default colour", "\\cf2 x}", "colour 2",
         "Arial"},
        {"a negative colour index", "\\cf-1 x}", "colour -1", "Arial"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const RtfDocument document = parseRtf(tables + row.body);
        EXPECT_EQ(document.plainText(), "x");
        EXPECT_TRUE(hasProblemContaining(document, row.problem));
        const RtfTextFormat format = formatOf(document, "x");
        // A bad font number clears the face to an empty name and does not keep the one in use
        // before. The colour cases still show Arial, font 0, although the document names no
        // default font.
        EXPECT_EQ(format.fontName, row.fontName);
        EXPECT_FALSE(format.color.has_value());
    }
    // Without a colour table even index 1 is out of range.
    const RtfDocument noTable = parseRtf("{\\rtf1 \\cf1 x}");
    EXPECT_TRUE(hasProblemContaining(noTable, "colour 1"));
}

TEST(RtfProblems, HostileDocumentsDoNotBreakTheReader)
{
    // The document's own group counts as the first level, so 255 more reach the limit of 256 and
    // are read, while 300 go past it. The closing braces of the skipped groups are still matched,
    // which is how the "b" after them lands back in the outer text. The number of 5000 nines gives
    // one replacement character, and its "?" is still taken as the fallback. A fallback count
    // beyond the rest of the group just uses up the text and is no problem.
    const struct {
        const char* name;
        std::string source;
        std::string text;
        const char* problem; // nullptr: none expected
    } cases[] = {
        {"groups deeper than the limit are skipped",
         "{\\rtf1 a" + repeated("{", 300) + "deep" + repeated("}", 300) + "b}", "ab",
         "deeper than 256"},
        {"a hundred thousand open groups", "{\\rtf1 a" + repeated("{", 100000) + "x", "a",
         "deeper than 256"},
        {"a group just inside the limit is read",
         "{\\rtf1 " + repeated("{", 255) + "deep" + repeated("}", 255) + "}", "deep", nullptr},
        {"a huge \\bin passes over the rest without reading past it",
         "{\\rtf1 a\\bin999999999999 xyz}", "a", "\\bin"},
        {"\\bin with a negative count skips nothing", "{\\rtf1 a\\bin-5 b}", "ab", nullptr},
        {"a missing closing brace keeps the text", "{\\rtf1 {\\b a}b", "ab", "closing brace"},
        {"a \\' without hexadecimal digits", "{\\rtf1 a\\'zzb}", "azzb", "\\'"},
        {"a \\' at the very end", "{\\rtf1 a\\'", "a", "\\'"},
        {"a backslash at the very end", "{\\rtf1 a\\", "a", "backslash"},
        {"a control word with an endless number", "{\\rtf1 a\\u" + repeated("9", 5000) + " ?b}",
         "a\xEF\xBF\xBD"
         "b",
         "16-bit"},
        {"a very long control word", "{\\rtf1 a\\" + repeated("x", 5000) + " b}", "ab", nullptr},
        {"closing braces beyond the document's group", "{\\rtf1 a}}}}b", "a", nullptr},
        {"a \\uc larger than the rest of the document", "{\\rtf1\\uc999999 \\u233 abc}", "\xC3\xA9",
         nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const RtfDocument document = parseRtf(row.source);
        EXPECT_EQ(document.plainText(), row.text);
        if (row.problem == nullptr)
            EXPECT_TRUE(document.problems.empty()) << document.problems.front();
        else
            EXPECT_TRUE(hasProblemContaining(document, row.problem));
        // The limit holds for documents with few problems as well as for those made to produce
        // many.
        EXPECT_LE(document.problems.size(), RtfMaxProblems);
    }
}

TEST(RtfProblems, ManyProblemsAreCapped)
{
    // There is no colour table, so each of the 1000 \cf9 controls is a problem, far more than the
    // list may hold. Once it is full, reading goes on, and no "x" is lost. The space after \cf9
    // only ends the control word and so is missing from the text.
    const RtfDocument document = parseRtf("{\\rtf1 " + repeated("\\cf9 x", 1000) + "}");
    EXPECT_EQ(document.problems.size(), RtfMaxProblems);
    EXPECT_EQ(document.plainText(), repeated("x", 1000));
}

TEST(RtfTables, RowsCellsAndTheirDefinitionsAreRead)
{
    // Two rows of three cells; the second cell of the first row holds two paragraphs.
    const RtfDocument document = parseRtf(
        "{\\rtf1 before\\par"
        "\\trowd\\trgaph108\\trleft-108\\clbrdrb\\brdrs\\cellx1080\\cellx3600\\cellx5040"
        "\\pard\\intbl OJ\\cell Frozen concentrated\\par orange juice\\cell NYCE\\cell\\row"
        "\\trowd\\cellx1080\\cellx3600\\cellx5040"
        "\\pard\\intbl CC\\cell Cocoa\\cell CSCE\\cell\\row"
        "\\pard after}");
    EXPECT_TRUE(document.problems.empty()) << document.problems.front();
    ASSERT_EQ(document.tableRows.size(), 2u);
    // In order these are the right edges of the cells, the left edge of the row from \trleft, the
    // gap from \trgaph, and whether the row has a border.
    EXPECT_EQ(document.tableRows[0], (RtfTableRow{{1080, 3600, 5040}, -108, 108, true}));
    EXPECT_EQ(document.tableRows[1], (RtfTableRow{{1080, 3600, 5040}, 0, 0, false}));

    struct Expected {
        const char* text;
        int row;
        int cell;
    };
    // Row -1 marks a paragraph outside any table, and its cell is then 0. The \par inside the
    // second cell gives two entries with the same row and cell, 0 and 1.
    const Expected expected[] = {
        {"before", -1, 0},      {"OJ", 0, 0},   {"Frozen concentrated", 0, 1},
        {"orange juice", 0, 1}, {"NYCE", 0, 2}, {"CC", 1, 0},
        {"Cocoa", 1, 1},        {"CSCE", 1, 2}, {"after", -1, 0}};
    // The lengths must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(document.paragraphs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        const RtfParagraph& paragraph = document.paragraphs[i];
        ASSERT_EQ(paragraph.runs.size(), 1u);
        EXPECT_EQ(paragraph.runs[0].text, expected[i].text);
        EXPECT_EQ(paragraph.tableRow, expected[i].row);
        EXPECT_EQ(paragraph.tableCell, expected[i].cell);
    }
    // Cells are joined by tabs and the paragraphs within a cell by a line end, so the first row
    // takes up two lines here.
    EXPECT_EQ(document.plainText(),
              "before\nOJ\tFrozen concentrated\norange juice\tNYCE\nCC\tCocoa\tCSCE\nafter");
}

TEST(RtfTables, ARowWithoutItsEndIsShownAsParagraphs)
{
    // A row becomes valid with its \row. When that is missing, the paragraphs already read as
    // cells have to be taken out of the table again, or they would point to an entry that
    // tableRows does not have. The text then shows a line end, not a tab, between "a" and "b".
    const RtfDocument document = parseRtf("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell b}");
    EXPECT_TRUE(hasProblemContaining(document, "\\row"));
    EXPECT_TRUE(document.tableRows.empty());
    for (const RtfParagraph& paragraph : document.paragraphs)
        EXPECT_EQ(paragraph.tableRow, -1);
    EXPECT_EQ(document.plainText(), "a\nb");
}

TEST(RtfFiles, AFileThatIsNotRtfIsAnInvalidFormat)
{
    // parseRtf reports foreign text through isRtf, while readRtfFile below turns the same finding
    // into a RuntimeError. White space ahead of the opening brace is allowed.
    EXPECT_FALSE(parseRtf("Hello, world").isRtf);
    EXPECT_FALSE(parseRtf("").isRtf);
    EXPECT_TRUE(parseRtf("\r\n {\\rtf1 x}").isRtf);

    TempDir folder;
    const std::string text = folder.write("Plain.rtf", "Just text, no RTF.");
    try {
        readRtfFile(text);
        // FAIL leaves the test at once. It is not a RuntimeError, so the handler below can't
        // mistake it for the expected failure.
        FAIL() << "a plain text file was read";
    } catch (const RuntimeError& failure) {
        EXPECT_STREQ(failure.what(), "Invalid file format");
    }
    try {
        readRtfFile((folder.path() / "Missing.rtf").string());
        FAIL() << "a missing file was read";
    } catch (const RuntimeError& failure) {
        // The message gives the name of the file without its folder, although the full path was
        // passed in.
        EXPECT_STREQ(failure.what(), "File not found: Missing.rtf");
    }
    const std::string good = folder.write("Good.rtf", "{\\rtf1 fine}");
    EXPECT_EQ(readRtfFile(good).plainText(), "fine");
}

TEST(RtfFiles, ADocumentOverTheSizeBoundIsRefusedBeforeItIsRead)
{
    TempDir folder;
    struct Case {
        const char* name;
        std::uintmax_t bytes;
        bool refused;
    };
    // The bound itself is still allowed, so the first two rows lie one byte apart on either side
    // of it.
    const Case cases[] = {
        {"a table document of exactly the bound is read whole", RtfMaxDocumentBytes, false},
        {"one byte more is refused", RtfMaxDocumentBytes + 1, true},
        // Sparse: refusing it must not mean reading a gigabyte first.
        {"a document of a gigabyte is refused", std::uintmax_t{1} << 30, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder.path() / "Big.rtf";
        // Each case starts without the file of the one before. In the first case there is nothing
        // to remove, and that is not an error.
        std::filesystem::remove(path);
        // Near the bound a complete table document of the exact length is built in memory. Far
        // above it, only an opening is written and the file is then extended, which gives the
        // length without the content. Such a file is no complete document, which does not matter
        // because it has to be refused on its size.
        if (row.bytes <= 2 * RtfMaxDocumentBytes) {
            folder.write("Big.rtf", tableDocument(row.bytes).rtf);
        } else {
            folder.write("Big.rtf", "{\\rtf1 ");
            std::filesystem::resize_file(path, row.bytes);
        }
        // The cases depend on single bytes, so the length on disk is confirmed before the reader
        // is tried.
        ASSERT_EQ(std::filesystem::file_size(path), row.bytes);
        // Both outcomes are checked: a document that is returned must not have been marked as
        // refused, and an exception is right only for one that was, with the size message and no
        // other.
        try {
            const RtfDocument document = readRtfFile(path.string());
            ASSERT_FALSE(row.refused) << "the document was read";
            // Building the document again for the same length gives the number of rows and the
            // last symbol to expect.
            const TableDocument expected = tableDocument(row.bytes);
            EXPECT_EQ(document.tableRows.size(), static_cast<std::size_t>(expected.rows));
            // Finding the last symbol, with the tab that leads to the next cell, shows that the
            // text was read to its end and not cut at the bound.
            EXPECT_NE(document.plainText().find(expected.lastSymbol + "\tCommodity number"),
                      std::string::npos);
        } catch (const RuntimeError& failure) {
            EXPECT_TRUE(row.refused) << failure.what();
            EXPECT_STREQ(failure.what(), RtfTooLargeMessage);
        }
    }
    // The message spells the limit out in two ways, 4 MB and 4 x 1024 x 1024 = 4194304 bytes, so a
    // change of the bound has to be carried over into this text.
    EXPECT_STREQ(RtfTooLargeMessage, "The document is too large to show: the help viewer takes "
                                     "documents of at most 4 MB (4194304 bytes).");
}

TEST(RtfFiles, TheModelOfATableGrowsAsItsRows)
{
    // Three cell paragraphs and one row definition per row, a heading and the paragraph after,
    // at every length: nothing is kept per row that grows with the rows before it.
    for (const std::size_t bytes : {std::size_t{64} << 10, std::size_t{1} << 20}) {
        SCOPED_TRACE(bytes);
        const TableDocument source = tableDocument(bytes);
        const RtfDocument document = parseRtf(source.rtf);
        EXPECT_TRUE(document.problems.empty());
        const auto rows = static_cast<std::size_t>(source.rows);
        EXPECT_EQ(document.tableRows.size(), rows);
        // Three paragraphs for each row, plus the heading and the closing paragraph.
        EXPECT_EQ(document.paragraphs.size(), 3 * rows + 2);
        std::size_t runs = 0;
        for (const RtfParagraph& paragraph : document.paragraphs)
            runs += paragraph.runs.size();
        // The same total as for the paragraphs: the text of a cell is not broken into several
        // runs.
        EXPECT_EQ(runs, 3 * rows + 2);
        EXPECT_EQ(document.paragraphs.back().tableRow, -1);
        // The last paragraph stands outside the table, so the one before it must belong to the
        // last row, whose index is one less than the count.
        EXPECT_EQ(document.paragraphs[document.paragraphs.size() - 2].tableRow, source.rows - 1);
    }
}

TEST(RtfFiles, EveryShippedHelpDocumentReadsWithoutProblems)
{
    for (const char* name : {ReadMeDocument, QuickStartDocument, IndexDocument,
                             CommoditySymbolsDocument, ConvertCustomDocument, UserManualDocument}) {
        SCOPED_TRACE(name);
        const RtfDocument document = readRtfFile(std::string(ONDARA_SHIPPED_DATA) + "/" + name);
        EXPECT_TRUE(document.problems.empty()) << document.problems.front();
        // A lower limit on the text catches a document that reads without problems but is mostly
        // skipped.
        EXPECT_GT(document.plainText().size(), 500u);
        // Every document opens with a heading: bold and larger than the body text.
        ASSERT_FALSE(document.paragraphs.empty());
        ASSERT_FALSE(document.paragraphs[0].runs.empty());
        const RtfTextFormat heading = document.paragraphs[0].runs[0].format;
        EXPECT_TRUE(heading.bold);
        // The default size is 12 points, so a heading whose \fs was lost would fail here.
        EXPECT_GT(heading.pointSize, 12);
        EXPECT_FALSE(heading.fontName.empty());
        // Nothing of a skipped table or control word leaks into the text.
        const std::string text = document.plainText();
        EXPECT_EQ(text.find('\\'), std::string::npos);
        EXPECT_EQ(text.find('{'), std::string::npos);
        // The semicolon ends an entry in a font table, so this finds leaked table text without
        // objecting to the word Arial in a sentence.
        EXPECT_EQ(text.find("Arial;"), std::string::npos);
        // Every table is made of table rows: tabs outside a table only follow the bullet or
        // number of a hanging indent, or stand in a Courier New example of a source line.
        for (const RtfParagraph& paragraph : document.paragraphs) {
            // Paragraphs in a table row, and those with a hanging indent, are passed over because
            // tabs are allowed there.
            if (paragraph.tableRow >= 0 || paragraph.format.firstLineIndent < 0)
                continue;
            for (const RtfRun& run : paragraph.runs) {
                // The font is checked run by run, since a paragraph may hold an example in Courier
                // New next to ordinary text.
                if (run.format.fontName != "Courier New") {
                    EXPECT_EQ(run.text.find('\t'), std::string::npos) << run.text;
                }
            }
        }
    }
}

TEST(RtfFiles, TheSymbolsTableKeepsEveryExchangeInItsColumn)
{
    const RtfDocument document =
        readRtfFile(std::string(ONDARA_SHIPPED_DATA) + "/" + CommoditySymbolsDocument);
    // This compares the whole text of a run and takes the first match, so a cell split into
    // several runs would not be found. The result is the row and the cell, or -1 for both after a
    // recorded failure.
    const auto cellOf = [&document](const std::string& text) {
        for (const RtfParagraph& paragraph : document.paragraphs)
            for (const RtfRun& run : paragraph.runs)
                if (run.text == text)
                    return std::pair(paragraph.tableRow, paragraph.tableCell);
        ADD_FAILURE() << "no cell holds " << text;
        return std::pair(-1, -1);
    };
    const auto [row, cell] = cellOf("Frozen concentrated orange juice");
    EXPECT_EQ(cell, 1);
    // The row serves as an index further down, and -1 converted to an unsigned type would be far
    // out of range, so the test has to stop here.
    ASSERT_GE(row, 0);
    // The exchange is the third cell of the same row; the row's third cell ends where the
    // heading's does.
    bool found = false;
    // The loop runs on after a match, so if the cell held several paragraphs the last would
    // decide. The check for runs comes first because runs[0] needs one to exist.
    for (const RtfParagraph& paragraph : document.paragraphs)
        if (paragraph.tableRow == row && paragraph.tableCell == 2)
            found = !paragraph.runs.empty() && paragraph.runs[0].text == "NYBOT";
    EXPECT_TRUE(found);
    const auto [headingRow, headingCell] = cellOf("Exchange");
    EXPECT_EQ(headingCell, 2);
    // The edges of the two rows are compared as whole lists, so a row with a missing cell fails as
    // well as one with a shifted column.
    EXPECT_EQ(document.tableRows[static_cast<std::size_t>(row)].cellRightEdges,
              document.tableRows[static_cast<std::size_t>(headingRow)].cellRightEdges);
}

TEST(HelpCommands, TheUserManualNoticeAndTheDocumentPath)
{
    ProgramState state;
    // The folder has no slash at its end; the expected paths below show that one is put between
    // the folder and the file name.
    state.AppPath = "/opt/ondara";
    // The notice names the manual where the help documents are, and the program to print it.
    EXPECT_EQ(userManualMessage(state),
              "The trader is encouraged to print the User Manual using \r\n"
              "LibreOffice Writer. The document can be found at\r\n"
              "the following location:\r\n\r\n"
              "   /opt/ondara/ONX-UserManual.rtf\r\n");
    EXPECT_EQ(state.HelpFileName, "") << "the notice opens no document";
    state.HelpFileName = "ONX-Index.rtf";
    EXPECT_EQ(helpDocumentPath(state), "/opt/ondara/ONX-Index.rtf");
    // The path follows the reason directly in square brackets, with no space between them.
    EXPECT_EQ(helpLoadFailureMessage("File not found: ONX-Index.rtf", helpDocumentPath(state)),
              "File not found: ONX-Index.rtf[/opt/ondara/ONX-Index.rtf]");
    // The build puts the manual beside the program, where the notice says it is.
    state.AppPath = ONDARA_PROGRAM_FOLDER;
    EXPECT_TRUE(std::filesystem::exists(userManualPath(state))) << userManualPath(state);
}
