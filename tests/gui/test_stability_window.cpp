// The cycle stability window on the shipped S&P 500 sample: it opens with the map of the working
// range drawn and summarised, a click on a column lists that day's scan, Cancel and closing
// during a run leave nothing half-shown, the window length and the whole-file box reach the
// computation, a window that cannot slide says so, the exports write the CSV and the chart's
// picture, Print asks for its PDF file, and the menu command opens the window. With
// ONDARA_SCREENSHOTS set to a folder, the window after its first run is saved there as
// Cycle_Stability.png.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ModalDriver.h"
#include "QtTestSupport.h"
#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/ChartPicture.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Printer.h"
#include "platform/qt/Twips.h"
#include "stability/basStabilityChart.h"
#include "stability/basViridis.h"
#include "stability/frmStability.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

// How long a run of the window may take in these tests, in milliseconds.
constexpr int RunWait = 20000;

// A computation the test controls: it records what it was given and either runs the real map or
// holds, one window counted, until it is cancelled.
class FakeRun : public FakeRunRecord<StabilitySettings> {
public:
    // The returned function keeps a pointer to this object, so the FakeRun must outlive the
    // window. The tests declare it before the window for that reason. The run and the test share
    // its flags, which the test polls while the window is working.
    StabilityRunner runner()
    {
        return [this](std::span<const QuoteRecord> given, const StabilitySettings& chosen,
                      std::atomic<int>* done, const std::atomic<bool>* cancel) {
            // Records the arguments first, so a test can read them for a held run as well as for a
            // real one.
            called(given.size(), chosen);
            if (hold) {
                // Counts one window as done, which moves the progress bar to 1; the cancel test
                // waits for that value to know that progress reaches the screen.
                ++*done;
                holdUntilCancelled(cancel);
                // Set as the last step before returning, so it tells that the run has ended and
                // not merely that it was asked to stop. The result handed back is empty, and the
                // window has to keep its earlier map.
                returned = true;
                return Reported<StabilityMap>{};
            }
            Reported<StabilityMap> out = RunStability(given, chosen, done, cancel);
            returned = true;
            return out;
        };
    }
};

// Opens the stability window directly on a loaded state, without the main window, except in the
// menu test. The window from open() is a local of each test, so it is destroyed before the state
// and the dialogs.
class StabilityWindowTest : public ::testing::Test, protected RunWindowControls {
protected:
    void SetUp() override
    {
        state = std::make_unique<ProgramState>();
        state->AppPath = ONDARA_SHIPPED_DATA;
        state->MovingAverageIndex = "3";
        state->DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
        state->QuoteFileName = "SP500.Txt";
        state->NumQuotes = Shown(ReadQuoteFile(*state));
        ASSERT_EQ(state->NumQuotes, MaxQuotes);
        // The sample has more records than the tables hold, and loading it may say so. Such a box
        // is dropped here because the tests count the boxes raised by the window.
        dialogs.clear();
    }

    // Opens the window and waits for the run it starts.
    std::unique_ptr<frmStability> open(StabilityRunner runner = {})
    {
        // With no runner given, the window does its own computation; a FakeRun's runner takes its
        // place where a test needs to see or hold the run.
        auto window = std::make_unique<frmStability>(*state, nullptr, std::move(runner));
        window->show();
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. The window
        // is returned even when the wait runs out.
        EXPECT_TRUE(waitFor([&] { return !window->running(); }, RunWait));
        return window;
    }
    static std::string summary(QWidget& window) { return boxText(window, "txtSummary"); }
    static bool run(frmStability& window) { return runToEnd(window, "cmdRun", RunWait); }
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state;
};

// Counts exact matches of four sample colours from the table, not the whole map, so the result is
// a lower bound on the coloured area.
int viridisPixels(const QImage& image)
{
    int count = 0;
    for (const std::size_t k :
         {std::size_t{0}, std::size_t{60}, std::size_t{128}, std::size_t{200}})
        count += countPixels(image, QColor(Viridis[k].r, Viridis[k].g, Viridis[k].b));
    return count;
}

} // namespace

