#pragma once
// The Qt side of the RTF reader: lays the paragraphs and runs of an RtfDocument out in a
// QTextDocument, one text block per paragraph with its alignment, indents, spacing and tab
// stops, and one character format per run.
#include <string>

#include "platform/RtfParser.h"

class QTextDocument;

// Replaces the content of `document` with `rtf`. Runs without a font of their own take the
// document's default face (Times New Roman, 12 points).
void renderRtf(const RtfDocument& rtf, QTextDocument& document);

// Reads the RTF file at `path` into `document`, replacing what it showed. Throws RuntimeError
// ("File not found: x.rtf", "Invalid file format" ...) and leaves `document` empty then.
void loadRtfFile(const std::string& path, QTextDocument& document);
