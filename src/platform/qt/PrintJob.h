#pragma once
// One printout on the program's printer, with the busy pointer while it runs.
#include <functional>
#include <string>

class Surface;

// Takes the printer of a printout of `documentName` (PrintOutput: when printing to files, the
// file's name is asked for first, proposing `documentName` + ".pdf" in `folder`; a cancelled
// dialog prints nothing and says nothing), shows the busy pointer, starts a PrinterSurface on the
// printer and runs `print` on it; `print` ends the document itself (a job it leaves open is
// finished when it returns). The normal pointer comes back also after a failure, which then
// travels on to the caller's trap: no printer ("No printer is ..."), a printer that cannot be
// started ("Printer error"), or whatever `print` throws. What was printed before a failure
// stays printed.
void runPrintJob(const std::string& documentName, const std::string& folder,
                 const std::function<void(Surface&)>& print);
// The same for a printout without a name of its own ("Ondara.pdf" is proposed).
void runPrintJob(const std::function<void(Surface&)>& print);

// The name of a printout of a file: the file's name without folder and extension, a space and
// what is printed ("Gold chart" for "Gold.Txt" and "chart"); just `what` without a file.
std::string printoutName(const std::string& fileName, const std::string& what);
