// Printing on a real printer device: the chart, the quote listing and the parameter table
// written as PDF files through the program's printer, the printer surface's geometry and
// fonts, and the busy pointer of a print job, also after a failure.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "charts/basPrint.h"
#include "editor/QuoteListing.h"
#include "model/basQuotes.h"
#include "platform/Files.h"
#include "platform/RuntimeError.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterSurface.h"
#include "support/TempDir.h"

namespace {

// Prints to PDF files in temporary folders and then examines the files as bytes, or as a rendered
// picture for thin lines. Jobs go through runPrintJob, which is handed no printer: a PdfPrinter
// has to exist before the call and stay alive during it. The geometry and font tests put a
// PrinterSurface on a QPrinter directly instead, to choose margins and resolution. A file that
// cannot be opened reads as empty here, which the callers see as a missing PDF header or as zero
// pages.
QByteArray fileContent(const std::string& fileName)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The pages of a PDF file: its "/Type /Page" objects, not the "/Type /Pages" tree.
qsizetype pageCount(const QByteArray& pdf)
{
    // The shorter text is also found inside the longer one, so the tree's hits are taken off. A
    // file with one page and one tree node gives 2 - 1 = 1.
    return pdf.count("/Type /Page") - pdf.count("/Type /Pages");
}

// The first 60 days of the shipped gold quotes as the working range.
std::unique_ptr<ProgramState> goldState(const std::string& chartType)
{
    // The quotes go straight into the working table, without a window or the program's file
    // reading.
    auto state = std::make_unique<ProgramState>();
    state->CurrencyFormat = "####0.00";
    state->ChartType = chartType;
    state->QuoteFileName = "Gold.Txt";
    const int read = parseQuoteText(readTextFile(std::string(ONDARA_SHIPPED_DATA) + "/Gold.Txt"),
                                    state->CurrencyFormat, state->Quotes);
    EXPECT_GE(read, 60);
    // The table may hold more than 60 quotes after parsing. The two counts are what limit the
    // range, so the rest stays behind them unused.
    state->NumQuotes = 60;
    state->TotalQuotes = 60;
    return state;
}

// Gives the first `count` shipped quotes as plain rows numbered from 0, the form the listing
// takes. `count` must not exceed MaxQuotes, the last slot of the table.
std::vector<QuoteRecord> goldRows(std::size_t count)
{
    // The parser fills quotes from slot 1, hence the extra element for the unused slot 0.
    std::array<QuoteRecord, MaxQuotes + 1> table{};
    const int read = parseQuoteText(readTextFile(std::string(ONDARA_SHIPPED_DATA) + "/Gold.Txt"),
                                    "####0.00", table);
    EXPECT_GE(static_cast<std::size_t>(read), count);
    // Starting one past begin() skips slot 0: for 120 rows this copies slots 1 to 120.
    return {table.begin() + 1, table.begin() + 1 + static_cast<std::ptrdiff_t>(count)};
}

// Renders page `page` of a PDF file at `dpi` with pdftoppm; a null image when that fails.
QImage renderPage(const std::string& pdf, int page, int dpi, const std::filesystem::path& folder)
{
    // An empty result means that the tool is not on the search path, and the caller can then skip
    // its check.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    const QString prefix = QString::fromStdString((folder / "page").string());
    QProcess process;
    // First and last page are the same, so one page is drawn. With -singlefile the picture is
    // named after the prefix alone, without a page number, which is why ".png" can simply be
    // appended below.
    process.start(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                         QString::number(page), QStringLiteral("-singlefile"),
                         QString::fromStdString(pdf), prefix});
    // Waits at most 30 seconds. The exit code is asked only after the process finished, since it
    // has no meaning before.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    // QImage is null when the file cannot be loaded, so a missing picture is reported like the
    // failures above.
    return QImage(prefix + QStringLiteral(".png"));
}

