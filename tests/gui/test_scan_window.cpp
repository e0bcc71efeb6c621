// The cycle scan window opened from Parameters > Automate > Cycle Scan... on the shipped gold
// sample: the chart, the list, Use writing the picked peaks into the panel, Exit changing
// nothing, Print, and the notices instead of the window. With ONDARA_SCREENSHOTS set to a
// folder, the window is also saved there as Cycle_Scan.png.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "ModalDriver.h"
#include "analysis/basForecast.h"
#include "analysis/basScan.h"
#include "charts/frmScan.h"
#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Printer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

// Matches are exact on red, green and blue, so a blended shade at a smoothed edge does not count.
// The result serves as a lower bound, not as an exact size.
int countColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == colour;
    return count;
}

class ScanWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = std::make_unique<ProgramState>();
        state->AppPath = ONDARA_SHIPPED_DATA;
        window = std::make_unique<frmMain>(*state);
        ASSERT_TRUE(window->Form_Load());
        window->resize(1200, 800);
        window->show();
        state->DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
        state->QuoteFileName = "Gold.Txt";
        state->NumQuotes = Shown(ReadQuoteFile(*state));
        // The last test lowers NumQuotes to 24 and 60, which needs at least that many quotes
        // loaded. A failed ASSERT here also keeps the test body from running.
        ASSERT_GT(state->NumQuotes, 100);
        // Something in the panel that Use must replace and Exit must keep.
        setCell(1, 5, "40");
        setCell(2, 5, "12");
        window->Form_Activate();
    }

    // Row and column make the object name: box(2, 1) finds "Text2(1)". Row 1 holds the weights,
    // row 2 the periods and row 3 the shifts, one column to a cycle. The box must exist, as cell
    // and setCell dereference the result directly.
    QLineEdit* box(int row, int column) const
    {
        return window->findChild<QLineEdit*>(QStringLiteral("Text%1(%2)").arg(row).arg(column));
    }
    std::string cell(int row, int column) const { return box(row, column)->text().toStdString(); }
    void setCell(int row, int column, const char* text) { box(row, column)->setText(text); }
    // The trigger runs the command directly, so a modal window holds this call until it closes.
    // Whatever should happen in that window has to be queued in a ModalDriver first.
    void openScan() { window->findChild<QAction*>("mnuParametersAutomateScan")->trigger(); }

    ScriptedDialogs dialogs;
    // Members are destroyed in reverse order: the window goes before the state it was built on, so
    // this order must stay.
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<frmMain> window;
};

} // namespace

TEST_F(ScanWindowTest, PickingTwoPeaksAndUseWritesThemIntoThePanel)
{
    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    std::vector<ScanPeak> picked;
    {
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            auto* scan = qobject_cast<frmScan*>(modal);
            // An ASSERT in here leaves only the lambda, and the test goes on after openScan. The
            // picked list is then still empty, which the size check below catches before it is
            // indexed.
            ASSERT_NE(scan, nullptr);
            QApplication::processEvents();
            EXPECT_EQ(scan->windowTitle().toStdString(), "ONX Cycle Scan - [Gold.Txt]");
            const QImage chart = scan->findChild<PictureBox*>("Pic1")->image();
            EXPECT_GT(countColour(chart, QColor(0, 0, 255)), 300); // the amplitude line
            EXPECT_GT(countColour(chart, QColor(255, 0, 0)), 50);  // significant peaks
            if (!folder.isEmpty())
                scan->grab().save(QDir(folder).filePath("Cycle_Scan.png"));

            auto* list = scan->findChild<QTreeWidget*>("lstPeaks");
            ASSERT_EQ(list->topLevelItemCount(), ScanListedPeaks);
            // Every row is unticked first, so that the picks are rows 0 and 1 whatever the window
            // ticked on opening.
            for (int k = 0; k < list->topLevelItemCount(); ++k)
                list->topLevelItem(k)->setCheckState(0, Qt::Unchecked);
            list->topLevelItem(0)->setCheckState(0, Qt::Checked);
            list->topLevelItem(1)->setCheckState(0, Qt::Checked);
            // Read before the click, because Use closes the window.
            picked = scan->pickedPeaks();
            scan->findChild<QPushButton*>("cmdUse")->click();
        });
        openScan();
    }
    EXPECT_TRUE(dialogs.boxes().empty());
    ASSERT_EQ(picked.size(), 2U);
    // The gold sample holds its cycles at 20 and 33 days.
    EXPECT_EQ(picked[0].Period, 20);
    EXPECT_EQ(picked[1].Period, 33);
    EXPECT_EQ(cell(2, 1), "20");
    EXPECT_EQ(cell(3, 1), std::to_string(picked[0].Shift));
    EXPECT_EQ(cell(2, 2), "33");
    EXPECT_EQ(cell(3, 2), std::to_string(picked[1].Shift));
    const int w1 = std::stoi(cell(1, 1));
    const int w2 = std::stoi(cell(1, 2));
    // The weights are whole shares of 100, so rounding may put the sum off by one: 66.5 and 33.5
    // could both go up, to 67 and 34.
    EXPECT_NEAR(w1 + w2, 100, 1);
    // Rounding moves the ratio a little as well: shares of 59.6 and 40.4 become 60 and 40, which
    // is 1.5 against 1.475 and inside the tolerance.
    EXPECT_NEAR(w1 / double(w2), picked[0].Amplitude / picked[1].Amplitude, 0.05);
    for (int column = 3; column <= MaxCycles; ++column)
        EXPECT_EQ(cell(1, column), "0") << column;
    // The refresh after Use copied the panel into the cycles and drew them.
    EXPECT_EQ(state->Cycles[1].Period, 20);
    EXPECT_EQ(state->Cycles[2].Period, 33);
    EXPECT_EQ(state->Cycles[5].Weight, 0);
    EXPECT_GT(countColour(window->picture(3)->image(), QColor(0, 0, 255)), 200);
}

