#include "platform/qt/RtfReader.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTextTable>
#include <QTextTableFormat>
#include <algorithm>
#include <vector>

namespace {
// The document is laid out in pixels of a 96 dpi screen, where 15 twips make a pixel; printing
// scales it to the printer.
constexpr double TwipsPerPixel = 15.0;

double pixels(int twips)
{
    return twips / TwipsPerPixel;
}

QFont::StyleHint styleHint(RtfFontFamily family)
{
    switch (family) {
    case RtfFontFamily::Roman:
        return QFont::Serif;
    case RtfFontFamily::Swiss:
        return QFont::SansSerif;
    case RtfFontFamily::Modern:
        return QFont::TypeWriter;
    case RtfFontFamily::Script:
        return QFont::Cursive;
    case RtfFontFamily::Decor:
        return QFont::Decorative;
    case RtfFontFamily::Tech:
    case RtfFontFamily::Default:
        break;
    }
    return QFont::AnyStyle;
}

QTextCharFormat charFormat(const RtfTextFormat& format)
{
    QTextCharFormat result;
    result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(format.italic);
    result.setFontUnderline(format.underline);
    result.setFontPointSize(format.pointSize);
    if (!format.fontName.empty()) {
        result.setFontFamilies(QStringList{QString::fromStdString(format.fontName)});
        result.setFontStyleHint(styleHint(format.fontFamily));
    }
    if (format.color)
        result.setForeground(QColor(format.color->red, format.color->green, format.color->blue));
    return result;
}

QTextBlockFormat blockFormat(const RtfParagraphFormat& format)
{
    QTextBlockFormat result;
    switch (format.alignment) {
    case RtfAlignment::Left:
        result.setAlignment(Qt::AlignLeft);
        break;
    case RtfAlignment::Center:
        result.setAlignment(Qt::AlignHCenter);
        break;
    case RtfAlignment::Right:
        result.setAlignment(Qt::AlignRight);
        break;
    case RtfAlignment::Justify:
        result.setAlignment(Qt::AlignJustify);
        break;
    }
    result.setLeftMargin(pixels(format.leftIndent));
    result.setRightMargin(pixels(format.rightIndent));
    result.setTextIndent(pixels(format.firstLineIndent));
    result.setTopMargin(pixels(format.spaceBefore));
    result.setBottomMargin(pixels(format.spaceAfter));
    // RTF measures tab stops from the paragraph's left edge; Qt from where the line starts.
    // They are taken for the first line, where tabs stand in practice (a hanging indent's
    // bullet or number, the columns of a table row). A hanging indent is a stop of its own.
    std::vector<int> stops = format.tabStops;
    if (format.firstLineIndent < 0)
        stops.push_back(format.leftIndent);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    const int lineStart = format.leftIndent + format.firstLineIndent;
    QList<QTextOption::Tab> tabs;
    for (const int stop : stops)
        if (stop > lineStart)
            tabs.append(QTextOption::Tab(pixels(stop - lineStart), QTextOption::LeftTab));
    if (!tabs.isEmpty())
        result.setTabPositions(tabs);
    return result;
}

// A run's text for a text block: its line breaks become line separators inside the block.
QString blockText(const std::string& text)
{
    QString result = QString::fromStdString(text);
    result.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return result;
}
} // namespace

namespace {
// Writes a paragraph into the block at the cursor (`reuse`: the block is new and empty, so it
// takes the paragraph's formats) or into a new block after it.
void writeParagraph(QTextCursor& cursor, const RtfParagraph& paragraph, bool reuse)
{
    const QTextBlockFormat block = blockFormat(paragraph.format);
    const QTextCharFormat mark = charFormat(paragraph.markFormat);
    if (reuse) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(mark);
    } else {
        cursor.insertBlock(block, mark);
    }
    for (const RtfRun& run : paragraph.runs)
        cursor.insertText(blockText(run.text), charFormat(run.format));
}

// The table format of a run of rows, from its first row: fixed column widths from the cell
// edges, the gap as padding, a thin grid when the row has borders.
QTextTableFormat tableFormat(const RtfTableRow& row, int columns)
{
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(pixels(row.gap / 2));
    format.setBorder(row.borders ? 1 : 0);
    format.setBorderCollapse(true);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(128, 128, 128));
    format.setMargin(0);
    format.setLeftMargin(pixels(std::max(row.left, 0)));
    format.setAlignment(Qt::AlignLeft);
    QList<QTextLength> widths;
    int edge = row.left;
    for (int column = 0; column < columns; ++column) {
        const auto index = static_cast<std::size_t>(column);
        if (index < row.cellRightEdges.size() && row.cellRightEdges[index] > edge) {
            widths.append(
                QTextLength(QTextLength::FixedLength, pixels(row.cellRightEdges[index] - edge)));
            edge = row.cellRightEdges[index];
        } else {
            widths.append(QTextLength(QTextLength::VariableLength, 0));
        }
    }
    format.setColumnWidthConstraints(widths);
    return format;
}

