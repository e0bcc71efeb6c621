// The cycle scan window opened from Parameters > Automate > Cycle Scan... on the shipped gold
// sample: the chart, the list, Use writing the picked peaks into the panel, Exit changing
// nothing, Print, and the notices instead of the window; on the S&P sample the regime check's
// lines; on a long file the whole-file box. With ONDARA_SCREENSHOTS set to a folder, the window
// is also saved there as Cycle_Scan.png, Cycle_Scan_Regime.png, Cycle_Scan_Whole_File.png and
// Cycle_Scan_Random_Walk.png.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <span>

#include "ModalDriver.h"
#include "analysis/basAnalysis.h"
#include "analysis/basForecast.h"
#include "analysis/basRegime.h"
#include "analysis/basScan.h"
#include "charts/frmScan.h"
#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Printer.h"
#include "settings/QuoteRange.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

// Compares each pixel exactly, with alpha ignored because QColor built from a pixel value counts
// as opaque. Blended edge pixels of an antialiased line do not match, so callers test for a lower
// bound and not for an exact count. An image without pixels gives 0.
int countColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == colour;
    return count;
}

// Runs the real main window on a fresh state for each test, with the message boxes scripted. The
// scan window is reached through the menu action, so the tests cover the path from the panel to
// the scan and back. A failed ASSERT in SetUp keeps the test body from running.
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
        // The sample is chosen after Form_Load has run on the same state, and read directly
        // without an open dialog.
        state->DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
        state->QuoteFileName = "Gold.Txt";
        state->NumQuotes = Shown(ReadQuoteFile(*state));
        ASSERT_GT(state->NumQuotes, 100);
        // Something in the panel that Use must replace and Exit must keep.
        setCell(1, 5, "40");
        // Row 1 holds a cycle's weight, row 2 its period and row 3 its shift; the column is the
        // cycle's number. Column 5 lies beyond the two cycles the first test picks, so a Use that
        // filled just its own columns would be noticed.
        setCell(2, 5, "12");
        window->Form_Activate();
    }

    QLineEdit* box(int row, int column) const
    {
        // The panel's text boxes are found by object name, for example "Text2(5)" for the period
        // of cycle 5. The row and column must name an existing box, since cell and setCell use the
        // pointer directly.
        return window->findChild<QLineEdit*>(QStringLiteral("Text%1(%2)").arg(row).arg(column));
    }
    std::string cell(int row, int column) const { return box(row, column)->text().toStdString(); }
    void setCell(int row, int column, const char* text) { box(row, column)->setText(text); }
    // The scan window is modal, so trigger() comes back after it has closed. A test that expects
    // the window must therefore register its ModalDriver step before calling this.
    void openScan() { window->findChild<QAction*>("mnuParametersAutomateScan")->trigger(); }
    // Swaps the quotes under the open main window. The folder must end in a slash, and the name is
    // given apart from it. A failed ASSERT here leaves just this helper, not the test that called
    // it.
    void load(const std::string& folder, const std::string& name)
    {
        state->DataPath = folder;
        state->QuoteFileName = name;
        state->NumQuotes = Shown(ReadQuoteFile(*state));
        ASSERT_GT(state->NumQuotes, 100);
        window->Form_Activate();
        // A file longer than the tables says so when it is loaded; that is not the scan's.
        dialogs.clear();
    }
    // Quotes is filled from index 1, so the span skips element 0 and takes NumQuotes records: with
    // 500 quotes, elements 1 to 500. The tests feed these closes to checkRegime to get the
    // expected text independently of the window.
    std::vector<double> workingCloses() const
    {
        return closesOf(std::span<const QuoteRecord>(state->Quotes)
                            .subspan(1, static_cast<std::size_t>(state->NumQuotes)));
    }

    // Members are destroyed in reverse order: the main window goes first, then the state it works
    // on, and the scripted dialogs last, so that a box raised while closing still has its script.
    // Keep this order.
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<frmMain> window;
};

} // namespace

