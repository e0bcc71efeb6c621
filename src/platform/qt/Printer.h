#pragma once
// The program's printer: the one chosen in File Print Setup (a printer or a PDF file), or the
// system's default printer when none was chosen.
#include <QPrinter>

class QWidget;

// The printer the program prints on; its settings persist for the run of the program.
QPrinter& programPrinter();

// Print Setup: a printer set-up dialog on the program's printer. True when the user chose.
bool choosePrinter(QWidget* parent);

// The program's printer, ready for a printout. Throws RuntimeError with a description that says
// how to choose one when no printer is installed and none was chosen.
QPrinter& printerForOutput();
