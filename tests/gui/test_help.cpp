// The help viewer: its design, the document it shows with its formats, the message for a missing
// document, reloading at every resize, and File Print with and without a selection.
// With ONDARA_HELP_SCREENSHOT set to a file name, a shipped document is also saved as a picture.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextTable>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "QtTestSupport.h"
#include "help/basHelp.h"
#include "help/frmHelp.h"
#include "platform/qt/Printer.h"
#include "platform/qt/RtfReader.h"
#include "platform/qt/Twips.h"
#include "support/ScriptedDialogs.h"
#include "support/TableDocument.h"
#include "support/TempDir.h"

namespace {
// Sizes count half points, so \fs32 is 16 pt, \fs22 is 11 pt and \fs20 is 10 pt. The colour table
// opens with an empty entry, which makes \cf2 the red one and not the black one. The last
// paragraph holds two lines split by \line, with a tab stop at 1440 twips. The print tests reuse
// this text, so a change of wording here also moves their selections and expected strings.
const char* const SampleDocument =
    "{\\rtf1\\ansi\\ansicpg1252\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
    "Roman;}{\\f2\\fmodern Courier "
    "New;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
    "\\pard\\qc\\f0\\fs32\\b Corn Help\\par"
    "\\pard\\plain\\f1\\fs22 Body text with {\\i italic}, {\\ul underlined} and "
    "{\\cf2 red} words.\\par"
    "\\pard\\plain\\tx1440\\f2\\fs20 C\\tab CBOT\\line W\\tab CBOT\\par}";

// Looks the box up by object name, so the tests need no access to the viewer's members. The result
// is null when no such child exists; the first test asserts that it is there, and the later ones
// dereference it without asking again.
QTextEdit* textBox(const QWidget& viewer)
{
    return viewer.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
}

// The character format of the first fragment whose text contains `text`.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text)
{
    // A fragment is a run of characters with one format, so a text that crosses a change of format
    // is not found. Search for words inside one run, such as "italic" without the comma after it.
    // The first match in document order wins, as for "CBOT", which the sample holds twice.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    // A non-fatal failure: the caller goes on with an empty format, so its own expectations on
    // that format may fail as well.
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

// Two hundred short paragraphs make the text taller than the window, which gives the scroll bar a
// range to move in. The word at the start of each line tells which version of a rewritten file is
// on show.
std::string longDocument(const char* word)
{
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 200; ++i)
        rtf += std::string(word) + " line " + std::to_string(i) + "\\par ";
    return rtf + "}";
}

// Gives each test a fresh temporary folder as the program's folder, its own program state and
// dialogs that record message boxes instead of waiting for a user. Viewers are built on *state and
// are local to the test bodies, so they are destroyed before the state they refer to.
class HelpViewerTest : public ::testing::Test {
protected:
    // The path carries no trailing slash; the messages expected further down join it to the file
    // name with "/".
    HelpViewerTest() { state->AppPath = folder.path().string(); }

    // A viewer of `name`, shown and activated.
    std::unique_ptr<frmHelp> showViewer(const std::string& name)
    {
        // The name has to be in the state before the window is shown, since showing and activating
        // it is what loads the document. Once the pending events have run, the box is filled or
        // the message about the file is recorded. The window is not run modally here, so the test
        // keeps control.
        state->HelpFileName = name;
        auto viewer = std::make_unique<frmHelp>(*state);
        viewer->show();
        QApplication::processEvents();
        return viewer;
    }

    // Records the message boxes and file dialogs in the order they appear. Tests that expect no
    // message check that the list is empty, and those that expect one check its size before they
    // read the first entry.
    ScriptedDialogs dialogs;
    TempDir folder;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};
} // namespace

// The viewer is built but not shown, so no document is needed and HelpFileName can stay unset.
TEST_F(HelpViewerTest, HasTheDesignedCaptionAndMenu)
{
    frmHelp viewer(*state);
    EXPECT_EQ(viewer.objectName(), "frmHelp");
    EXPECT_EQ(viewer.windowTitle().toStdString(), "ONX Help");
    ASSERT_NE(textBox(viewer), nullptr);

    const struct {
        const char* name;
        const char* caption;
    } entries[] = {{"mnuFile", "&File"}, {"mnuFilePrint", "&Print"}, {"mnuFileExit", "E&xit"}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        // A menu's own action carries the same name as the menu, so "mnuFile" is found here as a
        // QAction and further down as a QMenu. findChild matches the type as well as the name.
        const auto* action = viewer.findChild<QAction*>(entry.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), entry.caption);
        // The letter after the ampersand is an access key, which is not a shortcut of the action;
        // a shortcut such as Ctrl+P would make this fail.
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    const auto* file = viewer.findChild<QMenu*>("mnuFile");
    ASSERT_NE(file, nullptr);
    // Fatal on purpose: the lines below index the list, and the separator is expected at position
    // 1, between Print and Exit.
    ASSERT_EQ(file->actions().size(), 3);
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    EXPECT_EQ(file->actions()[1]->objectName(), "mnuSep");
}

