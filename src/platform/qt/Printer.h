#pragma once
// The program's printer: the one chosen in File Print Setup (a printer or a PDF file), or the
// system's default printer when none was chosen.
//
// Printing to a file asks every time: when the output chosen is a PDF file, or no printer is
// installed at all, each printout first asks for the file's name (PrintOutput), proposing one
// made from what is printed in the data folder; the dialog asks before it replaces a file, and
// the name serves that printout only. With a real printer chosen, printouts go straight to it.
#include <QPrinter>
#include <string>
#include <utility>

class QWidget;

// The printer the program prints on; its settings persist for the run of the program. A PDF file
// name set on it by the program itself (rather than through a dialog) is printed to as it is.
QPrinter& programPrinter();

// Print Setup: a printer set-up dialog on the program's printer, its confirm button "OK". True
// when the user chose. A PDF file chosen there only says that printouts go to files: each one
// asks for its own.
bool choosePrinter(QWidget* parent);

// Forgets what Print Setup chose: the printer is again as when the program started (the system's
// default printer, no file).
void forgetPrinterChoice();

// The program's printer, ready for a printout. Throws RuntimeError with a description that says
// how to choose one when no printer is installed and none was chosen.
QPrinter& printerForOutput();

// The printer of one printout of `documentName` ("Gold chart"): asks for the PDF file's name
// first when printing to files (see above), proposing `documentName` + ".pdf" in `folder`.
// printer() is null when the user cancelled: nothing is printed and nothing is said. Throws as
// printerForOutput when there is no printer to print on. The file name asked for is forgotten
// when the object goes.
class PrintOutput {
public:
    PrintOutput(const std::string& documentName, const std::string& folder);
    ~PrintOutput();
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;

    QPrinter* printer() const { return m_printer; }

private:
    QPrinter* m_printer = nullptr;
    // The printer's output before the file asked for, put back when the printout is done.
    bool m_asked = false;
    std::pair<QPrinter::OutputFormat, QString> m_saved;
};

// True when printouts go to files and so ask for their file's name first (PrintOutput): a PDF
// file was chosen in Print Setup, or no printer is installed and none was chosen. False for a
// printer, and for a PDF file name the program set on the printer itself.
bool printsToFiles();
