/*
 * Keeps one QPrinter for the whole program, with two flags for what Print Setup last chose.
 * printsToFiles weighs the flags against the installed printers; PrintOutput follows its answer,
 * either taking the printer as it stands or asking for a PDF name, switching the printer to that
 * file and putting the earlier output back in its destructor. The QPrinter is shared, so a change
 * made for one printout has to be undone before the next.
 */
#include "platform/qt/Printer.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <filesystem>

#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/qt/FileNames.h"

namespace {
// toFiles can be true only while chosen is: an accepted dialog sets both, and forgetting the
// choice clears both.
struct ProgramPrinter {
    QPrinter printer{QPrinter::HighResolution};
    bool chosen = false;
    // Print Setup chose a PDF file: every printout asks for its file.
    bool toFiles = false;
};

ProgramPrinter& instance()
{
    // Built on first use, since a QPrinter needs the application object to exist.
    static ProgramPrinter programPrinter;
    return programPrinter;
}

bool noPrinterInstalled()
{
    return QPrinterInfo::availablePrinters().isEmpty();
}

std::string proposedPath(const std::string& documentName, const std::string& folder)
{
    // "Gold chart" gives "Gold chart.pdf" and an empty name gives "Ondara.pdf"; the folder goes in
    // front when there is one.
    const std::string name = (documentName.empty() ? std::string("Ondara") : documentName) + ".pdf";
    if (folder.empty())
        return name;
    return (std::filesystem::path(folder) / name).string();
}

void restoreOutput(QPrinter& printer, QPrinter::OutputFormat format, const QString& fileName)
{
    // The name first: a name ending in ".pdf" would switch the format again.
    printer.setOutputFileName(fileName);
    printer.setOutputFormat(format);
}
} // namespace

QPrinter& programPrinter()
{
    return instance().printer;
}

bool choosePrinter(QWidget* parent)
{
    ProgramPrinter& p = instance();
    QPrintDialog dialog(&p.printer, parent);
    dialog.setWindowTitle(QObject::tr("Print Setup"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // Nothing is printed here: the dialog only chooses.
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    p.chosen = true;
    // Read before the name is cleared below, as an empty name can turn the format back to native.
    p.toFiles = p.printer.outputFormat() == QPrinter::PdfFormat;
    // The file named in the dialog is not kept: each printout asks for its own.
    if (p.toFiles)
        p.printer.setOutputFileName(QString());
    return true;
}

void forgetPrinterChoice()
{
    ProgramPrinter& p = instance();
    p.chosen = false;
    p.toFiles = false;
    p.printer.setOutputFileName(QString());
    p.printer.setOutputFormat(QPrinter::NativeFormat);
}

QPrinter& printerForOutput()
{
    ProgramPrinter& p = instance();
    // A PDF name already set on the printer needs no installed printer, so it passes both checks.
    const bool toFile =
        p.printer.outputFormat() == QPrinter::PdfFormat && !p.printer.outputFileName().isEmpty();
    if (!toFile && !p.chosen && noPrinterInstalled())
        throw RuntimeError("No printer is installed. Use File Print Setup to choose a printer "
                           "or print to a PDF file.");
    if (!toFile && p.printer.printerName().isEmpty())
        throw RuntimeError("No printer is chosen. Use File Print Setup to choose a printer "
                           "or print to a PDF file.");
    return p.printer;
}

bool printsToFiles()
{
    const ProgramPrinter& p = instance();
    const bool fixedFile =
        p.printer.outputFormat() == QPrinter::PdfFormat && !p.printer.outputFileName().isEmpty();
    // With no choice made, the installed printers decide: none gives true, one or more gives
    // false. Once a real printer was chosen, that list no longer counts.
    return !fixedFile && (p.toFiles || (!p.chosen && noPrinterInstalled()));
}

PrintOutput::PrintOutput(const std::string& documentName, const std::string& folder)
{
    ProgramPrinter& p = instance();
    if (!printsToFiles()) {
        m_printer = &printerForOutput();
        return;
    }
    const std::string chosen =
        GetSaveFileName("Print to File", folder, proposedPath(documentName, folder),
                        {{"PDF Files (*.pdf)", "*.pdf"}});
    // Cancelled: the printer is untouched and m_asked stays false, so the destructor restores
    // nothing.
    if (chosen.empty())
        return;
    // Saved before the setters below overwrite both values.
    m_saved = {p.printer.outputFormat(), p.printer.outputFileName()};
    m_asked = true;
    p.printer.setOutputFormat(QPrinter::PdfFormat);
    p.printer.setOutputFileName(toQtPath(chosen));
    m_printer = &p.printer;
}

PrintOutput::~PrintOutput()
{
    if (m_asked)
        restoreOutput(instance().printer, m_saved.first, m_saved.second);
}