TEST_F(HelpViewerTest, ShowsTheDocumentWithItsFormats)
{
    folder.write("Corn.rtf", SampleDocument);
    const auto viewer = showViewer("Corn.rtf");
    EXPECT_TRUE(dialogs.boxes().empty());
    const QTextDocument& document = *textBox(*viewer)->document();
    // toPlainText() writes both a paragraph end and a \line break as a newline, so the two table
    // lines look like paragraphs here although they share one block. The \par that ends the
    // document adds no empty line.
    EXPECT_EQ(document.toPlainText().toStdString(),
              "Corn Help\nBody text with italic, underlined and red words.\nC\tCBOT\nW\tCBOT");

    const QTextCharFormat heading = formatOf(document, "Corn Help");
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);
    // 32 half points.
    EXPECT_DOUBLE_EQ(heading.fontPointSize(), 16);
    EXPECT_EQ(heading.fontFamilies().toStringList(), QStringList{"Arial"});
    // The mask drops the vertical alignment bits, so that only the horizontal part is compared.
    EXPECT_EQ(document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);

    const QTextCharFormat body = formatOf(document, "Body text");
    EXPECT_EQ(body.fontWeight(), QFont::Normal);
    EXPECT_EQ(body.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_DOUBLE_EQ(body.fontPointSize(), 11);
    // Text without \cf must leave the colour unset rather than set it to black, so that the box
    // paints it in its palette's text colour.
    EXPECT_FALSE(body.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(formatOf(document, "italic").fontItalic());
    EXPECT_TRUE(formatOf(document, "underlined").fontUnderline());
    EXPECT_EQ(formatOf(document, "red").foreground().color(), QColor(255, 0, 0));

    // Blocks count from 0: heading, body, then the paragraph with the tab stop.
    const QTextBlock table = document.findBlockByNumber(2);
    EXPECT_EQ(formatOf(document, "CBOT").fontFamilies().toStringList(), QStringList{"Courier New"});
    ASSERT_EQ(table.blockFormat().tabPositions().size(), 1);
    EXPECT_DOUBLE_EQ(table.blockFormat().tabPositions()[0].position, 96); // 1440 twips
}

TEST(RtfReader, TabStopsCountFromTheParagraphEdgeAsTheFirstLineStartsAtTheIndent)
{
    // A bullet in a hanging indent: its tab reaches the indent, where the wrapped lines start.
    QTextDocument document;
    renderRtf(parseRtf("{\\rtf1 \\li720\\fi-360\\tx2160 \\bullet\\tab item\\tab more"
                       "\\par\\pard\\tx1440\\tx720 a\\tab b\\tab c}"),
              document);
    const QTextBlockFormat hanging = document.findBlockByNumber(0).blockFormat();
    EXPECT_DOUBLE_EQ(hanging.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(hanging.textIndent(), -24);
    // One stop comes from \tx2160; the other is added for the hanging indent, although the source
    // names no stop there.
    ASSERT_EQ(hanging.tabPositions().size(), 2);
    EXPECT_DOUBLE_EQ(hanging.tabPositions()[0].position, 24);  // the indent, 720 twips
    EXPECT_DOUBLE_EQ(hanging.tabPositions()[1].position, 120); // 2160 twips
    // Stops given out of order are put in order.
    const QTextBlockFormat plain = document.findBlockByNumber(1).blockFormat();
    // Two stops and not three: without a hanging indent none is added. 720 twips are 48 pixels and
    // 1440 are 96, at 15 twips to the pixel.
    ASSERT_EQ(plain.tabPositions().size(), 2);
    EXPECT_DOUBLE_EQ(plain.tabPositions()[0].position, 48);
    EXPECT_DOUBLE_EQ(plain.tabPositions()[1].position, 96);
}

TEST(RtfReader, TableRowsBecomeATableWhoseWrappedCellsStayInTheirColumns)
{
    // Two rows of three cells between two ordinary paragraphs. Each row repeats its own \trowd and
    // \cellx definitions, and both have to end up in a single table.
    QTextDocument document;
    renderRtf(
        parseRtf("{\\rtf1 Title\\par"
                 "\\trowd\\trgaph60\\clbrdrb\\cellx1080\\cellx2160\\cellx3600"
                 "\\pard\\intbl OJ\\cell Frozen concentrated orange juice\\cell NYCE\\cell\\row"
                 "\\trowd\\trgaph60\\cellx1080\\cellx2160\\cellx3600"
                 "\\pard\\intbl CC\\cell Cocoa\\cell CSCE\\cell\\row"
                 "\\pard After\\par}"),
        document);
    // Geometry needs a text width to lay out against. The table takes 72 + 72 + 96 = 240 pixels,
    // far less than 600, so a name that wraps does so because of its column and not because of the
    // page.
    document.setTextWidth(600);
    QTextTable* table = nullptr;
    // A cursor in a block outside any table has no current table, so the loop passes over the
    // title and stops at the first cell.
    for (QTextBlock block = document.begin(); block.isValid() && table == nullptr;
         block = block.next())
        table = QTextCursor(block).currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    // Selects from the first to the last position within the cell, which leaves out the cell
    // boundary. These cells hold one paragraph each, so the selected text has no paragraph
    // separators in it.
    const auto cellText = [table](int row, int column) {
        const QTextTableCell cell = table->cellAt(row, column);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    EXPECT_EQ(cellText(0, 1), "Frozen concentrated orange juice");
    EXPECT_EQ(cellText(0, 2), "NYCE");
    EXPECT_EQ(cellText(1, 2), "CSCE");
    // Fixed widths from the cell edges: 72, 72 and 96 pixels (1080, 1080 and 1440 twips).
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    // \cellx gives the right edge of a cell, not its width, so a width is the difference of two
    // edges: 3600 - 2160 = 1440 twips for the third column.
    ASSERT_EQ(widths.size(), 3);
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 72);
    EXPECT_DOUBLE_EQ(widths[2].rawValue(), 96);
    EXPECT_DOUBLE_EQ(table->format().cellPadding(), 2);
    EXPECT_GT(table->format().border(), 0);

    // The long name wraps inside its cell: the exchange stays at the third column's left edge,
    // beside the wrapped name, not pushed into a column of its own.
    const QRectF nameCell = document.documentLayout()->blockBoundingRect(
        table->cellAt(0, 1).firstCursorPosition().block());
    const QRectF exchangeCell = document.documentLayout()->blockBoundingRect(
        table->cellAt(0, 2).firstCursorPosition().block());
    const QRectF nextName = document.documentLayout()->blockBoundingRect(
        table->cellAt(1, 1).firstCursorPosition().block());
    // "Cocoa" fits on one line and serves as the measure. Two lines come to about twice its
    // height, so a factor of 1.5 tells them apart without depending on exact font metrics.
    EXPECT_GT(nameCell.height(), 1.5 * nextName.height()) << "the name wraps";
    // One pixel of slack for borders and rounding.
    EXPECT_GE(exchangeCell.left(), nameCell.right() - 1);
    EXPECT_DOUBLE_EQ(exchangeCell.top(), nameCell.top());
    EXPECT_EQ(document.toPlainText().left(5), "Title");
    EXPECT_TRUE(document.toPlainText().endsWith("After"));
}

TEST_F(HelpViewerTest, AMissingDocumentShowsItsPathAndAnEmptyViewer)
{
    // ShowHelpDocument blocks in exec() until the dialog closes, so the step that inspects and
    // closes the dialog has to be queued before the call.
    ModalDriver driver;
    // Differs from the expected empty text, so the test also fails if the step does not run.
    std::string shownText = "not shown";
    driver.then([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "frmHelp");
        shownText = textBox(*modal)->toPlainText().toStdString();
        // Ends the exec() that the call below is waiting in.
        modal->close();
    });
    ShowHelpDocument(*state, nullptr, IndexDocument, [](QDialog& dialog) { return dialog.exec(); });

    // The requested name is left in the state, where the viewer reads it.
    EXPECT_EQ(state->HelpFileName, "ONX-Index.rtf");
    EXPECT_EQ(shownText, "");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    const RecordedBox& box = dialogs.boxes()[0];
    const std::string path = folder.path().string() + "/ONX-Index.rtf";
    // The message gives the bare file name first and then the full path in brackets, without a
    // space between them.
    EXPECT_EQ(box.text, "File not found: ONX-Index.rtf[" + path + "]");
    EXPECT_TRUE(box.text.ends_with("[" + path + "]"));
    EXPECT_EQ(box.icon, Icon::None);
    EXPECT_EQ(box.title, "ONX") << "a box without a title of its own";
}

TEST_F(HelpViewerTest, AFileThatIsNotRtfIsRefusedWithItsPath)
{
    // The file exists and can be read but does not begin as RTF, so it gets a different message
    // from a missing file, and the viewer still opens with an empty box.
    folder.write("Plain.rtf", "Just text.");
    const auto viewer = showViewer("Plain.rtf");
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "Invalid file format[" + folder.path().string() + "/Plain.rtf]");
    EXPECT_TRUE(textBox(*viewer)->toPlainText().isEmpty());
}