TEST_F(ScanWindowTest, ExitAndUseWithoutAPickChangeNothing)
{
    {
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            auto* list = modal->findChild<QTreeWidget*>("lstPeaks");
            for (int k = 0; k < list->topLevelItemCount(); ++k)
                list->topLevelItem(k)->setCheckState(0, Qt::Unchecked);
            // With nothing ticked, Use must show its message and keep the window open, so the Exit
            // click still has a window to close.
            modal->findChild<QPushButton*>("cmdUse")->click();
            EXPECT_TRUE(modal->isVisible());
            modal->findChild<QPushButton*>("cmdExit")->click();
        });
        openScan();
    }
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, ScanNoPickMessage);
    // SetUp typed 40, but the panel's only weighted cycle reads 100 once the weights are rescaled
    // to shares of the whole.
    EXPECT_EQ(cell(1, 5), "100");
    EXPECT_EQ(cell(2, 5), "12");
    EXPECT_EQ(state->Cycles[5].Period, 12);
}

TEST_F(ScanWindowTest, PrintWritesTheChartAndTheListOnOnePage)
{
    TempDir folder;
    const std::string pdf = folder.withSlash() + "scan.pdf";
    programPrinter().setOutputFormat(QPrinter::PdfFormat);
    programPrinter().setOutputFileName(QString::fromStdString(pdf));
    {
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            modal->findChild<QPushButton*>("cmdPrint")->click();
            modal->findChild<QPushButton*>("cmdExit")->click();
        });
        openScan();
    }
    // The printer is shared by the whole program, so it goes back to native output for later tests
    // in this process.
    programPrinter().setOutputFileName(QString());
    programPrinter().setOutputFormat(QPrinter::NativeFormat);
    EXPECT_TRUE(dialogs.boxes().empty());
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // "/Type /Page" is also the start of "/Type /Pages", the page tree's entry, so those hits are
    // taken off: one page and one tree node give 2 - 1 = 1.
    EXPECT_EQ(content.count("/Type /Page") - content.count("/Type /Pages"), 1);
}

TEST_F(ScanWindowTest, AShortOrFlatRangeGivesItsMessageInsteadOfTheWindow)
{
    struct Case {
        const char* name;
        int quotes;
        bool flat;
        const char* message;
    };
    const Case cases[] = {
        {"fewer than 25 quotes give the forecast's message", 24, false,
         ForecastTooFewQuotesMessage},
        {"the same close every day says there is no cycle", 60, true, ScanFlatMessage},
    };
    // The cases share one window and state, and the overwritten closes are not put back, so the
    // flat case comes last. Lowering NumQuotes leaves the loaded quotes in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        state->NumQuotes = c.quotes;
        if (c.flat)
            for (int i = 1; i <= c.quotes; ++i)
                state->Quotes[static_cast<std::size_t>(i)].Close = 400;
        openScan();
        ASSERT_EQ(dialogs.boxes().size(), 1U);
        EXPECT_EQ(dialogs.boxes()[0].text, c.message);
        EXPECT_EQ(dialogs.boxes()[0].title, "Ondara");
    }
}