TEST_F(StabilityWindowTest, OpensWithTheMapOfTheWorkingRangeDrawnAndSummarised)
{
    const auto window = open();
    EXPECT_EQ(window->windowTitle().toStdString(), "ONX Cycle Stability - [SP500.Txt]");
    // The streamed text is evaluated when the check fails, so boxes()[0] is not touched while the
    // list is empty.
    EXPECT_TRUE(dialogs.boxes().empty()) << dialogs.boxes()[0].text;
    auto* length = window->findChild<QSpinBox*>("spnWindow");
    EXPECT_EQ(length->value(), 250);
    EXPECT_EQ(length->minimum(), StabilityShortestWindow);
    auto* whole = window->findChild<QCheckBox*>("chkWholeFile");
    EXPECT_FALSE(whole->isChecked());
    EXPECT_EQ(whole->text().toStdString(),
              "Use the whole file (" + std::to_string(state->LoadedFrom.FileQuotes) + " quotes)");

    const StabilityMap& map = window->map();
    ASSERT_TRUE(map.Complete);
    EXPECT_EQ(map.Window, 250);
    // A window of 250 days fits into 500 quotes at 500 - 250 + 1 = 251 positions, and there is one
    // column for each. The progress bar counts the same 251.
    EXPECT_EQ(map.Columns.size(), 251u);
    const std::string text = summary(*window);
    EXPECT_EQ(text, joinedText(window->summaryLines()));
    // rfind with position 0 can match at the very start or nowhere, so a result of 0 means that
    // the summary begins with this line.
    EXPECT_EQ(text.rfind(stabilityWindowLine(map, window->mappedQuotes()), 0), 0u);
    EXPECT_NE(text.find("\nVerdict: "), std::string::npos) << text;
    auto* progress = window->findChild<QProgressBar*>("prgRun");
    EXPECT_EQ(progress->maximum(), 251);
    EXPECT_EQ(progress->value(), 251);
    EXPECT_GT(viridisPixels(chart(*window)), 500);
    // The last day's scan is listed until a column is clicked.
    EXPECT_EQ(window->selectedEndDay(), 500);
    auto* list = window->findChild<QTreeWidget*>("lstPeaks");
    // The list shows the ten first peaks of the day at most, or fewer when the scan has fewer.
    EXPECT_EQ(list->topLevelItemCount(),
              static_cast<int>(std::min<std::size_t>(map.Columns.back().Peaks.size(), 10)));
    for (const char* name : {"cmdPrint", "cmdExportData", "cmdExportChart", "cmdRun"})
        EXPECT_TRUE(button(*window, name)->isEnabled()) << name;
    EXPECT_FALSE(button(*window, "cmdCancel")->isEnabled());

    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath("Cycle_Stability.png"));
}

TEST_F(StabilityWindowTest, AClickOnAColumnListsThatDaysScan)
{
    const auto window = open();
    auto* pic = window->findChild<PictureBox*>("Pic1");
    const StabilityMap& map = window->map();
    // Works out the plot's place inside the picture, so that clicks can be aimed at chosen columns
    // near the left edge, in the middle and near the right edge.
    const StabilityPlot plot =
        stabilityPlotArea(*pic, map, ChartArea{0, 0, pic->width(), pic->height()});
    auto* list = window->findChild<QTreeWidget*>("lstPeaks");
    for (const double share : {0.02, 0.5, 0.97}) {
        SCOPED_TRACE(share);
        const double x = plot.left + share * (plot.right - plot.left);
        const int pixel = twipsToPixelsX(pic, x);
        // The expected day comes from the whole pixel converted back to twips, not from x. The
        // click lands on that pixel, and rounding could otherwise put it in a neighbouring column.
        const int expected = stabilityEndDayAt(plot, map, pixelsToTwipsX(pic, pixel));
        // Stops here if the point lies on no column, because the day is used below to index the
        // map.
        ASSERT_GT(expected, 0);
        const QImage before = chart(*window);
        QTest::mouseClick(pic, Qt::LeftButton, {},
                          QPoint(pixel, twipsToPixelsY(pic, (plot.top + plot.bottom) / 2)));
        EXPECT_EQ(window->selectedEndDay(), expected);
        EXPECT_NE(chart(*window), before) << "the chosen column is marked";
        // Columns end on consecutive days, so the distance from the first end day is the index.
        // With the first ending on day 250, day 375 is column 125.
        const StabilityColumn& column =
            map.Columns[static_cast<std::size_t>(expected - map.Columns.front().EndDay)];
        ASSERT_EQ(list->topLevelItemCount(),
                  static_cast<int>(std::min<std::size_t>(column.Peaks.size(), 10)));
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            // Period, amplitude, false alarm and the verdict, as the scan window words them.
            const auto fields = scanListFields(column.Peaks[static_cast<std::size_t>(row)]);
            ASSERT_EQ(list->columnCount(), 4);
            // The list leaves out two of the scan window's six fields, the shift and the "off by"
            // at positions 2 and 3, so its four columns take fields 0, 1, 4 and 5.
            const int shown[] = {0, 1, 4, 5};
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(list->topLevelItem(row)->text(c).toStdString(),
                          fields[static_cast<std::size_t>(shown[c])]);
        }
        const std::string day = window->findChild<QLabel*>("lblDay")->text().toStdString();
        EXPECT_EQ(day.rfind("Scan of the window from ", 0), 0u) << day;
    }
}