TEST_F(HelpViewerTest, ADocumentOverTheSizeBoundIsRefusedWithItsPath)
{
    // Asks for one byte more than the bound, while the next test asks for exactly the bound and
    // expects the document to show. Together they pin the limit as inclusive. The message states
    // it in both units: 4 x 1024 x 1024 = 4194304 bytes.
    folder.write("Huge.rtf", tableDocument(RtfMaxDocumentBytes + 1).rtf);
    const auto viewer = showViewer("Huge.rtf");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    const RecordedBox& box = dialogs.boxes()[0];
    EXPECT_EQ(box.text, "The document is too large to show: the help viewer takes documents of "
                        "at most 4 MB (4194304 bytes).[" +
                            folder.path().string() + "/Huge.rtf]");
    EXPECT_EQ(box.icon, Icon::None);
    EXPECT_EQ(box.title, "ONX") << "a box without a title of its own";
    EXPECT_TRUE(textBox(*viewer)->toPlainText().isEmpty());
}

TEST_F(HelpViewerTest, ATableDocumentAtTheSizeBoundShowsToItsLastRow)
{
    // The generated source also reports its number of rows and its last symbol, so the expected
    // last line can be worked out without parsing the file again.
    const TableDocument source = tableDocument(RtfMaxDocumentBytes);
    folder.write("Symbols.rtf", source.rtf);
    const auto viewer = showViewer("Symbols.rtf");
    EXPECT_TRUE(dialogs.boxes().empty());
    const QTextDocument& document = *textBox(*viewer)->document();
    const QString text = document.toPlainText();
    EXPECT_TRUE(text.startsWith("Symbols\n"));
    EXPECT_TRUE(text.endsWith("After the table"));
    // Its last row, past the rows laid out as tables, is a line of its own.
    const QTextBlock last = document.lastBlock().previous();
    // Rows count from 0, and the exchange repeats every seven rows: row 10 would end in "EX3". The
    // closing paragraph is the last block, which makes the last row the one before it.
    EXPECT_EQ(last.text().toStdString(), source.lastSymbol + "\tCommodity number " +
                                             std::to_string(source.rows - 1) + "\tEX" +
                                             std::to_string((source.rows - 1) % 7));
    // The view starts at the top, with the window's first lines laid out.
    EXPECT_EQ(textBox(*viewer)->textCursor().position(), 0);
    EXPECT_EQ(textBox(*viewer)->verticalScrollBar()->value(), 0);
}

