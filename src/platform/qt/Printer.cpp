#include "platform/qt/Printer.h"

#include <QPrintDialog>
#include <QPrinterInfo>

#include "platform/RuntimeError.h"

namespace {
struct ProgramPrinter {
    QPrinter printer{QPrinter::HighResolution};
    bool chosen = false;
};

ProgramPrinter& instance()
{
    static ProgramPrinter programPrinter;
    return programPrinter;
}
} // namespace

QPrinter& programPrinter()
{
    return instance().printer;
}

bool choosePrinter(QWidget* parent)
{
    QPrintDialog dialog(&instance().printer, parent);
    dialog.setWindowTitle(QObject::tr("Print Setup"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    instance().chosen = true;
    return true;
}

QPrinter& printerForOutput()
{
    ProgramPrinter& p = instance();
    const bool toFile =
        p.printer.outputFormat() == QPrinter::PdfFormat && !p.printer.outputFileName().isEmpty();
    if (!toFile && !p.chosen && QPrinterInfo::availablePrinters().isEmpty())
        throw RuntimeError("No printer is installed. Use File Print Setup to choose a printer "
                           "or print to a PDF file.");
    if (!toFile && p.printer.printerName().isEmpty())
        throw RuntimeError("No printer is chosen. Use File Print Setup to choose a printer "
                           "or print to a PDF file.");
    return p.printer;
}