TEST_F(StabilityWindowTest, CancelAndClosingDuringARunLeaveWhatWasShownBefore)
{
    FakeRun fake;
    // This first run is not held: it gives the complete map that the cancelled run must leave in
    // place.
    const auto window = open(fake.runner());
    ASSERT_TRUE(window->map().Complete);
    const std::string before = summary(*window);
    const QImage picture = chart(*window);
    fake.hold = true;
    // The opening run has already set the flag, so it is cleared; otherwise the wait below would
    // end before the new run has begun.
    fake.started = false;
    // A length other than 250 makes the check on map().Window meaningful: had the cancelled run
    // replaced the map, it would no longer be 250.
    window->findChild<QSpinBox*>("spnWindow")->setValue(300);
    button(*window, "cmdRun")->click();
    ASSERT_TRUE(waitFor([&] { return fake.started.load(); }, RunWait));
    ASSERT_TRUE(
        waitFor([&] { return window->findChild<QProgressBar*>("prgRun")->value() == 1; }, RunWait));
    EXPECT_TRUE(window->running());
    EXPECT_FALSE(button(*window, "cmdRun")->isEnabled());
    EXPECT_TRUE(button(*window, "cmdCancel")->isEnabled());
    // Exporting is off during a run, although the earlier map is still there, and comes back after
    // the cancel.
    EXPECT_FALSE(button(*window, "cmdExportData")->isEnabled());
    button(*window, "cmdCancel")->click();
    ASSERT_TRUE(waitFor([&] { return !window->running(); }, RunWait));
    EXPECT_TRUE(fake.sawCancel);
    EXPECT_EQ(summary(*window), before);
    EXPECT_EQ(chart(*window), picture);
    EXPECT_EQ(window->map().Window, 250);
    EXPECT_TRUE(button(*window, "cmdExportData")->isEnabled());
    EXPECT_TRUE(dialogs.boxes().empty());

    // Exit during a run returns once the run has stopped.
    fake.started = false;
    // hold is still set, so this run also lasts until it is cancelled, this time by Exit.
    button(*window, "cmdRun")->click();
    ASSERT_TRUE(waitFor([&] { return fake.started.load(); }, RunWait));
    // No wait follows the click, so Exit itself must cancel the run and stay until it has stopped;
    // the checks hold as soon as it returns.
    button(*window, "cmdExit")->click();
    EXPECT_TRUE(fake.returned);
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StabilityWindowTest, TheWindowLengthAndTheWholeFileReachTheComputation)
{
    FakeRun fake;
    const auto window = open(fake.runner());
    EXPECT_EQ(fake.settings.Window, 250);
    EXPECT_EQ(fake.settings.MovingAverageLength, movingAverageLength(*state));
    EXPECT_EQ(fake.quotes, 500u);

    auto* length = window->findChild<QSpinBox*>("spnWindow");
    // A window of 400 days leaves 500 - 400 + 1 = 101 columns.
    length->setValue(400);
    ASSERT_TRUE(run(*window));
    EXPECT_EQ(fake.settings.Window, 400);
    EXPECT_EQ(window->map().Columns.size(), 101u);

    // The whole file: its own default, every record read again.
    const int fileQuotes = state->LoadedFrom.FileQuotes;
    ASSERT_GT(fileQuotes, 500);
    // Ticking the box resets the length to the default for the file's number of quotes, replacing
    // the 400 typed before. The computation itself waits for Run.
    window->findChild<QCheckBox*>("chkWholeFile")->setChecked(true);
    EXPECT_EQ(length->value(), defaultStabilityWindow(fileQuotes));
    ASSERT_TRUE(run(*window));
    EXPECT_EQ(fake.quotes, static_cast<std::size_t>(fileQuotes));
    EXPECT_EQ(window->map().Days, fileQuotes);
    EXPECT_TRUE(dialogs.boxes().empty());

    // A window longer than the quotes says so, and nothing runs.
    const int calls = fake.calls;
    // One more than the file holds is the smallest length that cannot fit. The spin box has to
    // accept it, since setValue would otherwise cut it to the maximum and the message would not
    // appear.
    length->setValue(fileQuotes + 1);
    button(*window, "cmdRun")->click();
    EXPECT_FALSE(window->running());
    // The length is checked before the runner is called, so the call count stays the same and the
    // last map remains on show.
    EXPECT_EQ(fake.calls, calls);
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, stabilityWindowProblem(fileQuotes, fileQuotes + 1));
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
    EXPECT_EQ(window->map().Days, fileQuotes);
}