TEST(RtfReader, ALongTableIsLaidOutAsTablesOfBoundedLengthOneBelowTheOther)
{
    // Each table is laid out whole; parts of a bounded number of rows keep the viewer's lazy
    // layout, and so the window, moving through a long one.
    const TableDocument source = tableDocument(64 << 10);
    // Guards the test itself: with no more than two parts' worth of rows, the splitting would
    // hardly be exercised.
    ASSERT_GT(source.rows, 2 * RtfRowsPerTable);
    QTextDocument document;
    renderRtf(parseRtf(source.rtf), document);
    std::vector<QTextTable*> tables;
    // A table yields a block for each cell, so the same pointer comes back many times in a row.
    // Comparing with the last one collected is enough to list each table once, in document order.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextTable* table = QTextCursor(block).currentTable();
        if (table != nullptr && (tables.empty() || tables.back() != table))
            tables.push_back(table);
    }
    // Division rounded up, so that a part-filled last table counts. If the bound were 100, then
    // 250 rows would give (250 + 99) / 100 = 3 tables.
    const int expectedTables = (source.rows + RtfRowsPerTable - 1) / RtfRowsPerTable;
    ASSERT_EQ(static_cast<int>(tables.size()), expectedTables);
    // Runs on across the tables while r starts again in each. Comparing every first cell with the
    // symbol for this number shows that no row is lost, repeated or moved where one table ends and
    // the next begins.
    int row = 0;
    for (QTextTable* table : tables) {
        SCOPED_TRACE(row);
        EXPECT_LE(table->rows(), RtfRowsPerTable);
        EXPECT_EQ(table->columns(), 3);
        EXPECT_EQ(table->format().columnWidthConstraints().size(), 3);
        EXPECT_GT(table->format().border(), 0);
        for (int r = 0; r < table->rows(); ++r, ++row) {
            const QTextTableCell cell = table->cellAt(r, 0);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            ASSERT_EQ(cursor.selectedText().toStdString(), tableDocumentSymbol(row));
        }
    }
    EXPECT_EQ(row, source.rows);
    // The parts follow one another without a line between them.
    document.setTextWidth(600);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Starts at 1 because each table is compared with the one before it: its top has to meet that
    // one's bottom to within a pixel.
    for (std::size_t i = 1; i < tables.size(); ++i)
        EXPECT_NEAR(layout->frameBoundingRect(tables[i]).top(),
                    layout->frameBoundingRect(tables[i - 1]).bottom(), 1.0);
    EXPECT_TRUE(document.toPlainText().endsWith("After the table"));
}