TEST(Printing, TheChartOfSixtyQuotesPrintsOnePage)
{
    for (const char* chartType : {"Daily Bar Chart", "Candlestick Chart", "Line Chart"}) {
        SCOPED_TRACE(chartType);
        TempDir folder;
        const std::string fileName = (folder.path() / "chart.pdf").string();
        std::unique_ptr<ProgramState> state = goldState(chartType);
        {
            // The inner block ends the printer's life before the file is read back.
            PdfPrinter printer(fileName, QPageSize(QPageSize::Letter));
            runPrintJob([&](Surface& p) { PrintChart(*state, AnalyseWorkingRange(*state), p); });
        }
        const QByteArray pdf = fileContent(fileName);
        // An ASSERT, because counting pages in something that is not a PDF would only blur the
        // cause.
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_EQ(pageCount(pdf), 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
    }
}

TEST(Printing, AListingOf120RowsPrintsThreePages)
{
    TempDir folder;
    const std::string fileName = (folder.path() / "listing.pdf").string();
    const std::vector<QuoteRecord> rows = goldRows(120);
    {
        PdfPrinter printer(fileName, QPageSize(QPageSize::Letter));
        runPrintJob([&](Surface& p) { PrintQuoteListing(p, rows, "Gold.Txt", "####0.00"); });
    }
    const QByteArray pdf = fileContent(fileName);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // If full pages take the same number of rows, three pages for 120 rows mean 40 to 59 rows on a
    // page.
    EXPECT_EQ(pageCount(pdf), 3);
}

TEST(Printing, TheParameterTablePrintsOnePage)
{
    TempDir folder;
    const std::string fileName = (folder.path() / "parameters.pdf").string();
    // The braces set all entries to zero. Rows are numbered from 1, so two cycles are filled in
    // and the others stay zero.
    CycleParameters rows{};
    rows[1] = {60, 20, 5, 0};
    rows[2] = {40, 34, 0, 0};
    {
        PdfPrinter printer(fileName, QPageSize(QPageSize::Letter));
        runPrintJob([&](Surface& p) { PrintParameterTable(p, rows, "/tmp/Gold3.dat"); });
    }
    EXPECT_EQ(pageCount(fileContent(fileName)), 1);
}

TEST(Printing, APrintJobShowsTheBusyPointerAndRestoresItAfterAFailure)
{
    TempDir folder;
    const std::string fileName = (folder.path() / "failed.pdf").string();
    PdfPrinter printer(fileName, QPageSize(QPageSize::Letter));
    bool busyDuringJob = false;
    try {
        runPrintJob([&](Surface& p) {
            // The pointer is tested for null first, since there is no override cursor unless one
            // was set.
            busyDuringJob = QApplication::overrideCursor() != nullptr &&
                            QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            p.print("before the failure");
            throw RuntimeError("Division by zero");
        });
        // Reached only if runPrintJob returns normally and so swallows the exception.
        FAIL() << "the failure did not reach the caller";
    } catch (const RuntimeError& failure) {
        EXPECT_STREQ(failure.what(), "Division by zero");
    }
    EXPECT_TRUE(busyDuringJob);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // What was printed before the failure is not withdrawn.
    EXPECT_EQ(pageCount(fileContent(fileName)), 1);
}

TEST(Printing, APrinterThatCannotStartFailsWithPrinterErrorAndRestoresThePointer)
{
    TempDir folder;
    // The folder "missing" is not created, so the output file cannot be opened and the job has
    // nothing to print to.
    PdfPrinter printer((folder.path() / "missing" / "chart.pdf").string(),
                       QPageSize(QPageSize::Letter));
    bool ran = false;
    try {
        runPrintJob([&](Surface&) { ran = true; });
        FAIL() << "no failure";
    } catch (const RuntimeError& failure) {
        EXPECT_STREQ(failure.what(), "Printer error");
    }
    // The failure must come before the drawing function is called, not from within it.
    EXPECT_FALSE(ran);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Printing, TheSurfaceMeasuresTheLetterPagesPrintableAreaInTwips)
{
    TempDir folder;
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(QString::fromStdString((folder.path() / "size.pdf").string()));
    device.setPageSize(QPageSize(QPageSize::Letter));
    // Without margins the printable area is the whole sheet: 8.5 by 11 inches at 1440 twips each
    // is 12240 by 15840.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    PrinterSurface surface(device);
    EXPECT_NEAR(surface.width(), 12240, 1);
    EXPECT_NEAR(surface.height(), 15840, 1);
    surface.endDoc();
    // Ending the document also ends painting on the device.
    EXPECT_FALSE(surface.isActive());
}

TEST(Printing, APointIsAPointOnPaperAtAnyResolution)
{
    // The same text measures the same in twips on a coarse and a fine printer, and a 72-point
    // font is about an inch high.
    TempDir folder;
    std::vector<double> widths;
    for (const QPrinter::PrinterMode mode :
         {QPrinter::ScreenResolution, QPrinter::HighResolution}) {
        QPrinter device(mode);
        device.setOutputFormat(QPrinter::PdfFormat);
        // The number of widths measured so far names the file, giving font0.pdf and font1.pdf, so
        // the second printer does not overwrite the first one's output.
        device.setOutputFileName(QString::fromStdString(
            (folder.path() / ("font" + std::to_string(widths.size()) + ".pdf")).string()));
        PrinterSurface surface(device);
        surface.setFont("Arial", 10, true);
        widths.push_back(surface.textWidth("123456789"));
        surface.setFont("Arial", 72, false);
        // 72 points are one inch or 1440 twips. The margin of 25 percent, 360 twips, leaves room
        // for the space a font adds above and below its letters.
        EXPECT_NEAR(surface.textHeight("Hg"), 1440, 1440 * 0.25);
        surface.endDoc();
    }
    ASSERT_EQ(widths.size(), 2u);
    // Nine digits between 700 and 1000 twips are about 78 to 111 twips each, roughly half of the
    // font size, as 10 points are 200 twips. This catches a wrong unit that both printers would
    // share.
    EXPECT_GT(widths[0], 700);
    EXPECT_LT(widths[0], 1000);
    // A few percent are allowed because glyph widths are rounded to the device's dots, which are
    // much larger at screen resolution.
    EXPECT_NEAR(widths[0], widths[1], widths[1] * 0.03);
}

TEST(Printing, AFilledRectangleWithoutWidthPrintsAsAThinLine)
{
    TempDir folder;
    const std::string fileName = (folder.path() / "thin.pdf").string();
    {
        // Device and surface live in an inner block so that the PDF is complete before it is
        // rendered.
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(QString::fromStdString(fileName));
        device.setPageSize(QPageSize(QPageSize::Letter));
        device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
        PrinterSurface surface(device);
        // A vertical rectangle of no width at 2 inches, a horizontal one of no height at 5.
        surface.rectangle(2880, 1440, 2880, 4320, true);
        surface.rectangle(1440, 7200, 4320, 7200, true);
        surface.endDoc();
    }
    const QImage page = renderPage(fileName, 1, 144, folder.path());
    if (page.isNull())
        GTEST_SKIP() << "pdftoppm is not available to render the page";
    // The limit lies well above black so that a thin line softened to grey by the renderer still
    // counts, while white paper (255) does not.
    const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    // At 144 dpi two inches are pixel 288; the line is found within a pixel of it.
    EXPECT_TRUE(dark(287, 400) || dark(288, 400) || dark(289, 400)) << "the vertical line";
    EXPECT_TRUE(dark(400, 719) || dark(400, 720) || dark(400, 721)) << "the horizontal line";
    // These points lie 12 pixels right of the vertical line and 20 below the horizontal one, so a
    // shape drawn too thick is noticed.
    EXPECT_FALSE(dark(300, 400));
    EXPECT_FALSE(dark(400, 740));
}

} // namespace