// Lays out the table whose paragraphs begin at `first`: every following paragraph of the same
// or the next row, up to `maxRows` rows. Returns the index after its last paragraph; the cursor
// is then in the empty block after the table.
std::size_t writeTable(const RtfDocument& rtf, std::size_t first, int maxRows, QTextCursor& cursor)
{
    std::size_t end = first;
    int firstRow = rtf.paragraphs[first].tableRow;
    int lastRow = firstRow;
    int columns = 1;
    while (end < rtf.paragraphs.size()) {
        const RtfParagraph& paragraph = rtf.paragraphs[end];
        if (paragraph.tableRow != lastRow && paragraph.tableRow != lastRow + 1)
            break;
        if (paragraph.tableRow - firstRow >= maxRows)
            break;
        lastRow = paragraph.tableRow;
        columns = std::max(columns, paragraph.tableCell + 1);
        ++end;
    }
    for (int row = firstRow; row <= lastRow; ++row)
        columns = std::max(
            columns,
            static_cast<int>(rtf.tableRows[static_cast<std::size_t>(row)].cellRightEdges.size()));

    QTextTable* table =
        cursor.insertTable(lastRow - firstRow + 1, columns,
                           tableFormat(rtf.tableRows[static_cast<std::size_t>(firstRow)], columns));
    std::vector<bool> filled(static_cast<std::size_t>((lastRow - firstRow + 1) * columns), false);
    for (std::size_t i = first; i < end; ++i) {
        const RtfParagraph& paragraph = rtf.paragraphs[i];
        const int row = paragraph.tableRow - firstRow;
        const int column = paragraph.tableCell;
        QTextCursor cell = table->cellAt(row, column).lastCursorPosition();
        const auto slot = static_cast<std::size_t>(row * columns + column);
        writeParagraph(cell, paragraph, !filled[slot]);
        filled[slot] = true;
    }
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    return end;
}

// The row whose paragraphs begin at `first` as one line: the cells' texts one after the other,
// each from a tab stop at its cell's left edge (the paragraphs of one cell on lines of their
// own), in the format of the row's first paragraph. Returns the index after the row.
std::size_t writeRowLine(const RtfDocument& rtf, std::size_t first, QTextCursor& cursor, bool reuse)
{
    const int rowIndex = rtf.paragraphs[first].tableRow;
    const RtfTableRow& row = rtf.tableRows[static_cast<std::size_t>(rowIndex)];
    RtfParagraph line;
    line.format = rtf.paragraphs[first].format;
    line.markFormat = rtf.paragraphs[first].markFormat;
    line.format.leftIndent = std::clamp(row.left + row.gap / 2, 0, RtfMaxMeasure);
    line.format.firstLineIndent = 0;
    line.format.tabStops.clear();
    for (std::size_t edge = 0; edge + 1 < row.cellRightEdges.size(); ++edge)
        line.format.tabStops.push_back(
            std::clamp(row.cellRightEdges[edge] + row.gap / 2, 0, RtfMaxMeasure));
    std::size_t end = first;
    int cell = rtf.paragraphs[first].tableCell;
    for (int column = 0; column < cell; ++column)
        line.runs.push_back(RtfRun{line.markFormat, "\t"});
    for (; end < rtf.paragraphs.size() && rtf.paragraphs[end].tableRow == rowIndex; ++end) {
        const RtfParagraph& paragraph = rtf.paragraphs[end];
        if (end > first) {
            const RtfTextFormat& format =
                paragraph.runs.empty() ? paragraph.markFormat : paragraph.runs.front().format;
            const std::string separator =
                paragraph.tableCell > cell
                    ? std::string(static_cast<std::size_t>(paragraph.tableCell - cell), '\t')
                    : std::string("\n");
            line.runs.push_back(RtfRun{format, separator});
            cell = paragraph.tableCell;
        }
        line.runs.insert(line.runs.end(), paragraph.runs.begin(), paragraph.runs.end());
    }
    writeParagraph(cursor, line, reuse);
    return end;
}
} // namespace

void renderRtf(const RtfDocument& rtf, QTextDocument& document)
{
    document.clear();
    QFont base(QStringLiteral("Times New Roman"));
    base.setStyleHint(QFont::Serif);
    base.setPointSizeF(12);
    document.setDefaultFont(base);
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(pixels(rtf.defaultTabWidth));
    document.setDefaultTextOption(option);

    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // The first paragraph, and the first after a table, go into the empty block that is there.
    bool reuse = true;
    int tableRowsLeft = RtfMaxTableRows;
    bool noted = false;
    std::size_t i = 0;
    while (i < rtf.paragraphs.size()) {
        const RtfParagraph& paragraph = rtf.paragraphs[i];
        if (paragraph.tableRow >= 0 && tableRowsLeft > 0) {
            const std::size_t end =
                writeTable(rtf, i, std::min(tableRowsLeft, RtfRowsPerTable), cursor);
            tableRowsLeft -= rtf.paragraphs[end - 1].tableRow - paragraph.tableRow + 1;
            i = end;
            reuse = true;
            continue;
        }
        if (paragraph.tableRow >= 0) {
            if (!noted) {
                RtfParagraph note;
                note.markFormat = paragraph.markFormat;
                RtfTextFormat italic = paragraph.markFormat;
                italic.italic = true;
                note.runs.push_back(RtfRun{italic, RtfTableRowsNote});
                writeParagraph(cursor, note, reuse);
                reuse = false;
                noted = true;
            }
            i = writeRowLine(rtf, i, cursor, reuse);
            reuse = false;
            continue;
        }
        writeParagraph(cursor, paragraph, reuse);
        reuse = false;
        ++i;
    }
    cursor.endEditBlock();
    document.setModified(false);
}

void loadRtfFile(const std::string& path, QTextDocument& document)
{
    document.clear();
    renderRtf(readRtfFile(path), document);
}
