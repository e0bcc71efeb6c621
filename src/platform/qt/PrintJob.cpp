/*
 * Runs a printout inside nested scopes: the choice of output outermost, then the busy pointer,
 * then the surface that draws.
 */
#include "platform/qt/PrintJob.h"

#include <filesystem>

#include "platform/qt/Forms.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterSurface.h"

void runPrintJob(const std::string& documentName, const std::string& folder,
                 const std::function<void(Surface&)>& print)
{
    // Declared first so that it goes last: the surface finishes the job before the file name asked
    // for is forgotten.
    const PrintOutput output(documentName, folder);
    if (output.printer() == nullptr)
        return;
    BusyPointer busy;
    PrinterSurface printer(*output.printer());
    print(printer);
}

void runPrintJob(const std::function<void(Surface&)>& print)
{
    runPrintJob("Ondara", "", print);
}

std::string printoutName(const std::string& fileName, const std::string& what)
{
    const std::string stem = std::filesystem::path(fileName).stem().string();
    if (stem.empty())
        return what;
    return what.empty() ? stem : stem + " " + what;
}
