#pragma once
// A help document made of one long table (a symbol, a name and an exchange per row, with
// borders), padded with line ends to exactly the size asked for. The reader tests, the viewer
// tests and the viewer's benchmark share it.
#include <cstddef>
#include <string>

struct TableDocument {
    std::string rtf;
    int rows = 0;
    // The text of the last row's first cell.
    std::string lastSymbol;
};

inline std::string tableDocumentSymbol(int row)
{
    return "S" + std::to_string(row);
}

inline TableDocument tableDocument(std::size_t bytes)
{
    TableDocument document;
    document.rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n"
                   "\\pard\\qc\\b\\fs28 Symbols\\b0\\fs24\\par\r\n";
    const std::string tail = "\\pard After the table\\par}";
    for (;;) {
        const int row = document.rows;
        const std::string line =
            "\\trowd\\trgaph108\\clbrdrb\\brdrs\\cellx1440\\cellx5040\\cellx7200\\pard\\intbl " +
            tableDocumentSymbol(row) + "\\cell Commodity number " + std::to_string(row) +
            "\\cell EX" + std::to_string(row % 7) + "\\cell\\row\r\n";
        if (document.rtf.size() + line.size() + tail.size() > bytes)
            break;
        document.rtf += line;
        ++document.rows;
    }
    document.lastSymbol = tableDocumentSymbol(document.rows - 1);
    if (document.rtf.size() + tail.size() < bytes)
        document.rtf.append(bytes - document.rtf.size() - tail.size(), '\n');
    document.rtf += tail;
    return document;
}