TEST_F(ScanWindowTest, PickingTwoPeaksAndUseWritesThemIntoThePanel)
{
    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    // Filled inside the step and checked after it, because the scan window and its list are gone
    // once openScan returns.
    std::vector<ScanPeak> picked;
    {
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            auto* scan = qobject_cast<frmScan*>(modal);
            ASSERT_NE(scan, nullptr);
            // Lets pending layout and paint events run before the chart's image is read.
            QApplication::processEvents();
            EXPECT_EQ(scan->windowTitle().toStdString(), "ONX Cycle Scan - [Gold.Txt]");
            const QImage chart = scan->findChild<PictureBox*>("Pic1")->image();
            EXPECT_GT(countColour(chart, QColor(0, 0, 255)), 300); // the amplitude line
            EXPECT_GT(countColour(chart, QColor(255, 0, 0)), 50);  // significant peaks
            if (!folder.isEmpty())
                scan->grab().save(QDir(folder).filePath("Cycle_Scan.png"));

            auto* list = scan->findChild<QTreeWidget*>("lstPeaks");
            ASSERT_EQ(list->topLevelItemCount(), ScanListedPeaks);
            // Clears whatever ticks the list opened with, so the picks are exactly the two rows
            // ticked next.
            for (int k = 0; k < list->topLevelItemCount(); ++k)
                list->topLevelItem(k)->setCheckState(0, Qt::Unchecked);
            list->topLevelItem(0)->setCheckState(0, Qt::Checked);
            list->topLevelItem(1)->setCheckState(0, Qt::Checked);
            // Read before the click on Use, which closes the window and so ends the modal loop.
            picked = scan->pickedPeaks();
            scan->findChild<QPushButton*>("cmdUse")->click();
        });
        openScan();
    }
    EXPECT_TRUE(dialogs.boxes().empty());
    // An ASSERT, because the lines below index both elements.
    ASSERT_EQ(picked.size(), 2U);
    // The gold sample holds its cycles at 20 and 33 days.
    EXPECT_EQ(picked[0].Period, 20);
    EXPECT_EQ(picked[1].Period, 33);
    EXPECT_EQ(cell(2, 1), "20");
    EXPECT_EQ(cell(3, 1), std::to_string(picked[0].Shift));
    EXPECT_EQ(cell(2, 2), "33");
    EXPECT_EQ(cell(3, 2), std::to_string(picked[1].Shift));
    // The weights are whole numbers in proportion to the amplitudes, so their sum may miss 100 by
    // one and their ratio is slightly off. Amplitudes of 2 to 1 would give 67 and 33, a ratio of
    // 2.03, which is within the 0.05 allowed.
    const int w1 = std::stoi(cell(1, 1));
    const int w2 = std::stoi(cell(1, 2));
    EXPECT_NEAR(w1 + w2, 100, 1);
    EXPECT_NEAR(w1 / double(w2), picked[0].Amplitude / picked[1].Amplitude, 0.05);
    // Use replaces the whole panel: the unused columns go to 0, including column 5, which SetUp
    // had filled.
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
            // With nothing ticked, Use raises a message and leaves the window open. The scripted
            // dialogs record the box instead of waiting for an answer, so the step runs on to
            // Exit.
            modal->findChild<QPushButton*>("cmdUse")->click();
            EXPECT_TRUE(modal->isVisible());
            modal->findChild<QPushButton*>("cmdExit")->click();
        });
        openScan();
    }
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, ScanNoPickMessage);
    // SetUp typed 40, but column 5 is the sole cycle with a weight, so it stands as 100 percent of
    // the total. The period of 12 is as typed.
    EXPECT_EQ(cell(1, 5), "100");
    EXPECT_EQ(cell(2, 5), "12");
    EXPECT_EQ(state->Cycles[5].Period, 12);
}

