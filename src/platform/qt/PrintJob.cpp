#include "platform/qt/PrintJob.h"

#include "platform/qt/Forms.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterSurface.h"

void runPrintJob(const std::function<void(Surface&)>& print)
{
    BusyPointer busy;
    PrinterSurface printer(printerForOutput());
    print(printer);
}
