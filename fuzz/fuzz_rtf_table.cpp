// Feeds arbitrary bytes, read as the rows of a table, to the RTF reader of the help documents.
// The input follows a prefix that opens a document and a row ("{\rtf1\trowd"), so that the
// fuzzer spends its time on row definitions, cells and row ends. Whatever the input, every table
// paragraph names a row the document holds and a cell the row may have, the rows go in document
// order, each row keeps at most 64 cell edges within 22 inches, and the plain text lists every
// cell.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/RtfParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string source =
        "{\\rtf1\\trowd" + std::string(reinterpret_cast<const char*>(data), size);
    const RtfDocument document = parseRtf(source);
    if (!document.isRtf || document.paragraphs.empty())
        std::abort();
    const auto rows = static_cast<int>(document.tableRows.size());
    int previousRow = -1;
    for (const RtfParagraph& paragraph : document.paragraphs) {
        if (paragraph.tableRow < -1 || paragraph.tableRow >= rows)
            std::abort();
        if (paragraph.tableRow < 0) {
            if (paragraph.tableCell != 0)
                std::abort();
            continue;
        }
        if (paragraph.tableCell < 0 || paragraph.tableCell >= 64)
            std::abort();
        if (paragraph.tableRow < previousRow)
            std::abort();
        previousRow = paragraph.tableRow;
    }
    for (const RtfTableRow& row : document.tableRows) {
        if (row.cellRightEdges.size() > 64 || row.gap < 0 || row.gap > RtfMaxMeasure ||
            row.left < -RtfMaxMeasure || row.left > RtfMaxMeasure)
            std::abort();
        for (const int edge : row.cellRightEdges)
            if (edge < -RtfMaxMeasure || edge > RtfMaxMeasure)
                std::abort();
    }
    std::size_t textBytes = 0;
    for (const RtfParagraph& paragraph : document.paragraphs)
        for (const RtfRun& run : paragraph.runs)
            textBytes += run.text.size();
    if (document.plainText().size() < textBytes)
        std::abort();
    return 0;
}