TEST_F(ScanWindowTest, PrintWritesTheChartTheRegimeAndTheListOnOnePage)
{
    struct Case {
        const char* file;
        bool wholeFile;
    };
    // The gold sample's regime is one line (too few quotes), the S&P sample's all of them.
    for (const Case c :
         {Case{"Gold.Txt", false}, Case{"SP500.Txt", false}, Case{"SP500.Txt", true}}) {
        SCOPED_TRACE(std::string(c.file) + (c.wholeFile ? ", whole file" : ""));
        load(std::string(ONDARA_SHIPPED_DATA) + "/", c.file);
        TempDir folder;
        const std::string pdf = folder.withSlash() + "scan.pdf";
        // The printer object is shared by the program. Sending it to a PDF file in advance lets
        // Print run unattended, and the two settings are put back after the window closes so that
        // later cases and tests do not inherit them.
        programPrinter().setOutputFormat(QPrinter::PdfFormat);
        programPrinter().setOutputFileName(QString::fromStdString(pdf));
        QString shown;
        {
            ModalDriver driver;
            driver.then([&](QWidget* modal) {
                if (c.wholeFile)
                    modal->findChild<QCheckBox*>("chkWholeFile")->click();
                // Read after the box is ticked, since ticking replaces the regime text; the page
                // has to match what the window shows at the moment of printing.
                shown = modal->findChild<QLabel*>("lblRegime")->text();
                modal->findChild<QPushButton*>("cmdPrint")->click();
                modal->findChild<QPushButton*>("cmdExit")->click();
            });
            openScan();
        }
        programPrinter().setOutputFileName(QString());
        programPrinter().setOutputFormat(QPrinter::NativeFormat);
        EXPECT_TRUE(dialogs.boxes().empty());
        QFile file(QString::fromStdString(pdf));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The search for "/Type /Page" also matches "/Type /Pages", the node that groups the
        // pages, so those matches are taken off. A one-page document gives 2 - 1 = 1.
        EXPECT_EQ(content.count("/Type /Page") - content.count("/Type /Pages"), 1);

        // The text checks need the pdftotext tool. Where it is not installed, the case ends with
        // the page count alone and does not fail.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            continue;
        QProcess process;
        // The layout option keeps a list row's fields on one line, and "-" sends the text to
        // standard output.
        process.start(
            tool, {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0);
        // simplified() turns each run of blanks and line breaks into one space. The same is done
        // to each expected line, so column padding and wrapping on the page do not matter.
        const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
        // Every line the window shows, on the page.
        for (const QString& line : shown.split(QLatin1Char('\n')))
            EXPECT_TRUE(text.contains(line.simplified())) << line.toStdString();
        // The list under them.
        const qsizetype list =
            text.indexOf(QStringLiteral("Period Amplitude Shift Off by False alarm Significant"));
        // indexOf gives -1 for a missing text, so a page without the list's heading fails here
        // too, as -1 is not greater than any position.
        EXPECT_GT(list, text.indexOf(shown.split(QLatin1Char('\n')).back().simplified()))
            << text.toStdString();
    }
}

// No ModalDriver is set up: the message replaces the window, so the menu action returns by itself.
TEST_F(ScanWindowTest, AShortOrFlatRangeGivesItsMessageInsteadOfTheWindow)
{
    struct Case {
        const char* name;
        int quotes;
        bool flat;
        const char* message;
    };
    // 24 is the largest count still below the 25 quotes needed. The second case has 60, enough to
    // pass that check and reach the one for flat prices.
    const Case cases[] = {
        {"fewer than 25 quotes give the forecast's message", 24, false,
         ForecastTooFewQuotesMessage},
        {"the same close every day says there is no cycle", 60, true, ScanFlatMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // Shortens the range by its count alone; the records beyond it stay in the table. The
        // cases share one state, so each sets its own count.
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

namespace {
// Builds the text a label should show: a line break goes in front of each line once the text is no
// longer empty, so {"a", "b"} gives "a\nb" with no break at the end, and an empty list gives an
// empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// A quote file of `records` days, one a calendar day from 1 January 2001: a random walk of
// `spread` a day plus a cycle of 40 in `period` days and phase `phase` on file day i (1-based).
std::string longQuoteFile(int records, double period, double phase, double spread = 0.003,
                          double amplitude = 40)
{
    // The fixed seed repeats the same walk on each call, so two files made with the same spread
    // differ just by their cycle.
    std::mt19937 generator(21);
    std::normal_distribution<double> step(0, spread);
    std::string text;
    double walk = 0;
    const Date first = *parseDate("01/01/01");
    for (int i = 1; i <= records; ++i) {
        walk += step(generator);
        // The walk adds up logarithmic steps and is exponentiated, so that part of the price stays
        // above zero around 1000. The cycle is added on top in price units: with period 60 and
        // phase 0, day 15 is a quarter turn and adds the full 40.
        const double close =
            1000 * std::exp(walk) + amplitude * std::sin(TwoPi * i / period + phase);
        char line[160];
        // Record 1 falls on the first date itself, hence i - 1. The four prices are the close, 2
        // above it, 2 below it and the close again.
        std::snprintf(line, sizeof line, "%s, %.2f, %.2f, %.2f, %.2f, 1000, 2000\n",
                      formatDate(addDays(first, i - 1)).c_str(), close, close + 2, close - 2,
                      close);
        text += line;
    }
    return text;
}
} // namespace

TEST_F(ScanWindowTest, TheRegimeOfTheWorkingRangeStandsBelowTheSummary)
{
    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    load(std::string(ONDARA_SHIPPED_DATA) + "/", "SP500.Txt");
    ASSERT_EQ(state->NumQuotes, 500);
    // Worked out here from the same closes the window scans. 500 closes give 499 day-to-day
    // returns, the number the text must name.
    const RegimeCheck expected = checkRegime(workingCloses());
    ASSERT_TRUE(expected.Computed);
    {
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            // The positions compared below exist once the layout has run.
            QApplication::processEvents();
            auto* regime = modal->findChild<QLabel*>("lblRegime");
            ASSERT_NE(regime, nullptr);
            EXPECT_EQ(regime->text().toStdString(), joined(regimeLines(expected)));
            EXPECT_NE(regime->text().toStdString().find("Regime of 499 daily log returns"),
                      std::string::npos);
            // Below the summary, above the list, and every line of it shown.
            const auto* summary = modal->findChild<QLabel*>("lblSummary");
            const auto* list = modal->findChild<QTreeWidget*>("lstPeaks");
            EXPECT_GE(regime->geometry().top(), summary->geometry().bottom());
            EXPECT_LE(regime->geometry().bottom(), list->geometry().top());
            // heightForWidth is the height the wrapped text needs at the label's present width. If
            // it were more than the label has, the last lines would be cut off.
            EXPECT_LE(regime->heightForWidth(regime->width()), regime->height());
            auto* whole = modal->findChild<QCheckBox*>("chkWholeFile");
            ASSERT_NE(whole, nullptr);
            EXPECT_EQ(whole->text().toStdString(), "Use the whole file (520 quotes)");
            EXPECT_FALSE(whole->isChecked());
            EXPECT_TRUE(whole->isEnabled());
            if (!folder.isEmpty())
                modal->grab().save(QDir(folder).filePath("Cycle_Scan_Regime.png"));
            // The sample's 520 records, of which the working range is the first 500.
            whole->click();
            EXPECT_TRUE(summary->text().startsWith("Moving average of 520 quotes"));
            EXPECT_TRUE(regime->text().startsWith("Regime of 519 daily log returns"));
            // Use stays available for the whole file because the file on disk still contains the
            // working range, so shifts can be carried over to it.
            EXPECT_TRUE(modal->findChild<QPushButton*>("cmdUse")->isEnabled());
            if (!folder.isEmpty())
                modal->grab().save(QDir(folder).filePath("Cycle_Scan_Whole_File.png"));
            modal->findChild<QPushButton*>("cmdExit")->click();
        });
        openScan();
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ScanWindowTest, ARandomWalkIsWarnedAboutInFull)
{
    TempDir folder;
    // An amplitude of 0 removes the cycle, so the period of 30 has no effect and a pure walk with
    // steps of about 1 percent remains. 400 records fit in the tables.
    folder.write("WALK.Txt", longQuoteFile(400, 30, 0, 0.01, 0));
    load(folder.withSlash(), "WALK.Txt");
    const std::vector<std::string> lines = regimeLines(checkRegime(workingCloses()));
    // Makes sure the sample does bring up the warning; otherwise the height check below would pass
    // without testing it.
    ASSERT_EQ(lines.back(), RegimeRandomWalkWarning);
    {
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            auto* regime = modal->findChild<QLabel*>("lblRegime");
            EXPECT_EQ(regime->text().toStdString(), joined(lines));
            // Every line has room, the warning too.
            EXPECT_LE(regime->heightForWidth(regime->width()), regime->height());
            const QString shots = qEnvironmentVariable("ONDARA_SCREENSHOTS");
            if (!shots.isEmpty())
                modal->grab().save(QDir(shots).filePath("Cycle_Scan_Random_Walk.png"));
            modal->findChild<QPushButton*>("cmdExit")->click();
        });
        openScan();
    }
}

TEST_F(ScanWindowTest, TheWholeFileIsScannedWithItsShiftsMovedToTheWorkingRange)
{
    // 1,500 records with a 125-day cycle, too long for three whole cycles in the 500 loaded;
    // the working range is records 101 to 500.
    constexpr double Period = 125;
    constexpr double Phase = 0.9;
    TempDir folder;
    folder.write("LONG.Txt", longQuoteFile(1500, Period, Phase));
    load(folder.withSlash(), "LONG.Txt");
    ASSERT_EQ(state->LoadedFrom.FileQuotes, 1500);
    // Narrows the range by dates. AllQuotes counts from 1 like the file's records, so 101 to 500
    // inclusive is 400 quotes, and day 1 of the range is file day 101.
    QuoteRangeFields fields = workingRangeFields(*state);
    fields.StartText = state->AllQuotes[101].Date;
    fields.EndText = state->AllQuotes[500].Date;
    AdjustQuoteDateRange(*state, fields);
    ASSERT_EQ(state->NumQuotes, 400);
    window->Form_Activate();
    // The summary expected for the range, taken from a scan made outside the window. The window
    // must show it on opening and again after the box is unticked.
    const std::string rangeSummary = scanSummary(ScanCycles(*state));

    std::vector<ScanPeak> picked;
    {
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            auto* whole = modal->findChild<QCheckBox*>("chkWholeFile");
            auto* summary = modal->findChild<QLabel*>("lblSummary");
            auto* regime = modal->findChild<QLabel*>("lblRegime");
            auto* list = modal->findChild<QTreeWidget*>("lstPeaks");
            auto* use = modal->findChild<QPushButton*>("cmdUse");
            EXPECT_EQ(whole->text().toStdString(), "Use the whole file (1500 quotes)");
            EXPECT_EQ(summary->text().toStdString(), rangeSummary);
            const QString rangeRegime = regime->text();
            EXPECT_TRUE(rangeRegime.startsWith("Regime of 399 daily"));

            whole->click();
            EXPECT_TRUE(whole->isChecked());
            EXPECT_TRUE(summary->text().startsWith("Moving average of 1500 quotes"));
            EXPECT_TRUE(regime->text().startsWith("Regime of 1499 daily"));
            EXPECT_TRUE(use->isEnabled());
            // The whole file finds the long cycle; its shift is the one that draws it on the
            // working range, whose day 1 is the file's day 101.
            auto* frm = qobject_cast<frmScan*>(modal);
            ASSERT_NE(frm, nullptr);
            for (int k = 0; k < list->topLevelItemCount(); ++k)
                list->topLevelItem(k)->setCheckState(0, Qt::Unchecked);
            list->topLevelItem(0)->setCheckState(0, Qt::Checked);
            picked = frm->pickedPeaks();
            ASSERT_EQ(picked.size(), 1U);
            EXPECT_NEAR(picked[0].Period, Period, 3);

            // Unticked, the working range's scan and regime again.
            whole->click();
            EXPECT_EQ(summary->text().toStdString(), rangeSummary);
            EXPECT_EQ(regime->text(), rangeRegime);
            // The third click brings back the whole file's scan. Its first peak is ticked again
            // and used, and the panel is later compared with the pick read the first time, so both
            // scans must agree.
            whole->click();
            list->topLevelItem(0)->setCheckState(0, Qt::Checked);
            use->click();
        });
        openScan();
    }
    EXPECT_TRUE(dialogs.boxes().empty());
    ASSERT_EQ(picked.size(), 1U);
    // Day j of the range is file day j + 100, so the cycle's phase there is 0.9 + 2π × 100 / 125 =
    // 5.927, which is the same angle as -0.357.
    const double onRange = wrapPhase(Phase + TwoPi * 100 / Period);
    // The difference is wrapped as well, so two phases on either side of the wrap still count as
    // close: 3.1 and -3.1 differ by 6.2, which wraps to about -0.08.
    EXPECT_NEAR(wrapPhase(picked[0].Phase - onRange), 0, 0.15);
    EXPECT_EQ(cell(2, 1), std::to_string(picked[0].Period));
    EXPECT_EQ(cell(3, 1), std::to_string(picked[0].Shift));
    EXPECT_EQ(picked[0].Shift, shiftForPhase(picked[0].Phase));
}