TEST_F(StabilityWindowTest, TheExportsWriteTheCsvAndTheChartsPicture)
{
    TempDir folder;
    const auto window = open();
    // Queues the answer to the next Save dialog, so it must come before the click. The dialog is
    // recorded as a box, and its proposed name is the quote file's name without its extension.
    dialogs.queueSaveFile(folder.withSlash() + "map.csv");
    button(*window, "cmdExportData")->click();
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].proposed, state->DataPath + "SP500 stability.csv");
    EXPECT_EQ(folder.read("map.csv"), stabilityCsv(window->map(), window->mappedQuotes()));

    dialogs.clear();
    dialogs.queueSaveFile(folder.withSlash() + "map.png");
    button(*window, "cmdExportChart")->click();
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].proposed, state->DataPath + "SP500 stability.png");
    QImage png(QString::fromStdString(folder.withSlash() + "map.png"));
    ASSERT_FALSE(png.isNull());
    const QImage shown = chart(*window);
    // Both images are brought to one pixel format first, because a PNG may load in another format
    // than the chart's and images of different formats do not compare as equal.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32),
              shown.convertToFormat(QImage::Format_RGB32));

    dialogs.clear();
    dialogs.queueSaveFile(folder.withSlash() + "map.svg");
    button(*window, "cmdExportChart")->click();
    EXPECT_NE(folder.read("map.svg").find("<svg"), std::string::npos);

    dialogs.clear();
    // The extension chooses the picture format, and .bmp is not one of those offered: a message
    // appears and no file is written. texts() is counted here because boxes() also holds the Save
    // dialog.
    dialogs.queueSaveFile(folder.withSlash() + "map.bmp");
    button(*window, "cmdExportChart")->click();
    ASSERT_EQ(dialogs.texts().size(), 1U);
    EXPECT_EQ(dialogs.texts()[0], ChartFileNameMessage);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "map.bmp"));
}

TEST_F(StabilityWindowTest, PrintAsksForThePdfFile)
{
    TempDir folder;
    const auto window = open();
    // A failed ASSERT inside the helper would leave just the helper; this wrapper stops the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(choosePdfPrinter());
    const std::string pdf = folder.withSlash() + "map.pdf";
    dialogs.queueSaveFile(pdf);
    button(*window, "cmdPrint")->click();
    // Undone before the checks, so that a failing ASSERT cannot leave the PDF printer chosen for
    // later tests.
    forgetPrinterChoice();
    ASSERT_EQ(dialogs.boxes().size(), 1U) << "one Save-file dialog and no message";
    EXPECT_TRUE(dialogs.boxes()[0].isSaveFile);
    EXPECT_EQ(dialogs.boxes()[0].proposed, state->DataPath + "SP500 cycle stability.pdf");
    const std::string bytes = folder.read("map.pdf");
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
}

TEST_F(StabilityWindowTest, TheMenuCommandOpensTheWindow)
{
    // Shares the fixture's state. Form_Load runs on it, so the sample is chosen and read again
    // afterwards, and boxes from loading are cleared before the menu command is tried.
    frmMain main(*state);
    ASSERT_TRUE(main.Form_Load());
    main.show();
    state->DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
    state->QuoteFileName = "SP500.Txt";
    state->NumQuotes = Shown(ReadQuoteFile(*state));
    dialogs.clear();
    expectMenuOpens<frmStability>(main, "mnuParametersAutomateStability",
                                  "ONX Cycle Stability - [SP500.Txt]");
    EXPECT_TRUE(dialogs.boxes().empty());
}
