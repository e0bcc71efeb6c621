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
    bool first = true;
    for (const RtfParagraph& paragraph : rtf.paragraphs) {
        const QTextBlockFormat block = blockFormat(paragraph.format);
        const QTextCharFormat mark = charFormat(paragraph.markFormat);
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(mark);
            first = false;
        } else {
            cursor.insertBlock(block, mark);
        }
        for (const RtfRun& run : paragraph.runs)
            cursor.insertText(blockText(run.text), charFormat(run.format));
    }
    cursor.endEditBlock();
    document.setModified(false);
}

void loadRtfFile(const std::string& path, QTextDocument& document)
{
    document.clear();
    renderRtf(readRtfFile(path), document);
}