TEST_F(ScanWindowTest, AFileChangedOrGoneSinceLoadingIsNotMixedWithTheWorkingRange)
{
    struct Case {
        const char* name;
        bool remove; // else rewritten with other closes
    };
    for (const Case c : {Case{"the file rewritten", false}, Case{"the file removed", true}}) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        TempDir folder;
        // 900 records are more than the tables hold, so the whole file differs from the working
        // range and has to be read again from disk.
        folder.write("LONG.Txt", longQuoteFile(900, 60, 0.2));
        load(folder.withSlash(), "LONG.Txt");
        if (c.remove)
            std::filesystem::remove(folder.path() / "LONG.Txt");
        else
            folder.write("LONG.Txt", longQuoteFile(900, 45, 1.3));
        {
            ModalDriver driver;
            driver.then([&](QWidget* modal) {
                auto* whole = modal->findChild<QCheckBox*>("chkWholeFile");
                auto* summary = modal->findChild<QLabel*>("lblSummary");
                auto* use = modal->findChild<QPushButton*>("cmdUse");
                const QString before = summary->text();
                // Ticking the box is what reads the file again, so the change made after loading
                // shows up here.
                whole->click();
                if (c.remove) {
                    // Told why, and the working range stays.
                    EXPECT_FALSE(whole->isChecked());
                    EXPECT_EQ(summary->text(), before);
                    EXPECT_TRUE(use->isEnabled());
                } else {
                    // The scan of the file as it now is, but no shift for the working range.
                    EXPECT_TRUE(whole->isChecked());
                    EXPECT_TRUE(summary->text().startsWith("Moving average of 900 quotes"));
                    EXPECT_TRUE(summary->text().contains("Use is off while the whole file"));
                    EXPECT_FALSE(use->isEnabled());
                    whole->click();
                    EXPECT_TRUE(use->isEnabled());
                }
                modal->findChild<QPushButton*>("cmdExit")->click();
            });
            openScan();
        }
        // A missing file raises one message. A rewritten one raises none, as the summary line
        // explains why Use is off.
        EXPECT_EQ(dialogs.boxes().size(), c.remove ? 1U : 0U);
    }
}
