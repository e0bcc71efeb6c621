#pragma once
// The Qt side of the RTF reader: lays the paragraphs and runs of an RtfDocument out in a
// QTextDocument, one text block per paragraph with its alignment, indents, spacing and tab
// stops, and one character format per run.
#include <string>

#include "platform/RtfParser.h"

class QTextDocument;

// A table of more rows is laid out as consecutive tables of at most this many rows, one
// directly below the other. A table is laid out whole, so a viewer that lays out a long
// document part by part (what is in view first) can then stop between the parts.
constexpr int RtfRowsPerTable = 100;
// A document's first this many table rows are laid out as tables, fifteen times the rows of the
// shipped documents' longest table. A table row takes ten times the layout of a line of text,
// and the layout of whatever part is in view holds the window; the rows past these are each
// shown as one line, their cells at tab stops on the cells' edges, after RtfTableRowsNote.
constexpr int RtfMaxTableRows = 1000;
inline constexpr const char* RtfTableRowsNote =
    "The help viewer shows the first 1000 rows of a document's tables as tables; the rows "
    "below are shown as lines, their cells at tab stops.";

// Replaces the content of `document` with `rtf`. Runs without a font of their own take the
// document's default face (Times New Roman, 12 points).
void renderRtf(const RtfDocument& rtf, QTextDocument& document);

// Reads the RTF file at `path` into `document`, replacing what it showed. Throws RuntimeError
// ("File not found: x.rtf", "Invalid file format" ...) and leaves `document` empty then.
void loadRtfFile(const std::string& path, QTextDocument& document);