TEST(RtfReader, RowsPastTheTableBoundAreLinesWithTheirCellsAtTabStops)
{
    const TableDocument source = tableDocument(256 << 10);
    // Leaves more than a hundred rows past the bound, so that there are plenty of lines to check
    // after the note.
    ASSERT_GT(source.rows, RtfMaxTableRows + 100);
    QTextDocument document;
    renderRtf(parseRtf(source.rtf), document);
    int tableRows = 0;
    QTextTable* previous = nullptr;
    QTextBlock block = document.begin();
    // Adds up the rows of the distinct tables until the note is reached. If the note is absent,
    // the loop runs off the end and leaves an invalid block, which the assertion after it catches.
    for (; block.isValid() && block.text() != RtfTableRowsNote; block = block.next()) {
        QTextTable* table = QTextCursor(block).currentTable();
        if (table != nullptr && table != previous)
            tableRows += table->rows();
        previous = table;
    }
    EXPECT_EQ(tableRows, RtfMaxTableRows);
    // The note stands between the tables and the first line, once.
    ASSERT_TRUE(block.isValid());
    EXPECT_TRUE(QTextCursor(block).charFormat().fontItalic());
    EXPECT_EQ(document.toPlainText().count(RtfTableRowsNote), 1);
    // The lines carry on with the row after the last one in a table, so the numbering continues
    // from the bound instead of starting at 0.
    int row = RtfMaxTableRows;
    // Begins after the note and stops once the last row has been checked, which leaves block on
    // the paragraph that follows the table; the final check of this test relies on that.
    for (block = block.next(); row < source.rows; block = block.next(), ++row) {
        ASSERT_TRUE(block.isValid());
        ASSERT_EQ(QTextCursor(block).currentTable(), nullptr);
        ASSERT_EQ(block.text().toStdString(), tableDocumentSymbol(row) + "\tCommodity number " +
                                                  std::to_string(row) + "\tEX" +
                                                  std::to_string(row % 7));
    }
    // The line starts half the gap (54 twips) inside the row's edge; cells 2 and 3 half the gap
    // past the edges of cells 1 and 2 (1440 and 5040 twips).
    const QTextBlock line = document.lastBlock().previous();
    const QList<QTextOption::Tab> tabs = line.blockFormat().tabPositions();
    // Three cells need two stops, because the first cell starts at the left margin.
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_DOUBLE_EQ(line.blockFormat().leftMargin(), 54 / 15.0);
    // Stops count from the left margin, which is itself 54 twips in. The second cell's text starts
    // at 1440 + 54 twips from the row's edge, and taking off the margin leaves 1440, or 96 pixels.
    EXPECT_DOUBLE_EQ(tabs[0].position, 1440 / 15.0);
    EXPECT_DOUBLE_EQ(tabs[1].position, 5040 / 15.0);
    EXPECT_EQ(block.text(), "After the table");
}

