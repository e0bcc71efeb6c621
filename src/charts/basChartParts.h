#pragma once
// The small pieces the analysis charts (the cycle scan's and those of the subsystems above the
// charts) and their printouts draw with: a text at a point, the grid's dashed line, words wrapped
// to a width, and the heading of a printout.
#include <string>

#include "platform/Surface.h"

// Prints `text` with its top left corner at (x, y), leaving the current point where it was put.
void printAt(Surface& surface, double x, double y, const std::string& text);

// A line from (x1, y1) to (x2, y2) in dashes of 60 twips with gaps as long, from the first end.
void dashedLine(Surface& surface, double x1, double y1, double x2, double y2);

// Prints the words of `text` from `left` in lines no wider than `width`, from the current line.
void printWrapped(Surface& surface, double left, double width, const std::string& text);

// The top of an analysis printout: two empty lines, `title` in bold 12-point Arial and `subject`
// (the quote file's name, the folder) in bold 10-point, each centred on the page, and an empty
// line. The colour is black.
void printPrintoutHeading(Surface& printer, const std::string& title, const std::string& subject);
