#pragma once
// One printout on the program's printer, with the busy pointer while it runs.
#include <functional>

class Surface;

// Takes the program's printer (printerForOutput), shows the busy pointer, starts a
// PrinterSurface on the printer and runs `print` on it; `print` ends the document itself (a job
// it leaves open is finished when it returns). The normal pointer comes back also after a
// failure, which then travels on to the caller's trap: no printer ("No printer is ..."), a
// printer that cannot be started ("Printer error"), or whatever `print` throws. What was
// printed before a failure stays printed.
void runPrintJob(const std::function<void(Surface&)>& print);