TEST_F(HelpViewerTest, EveryResizeLaysOutAgainAndReloadsFromTheTop)
{
    // The first version of the file; the same name is written again below with another word, so
    // the start of the text shows which version was read.
    folder.write("Long.rtf", longDocument("first"));
    const auto viewer = showViewer("Long.rtf");
    QTextEdit* box = textBox(*viewer);
    ASSERT_TRUE(box->toPlainText().startsWith("first line 0"));

    // Scroll down, select some text and change the file: a resize shows the new file's top.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    // Without this check the later test for value 0 would also pass on a box that could not scroll
    // at all.
    ASSERT_GT(box->verticalScrollBar()->value(), 0);
    QTextCursor selection(box->document());
    selection.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    box->setTextCursor(selection);
    folder.write("Long.rtf", longDocument("second"));

    // Both sides grow, and the resize is handled by the time processEvents() returns, so the
    // layout and the reload can be checked directly.
    viewer->resize(viewer->width() + 120, viewer->height() + 90);
    QApplication::processEvents();
    EXPECT_TRUE(box->toPlainText().startsWith("second line 0"));
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(box->textCursor().hasSelection());

    // Top 0, left 50, the outer width less 200 and nine tenths of the outer height, in twips.
    const QSize outer = viewer->frameGeometry().size();
    // The width is the difference of two converted edges, the left at 50 and the right at 50 +
    // outer width - 200 twips. For an outer width of 9000 the edges are 50 and 8850. Converting
    // the width of 8800 by itself could come out a pixel different.
    const QRect expected(
        twipsToPixelsX(box, 50), 0,
        twipsToPixelsX(box, 50 + pixelsToTwipsX(viewer.get(), outer.width()) - 200) -
            twipsToPixelsX(box, 50),
        twipsToPixelsY(box, 0.9 * pixelsToTwipsY(viewer.get(), outer.height())));
    EXPECT_EQ(box->geometry(), expected);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(HelpViewerTest, PrintsAnEmptyLineThenTheSelectionOrTheWholeDocument)
{
    folder.write("Corn.rtf", SampleDocument);
    const auto viewer = showViewer("Corn.rtf");
    QTextEdit* box = textBox(*viewer);

    // The argument asks for the selection, but nothing is selected yet, so the whole document
    // comes back. The result is a separate document owned by the caller, with an empty first line
    // that the box itself does not have.
    const std::unique_ptr<QTextDocument> whole = viewer->printableDocument(true);
    EXPECT_EQ(whole->toPlainText(), "\n" + box->document()->toPlainText());

    QTextCursor selection(box->document());
    // An index into the plain text serves as a cursor position here, because each paragraph end
    // counts as one character in both. "Corn Help" and its newline take 10, so "Body" starts at
    // 10.
    selection.setPosition(static_cast<int>(box->document()->toPlainText().indexOf("Body")));
    // Each move takes a word with the space after it: "Body ", "text ", "with ". That is why the
    // expected text ends in a space.
    selection.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor, 3);
    box->setTextCursor(selection);
    const std::unique_ptr<QTextDocument> part = viewer->printableDocument(true);
    EXPECT_EQ(part->toPlainText().toStdString(), "\nBody text with ");
    // The selection keeps its formats on paper.
    EXPECT_EQ(formatOf(*part, "Body").fontFamilies().toStringList(),
              QStringList{"Times New Roman"});
    // The selection is still set at this point, so this shows that false ignores it.
    EXPECT_EQ(viewer->printableDocument(false)->toPlainText(), whole->toPlainText());
}

TEST_F(HelpViewerTest, FilePrintOffersTheSelectionAndPrintsWhatTheDialogChose)
{
    folder.write("Corn.rtf", SampleDocument);
    const auto viewer = showViewer("Corn.rtf");
    QTextEdit* box = textBox(*viewer);
    // The cases share one output file, which is removed before each of them; its size afterwards
    // then tells whether that case printed.
    const std::string pdf = (folder.path() / "help.pdf").string();
    PdfPrinter printer(pdf);

    const struct {
        const char* name;
        bool select;
        bool accept;
        bool printed;
    } cases[] = {
        {"without a selection the dialog offers all pages; cancelling prints nothing", false, false,
         false},
        {"with a selection the dialog is preset to it; cancelling prints nothing", true, false,
         false},
        {"with a selection, accepting prints", true, true, true},
        {"without a selection, accepting prints the whole document", false, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Removing a file that does not exist is no error, which covers the first case and those
        // that follow a cancelled one.
        std::filesystem::remove(pdf);
        // A new cursor has no selection, so setting it also clears whatever the previous case
        // selected.
        QTextCursor cursor(box->document());
        if (row.select)
            cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);

        int shown = 0;
        // Stands in for showing the dialog: it receives the prepared dialog, checks its settings,
        // and its result plays the part of the user's Print or Cancel. It is set again for each
        // case because it refers to that case's own variables.
        viewer->setPrintDialogRunner([&](QDialog& dialog) {
            ++shown;
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            // An ASSERT would not compile here, since it returns without a value and this lambda
            // returns bool; hence the expectation followed by a plain return.
            EXPECT_NE(print, nullptr);
            if (print == nullptr)
                return false;
            EXPECT_EQ(print->objectName(), "CommonDialog1");
            EXPECT_FALSE(print->testOption(QAbstractPrintDialog::PrintPageRange));
            // Files are chosen in Print Setup, and asked for as every printout asks.
            EXPECT_FALSE(print->testOption(QAbstractPrintDialog::PrintToFile));
            // The choice of printing the selection is offered just when there is one, and is then
            // the preset range.
            EXPECT_EQ(print->testOption(QAbstractPrintDialog::PrintSelection), row.select);
            EXPECT_EQ(print->printRange(), row.select ? QAbstractPrintDialog::Selection
                                                      : QAbstractPrintDialog::AllPages);
            return row.accept;
        });
        viewer->findChild<QAction*>("mnuFilePrint")->trigger();
        EXPECT_EQ(shown, 1);
        // QFileInfo reports size 0 for a file that does not exist, so one comparison covers both
        // "not written" and "empty".
        EXPECT_EQ(QFileInfo(QString::fromStdString(pdf)).size() > 0, row.printed);
        // The range chosen for the help printout does not stay with the program's printer.
        EXPECT_EQ(programPrinter().printRange(), QPrinter::AllPages);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(HelpViewerTest, PrintingToFilesAsksForTheFileAsEveryPrintoutDoes)
{
    folder.write("Corn.rtf", SampleDocument);
    // The slash matters, because the proposed file name is expected as DataPath and "Corn.pdf"
    // simply joined.
    state->DataPath = folder.withSlash();
    const auto viewer = showViewer("Corn.rtf");
    QTextEdit* box = textBox(*viewer);
    // Print Setup: printouts go to PDF files.
    ASSERT_NO_FATAL_FAILURE(choosePdfPrinter());
    int printDialogs = 0;
    // Counts its calls and declines. With output going to files, the Save-file dialog replaces the
    // print dialog, so the count has to stay at 0.
    viewer->setPrintDialogRunner([&](QDialog&) {
        ++printDialogs;
        return false;
    });

    const struct {
        const char* name;
        bool select;
        const char* answer; // the file chosen, "" for Cancel
        const char* printed;
        const char* left; // a text of the document that is not printed, or ""
    } cases[] = {
        {"without a selection the whole document goes into the file chosen", false, "whole.pdf",
         "CBOT", ""},
        {"with a selection only the selection does", true, "part.pdf", "Corn", "CBOT"},
        {"a cancelled dialog prints nothing and says nothing", false, "", "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Drops the previous case's record, so that boxes() holds just the dialog of this case.
        dialogs.clear();
        QTextCursor cursor(box->document());
        if (row.select)
            cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        // An empty path is the scripted answer for Cancel. It has to be queued before the action
        // is triggered, because the dialog is answered while the action runs.
        const std::string chosen = *row.answer ? (folder.path() / row.answer).string() : "";
        dialogs.queueSaveFile(chosen);

        viewer->findChild<QAction*>("mnuFilePrint")->trigger();
        ASSERT_EQ(dialogs.boxes().size(), 1U) << "one Save-file dialog and no message";
        const RecordedBox& asked = dialogs.boxes()[0];
        EXPECT_TRUE(asked.isSaveFile);
        EXPECT_EQ(asked.title, "Print to File");
        EXPECT_EQ(asked.initialFolder, state->DataPath);
        // The proposal takes the document's name with its extension changed from .rtf to .pdf.
        EXPECT_EQ(asked.proposed, state->DataPath + "Corn.pdf");
        EXPECT_EQ(printDialogs, 0) << "no second print dialog";
        // The file chosen serves this printout only.
        EXPECT_TRUE(programPrinter().outputFileName().isEmpty());
        if (chosen.empty())
            continue;
        ASSERT_GT(QFileInfo(QString::fromStdString(chosen)).size(), 0);
        // The text of the PDF is checked where the pdftotext tool is installed. Elsewhere the
        // check above, that the file is not empty, has to do.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            continue;
        QProcess process;
        // The "-" sends the extracted text to standard output, where it is read back.
        process.start(tool, {QString::fromStdString(chosen), QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QString::fromLatin1(row.printed))) << text.toStdString();
        // In the selection case just the first word is printed, so "CBOT" from the last paragraph
        // must be missing.
        if (*row.left) {
            EXPECT_FALSE(text.contains(QString::fromLatin1(row.left))) << text.toStdString();
        }
    }
    // The choice of PDF output belongs to the program's printer and not to this fixture, so it is
    // undone for the tests that run later in the same process.
    forgetPrinterChoice();
}

TEST_F(HelpViewerTest, FileExitClosesTheViewer)
{
    folder.write("Corn.rtf", SampleDocument);
    const auto viewer = showViewer("Corn.rtf");
    // Makes the final check meaningful: a viewer that had not been shown would pass it too.
    // Closing hides the window without deleting it; the unique_ptr still owns it.
    ASSERT_TRUE(viewer->isVisible());
    viewer->findChild<QAction*>("mnuFileExit")->trigger();
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(HelpViewerTest, EveryShippedDocumentShowsWithoutAMessage)
{
    // Replaces the temporary folder set by the fixture, so that the real documents are read.
    state->AppPath = ONDARA_SHIPPED_DATA;
    for (const char* name : {ReadMeDocument, QuickStartDocument, IndexDocument,
                             CommoditySymbolsDocument, ConvertCustomDocument, UserManualDocument}) {
        SCOPED_TRACE(name);
        const auto viewer = showViewer(name);
        const QTextDocument& document = *textBox(*viewer)->document();
        EXPECT_GT(document.blockCount(), 10);
        // The first fragment of the first block: each document is expected to open with a bold
        // heading larger than 12 pt.
        const QTextCharFormat heading = document.begin().begin().fragment().charFormat();
        EXPECT_EQ(heading.fontWeight(), QFont::Bold);
        EXPECT_GT(heading.fontPointSize(), 12);
        // A backslash in the shown text would mean that an RTF control word came through as plain
        // text.
        EXPECT_FALSE(document.toPlainText().contains(QLatin1Char('\\')));
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(HelpViewerTest, ScreenshotOfAShippedDocument)
{
    const QString target = qEnvironmentVariable("ONDARA_HELP_SCREENSHOT");
    // Skipped in an ordinary run, since the test is there to save a picture on request.
    if (target.isEmpty())
        GTEST_SKIP() << "set ONDARA_HELP_SCREENSHOT to a file name to save a picture";
    state->AppPath = ONDARA_SHIPPED_DATA;
    const QString name = qEnvironmentVariable("ONDARA_HELP_DOCUMENT", "ConvertCustom.rtf");
    const auto viewer = showViewer(name.toStdString());
    // One call handles the events pending at that moment, and these may queue more, such as
    // further layout and painting. Repeating it lets the window settle before the picture is
    // taken.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    // ONDARA_HELP_FIND scrolls the view to a text first.
    const QString find = qEnvironmentVariable("ONDARA_HELP_FIND");
    if (!find.isEmpty()) {
        auto* box = viewer->findChild<QTextEdit*>("RichTextBox1");
        ASSERT_NE(box, nullptr);
        // Searching backwards from the end finds the last occurrence, which passes over an earlier
        // mention, for instance in a list of contents. The find also scrolls the view to the
        // match.
        box->moveCursor(QTextCursor::End);
        EXPECT_TRUE(box->find(find, QTextDocument::FindBackward));
        QApplication::processEvents();
    }
    EXPECT_TRUE(viewer->grab().save(target));
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(HelpViewerTest, AnUnchangedDocumentIsShownAgainFromTheTopWithoutReadingItAgain)
{
    // The file is written once and left alone. This is the counterpart of the resize test above,
    // in which the file changes and is read again.
    folder.write("Long.rtf", longDocument("first"));
    const auto viewer = showViewer("Long.rtf");
    QTextEdit* box = textBox(*viewer);
    // A mark that a fresh read of the file would not have.
    QTextCursor(box->document()).insertText("kept ");

    // Both ways of showing the document again: through a resize event, and by a direct call of the
    // activation handler.
    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"a resize", [&] { viewer->resize(viewer->width() + 40, viewer->height() + 30); }},
        {"an activation", [&] { viewer->Form_Activate(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Each step has to start scrolled and with a selection, because the step before it has
        // reset both.
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        QTextCursor selection(box->document());
        selection.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        box->setTextCursor(selection);
        step.step();
        QApplication::processEvents();
        EXPECT_TRUE(box->toPlainText().startsWith("kept first line 0"));
        EXPECT_EQ(box->verticalScrollBar()->value(), 0);
        EXPECT_FALSE(box->textCursor().hasSelection());
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}
