// The walk-forward window on the shipped S&P 500 sample: a run fills the report and the chart,
// the controls reach the computation as chosen, Cancel and closing during a run leave nothing
// half-shown, the exports write the CSV and the chart's picture, Print asks for its PDF file,
// a range too short says so before anything runs, the whole-file box reads the file again, and
// the menu command opens the window only with a quote file; the market regime of the quotes
// tested is shown beside the report. With ONDARA_SCREENSHOTS set to a folder, the window after a
// run is saved there as Walk_Forward_Test.png, and its printout as Walk_Forward_Test.pdf.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "ModalDriver.h"
#include "QtTestSupport.h"
#include "analysis/basRegime.h"
#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/ChartPicture.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Printer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "walkforward/basWalkForwardChart.h"
#include "walkforward/frmWalkForward.h"

namespace {

// How long a run of the window may take in these tests, in milliseconds.
constexpr int RunWait = 10000;

// Leaves the alpha at its default, opaque. The pixels compared with it must match exactly, so the
// blended edges of smoothed lines and letters do not count as the colour.
QColor qColor(Rgb colour)
{
    return QColor(colour.r, colour.g, colour.b);
}

// A computation the test controls: it records what it was given, counts one series done, and
// either finishes at once with origins at every day from the first origin, or holds until it is
// cancelled and then returns an incomplete result.
class FakeRun : public FakeRunRecord<WalkSettings> {
public:
    // The function returned holds a pointer to this object and writes through it during a run. The
    // FakeRun must therefore live at least as long as a run of the window it was handed to.
    WalkRunner runner()
    {
        return [this](std::span<const QuoteRecord> given, const WalkSettings& chosen,
                      std::atomic<int>* done, const std::atomic<bool>* cancel) {
            called(given.size(), chosen);
            Reported<WalkForwardResult> out;
            // Counted before the hold, so that a held run already has one step to show: the cancel
            // test waits for the progress bar to reach 1 while the run is still going on.
            ++*done;
            if (hold) {
                // Blocks here until the window asks for the stop. The result then goes back as it
                // was made, without origins and with Complete not set; `returned` is set last, so
                // a test that finds it true knows the run has got past the wait.
                holdUntilCancelled(cancel);
                returned = true;
                return out;
            }
            WalkForwardResult& result = out.Value;
            result.Settings = chosen;
            result.Days = static_cast<int>(given.size());
            // Days count from 1, and the last origin must leave a whole horizon of days after it.
            // With 300 quotes, a first origin of 100 and a horizon of 25, t runs from 100 to 275,
            // which gives 176 origins; a range too short gives none.
            for (int t = chosen.FirstOrigin; t <= result.Days - chosen.Horizon; ++t) {
                WalkOrigin origin;
                origin.Day = t;
                origin.Fitted = true;
                for (int k = 1; k <= chosen.Horizon; ++k) {
                    // Day t lies at index t - 1 of the span. The two projections part from the
                    // same close, one rising and one falling by 1 a day: from a close of 400 the
                    // composite goes 401, 402, and the forecast 399, 398.
                    origin.Composite.push_back(given[static_cast<std::size_t>(t - 1)].Close + k);
                    origin.Forecast.push_back(given[static_cast<std::size_t>(t - 1)].Close - k);
                }
                result.Origins.push_back(origin);
            }
            // One entry for each day of the horizon, as with the projections above. The first hit
            // rate, 0.6, lies above the chance band of 0.4 to 0.58 and the second, 0.45, inside
            // it.
            for (int k = 1; k <= chosen.Horizon; ++k) {
                result.HitRateByDay[0].push_back(0.6);
                result.HitRateByDay[1].push_back(0.45);
                result.ChanceLow.push_back(0.4);
                result.ChanceHigh.push_back(0.58);
            }
            // Set on this path alone: it is what tells a finished run from a cancelled one, whose
            // result the window must not take over.
            result.Complete = true;
            returned = true;
            return out;
        };
    }
};

// Each test gets a fresh state with the shipped sample loaded and its own scripted dialogs. The
// windows work on this same state by reference, so a test may change it after opening one, as the
// test of the short ranges does.
class WalkForwardWindowTest : public ::testing::Test, protected RunWindowControls {
protected:
    void SetUp() override
    {
        state = std::make_unique<ProgramState>();
        state->AppPath = ONDARA_SHIPPED_DATA;
        state->MovingAverageIndex = "20";
        // The slash at the end is needed: file names are joined to this path by plain
        // concatenation, here and in the names the Save dialogs propose.
        state->DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
        state->QuoteFileName = "SP500.Txt";
        // Reading the sample shows a notice. The scripted dialogs, being a member, are in place
        // before SetUp starts and take it.
        state->NumQuotes = Shown(ReadQuoteFile(*state));
        // Leaves room for the latest first origin these tests choose, 200, with its horizon of 25
        // days. A failure here keeps the test's body from running.
        ASSERT_GT(state->NumQuotes, 300);
        // The notice that the file holds more than the tables do.
        dialogs.clear();
    }

    // A test that needs real figures passes no runner; the others pass a FakeRun's, which is quick
    // and can be held. The events are run once so that the window is laid out and painted before a
    // test looks at its chart.
    std::unique_ptr<frmWalkForward> open(WalkRunner runner = {})
    {
        auto window = std::make_unique<frmWalkForward>(*state, nullptr, std::move(runner));
        window->show();
        QApplication::processEvents();
        return window;
    }
    static std::string report(QWidget& window) { return boxText(window, "txtReport"); }
    static bool run(frmWalkForward& window) { return runToEnd(window, "cmdRun", RunWait); }

    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state;
};

} // namespace

TEST_F(WalkForwardWindowTest, ARunFillsTheReportAndTheChart)
{
    const auto window = open();
    EXPECT_EQ(window->windowTitle().toStdString(), "ONX Walk-Forward Test - [SP500.Txt]");
    // Before a run: the closes only (the projections' colour only in the legend), and nothing to
    // print or export.
    const double ratio = chart(*window).devicePixelRatio();
    // Kept as the base for the count after the run: the legend shows this colour from the start,
    // so only what comes on top of it can be the projections.
    const int legend = countPixels(chart(*window), qColor(WalkChartColors::CompositeProjection));
    // The bound is for device pixels, which grow with the square of the ratio: 400 on a plain
    // screen, 1600 at a ratio of 2.
    EXPECT_LT(legend, 400 * ratio * ratio);
    EXPECT_GT(countPixels(chart(*window), qColor(WalkChartColors::Closes)), 300);
    for (const char* name : {"cmdPrint", "cmdExportData", "cmdExportChart", "cmdCancel"})
        EXPECT_FALSE(button(*window, name)->isEnabled()) << name;

    ASSERT_TRUE(run(*window));
    // The message is put together only when the check fails, and then there is a first box to
    // read.
    EXPECT_TRUE(dialogs.boxes().empty()) << dialogs.boxes()[0].text;
    const WalkForwardResult& result = window->result();
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.Days, state->NumQuotes);
    EXPECT_EQ(result.Settings.Method, WalkMethod::Automate3);
    EXPECT_EQ(result.Settings.Horizon, WalkDefaultHorizon);
    EXPECT_FALSE(result.Origins.empty());
    // The expected text is worked out again from the window's own result, so the test holds
    // whatever the wording of the report, as long as the box shows that result.
    EXPECT_EQ(report(*window), joinedText(walkForwardLines(result)));
    // The regime of the quotes tested, as the regime check words it.
    const std::string regime =
        window->findChild<QPlainTextEdit*>("txtRegime")->toPlainText().toStdString();
    EXPECT_FALSE(regime.empty());
    // Checked against the quotes the run used, which the window keeps, and not against the tables
    // of the state; the two differ when the whole file is tested.
    EXPECT_EQ(regime, joinedText(regimeLines(checkRegime(closesOf(window->testedQuotes())))));
    const QImage image = chart(*window);
    EXPECT_GT(countPixels(image, qColor(WalkChartColors::CompositeProjection)), legend + 500);
    EXPECT_GT(countPixels(image, qColor(WalkChartColors::ChanceBand)), 500);
    auto* progress = window->findChild<QProgressBar*>("prgRun");
    EXPECT_EQ(progress->value(), progress->maximum());
    // The bar counts finished series: the surrogates and one more. Its value equal to this maximum
    // means that none was left out.
    EXPECT_EQ(progress->maximum(), WalkDefaultSurrogates + 1);
    for (const char* name : {"cmdPrint", "cmdExportData", "cmdExportChart", "cmdRun"})
        EXPECT_TRUE(button(*window, name)->isEnabled()) << name;
    EXPECT_FALSE(button(*window, "cmdCancel")->isEnabled());

    // The forecast's projections come and go with their box.
    EXPECT_GT(countPixels(image, qColor(WalkChartColors::ForecastProjection)), 0);
    window->findChild<QCheckBox*>("chkForecast")->setChecked(false);
    QApplication::processEvents();
    // The count takes in the whole chart, legend included, so zero means that the colour is gone
    // from there too. The events must run first, or the chart might not yet be drawn anew.
    EXPECT_EQ(countPixels(chart(*window), qColor(WalkChartColors::ForecastProjection)), 0);
    window->findChild<QCheckBox*>("chkForecast")->setChecked(true);
    QApplication::processEvents();

    const QString folder = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath("Walk_Forward_Test.png"));
}

TEST_F(WalkForwardWindowTest, TheControlsReachTheComputationAsChosen)
{
    FakeRun fake;
    const auto window = open(fake.runner());
    struct Case {
        const char* name;
        int method;
        const char* horizon;
        int firstOrigin;
        WalkMethod expected;
    };
    // The defaults must stay first. A method of -1 leaves the controls alone, and the cases share
    // one window, so after any other case the controls would hold that case's choices.
    const Case cases[] = {
        {"the defaults", -1, nullptr, 0, WalkMethod::Automate3},
        {"one cycle, 5 days, a later origin", 0, "5", 150, WalkMethod::Automate1},
        {"two cycles, 10 days", 1, "10", 120, WalkMethod::Automate2},
        {"the cycle scan", 3, "25", 200, WalkMethod::Scan},
    };
    auto* method = window->findChild<QComboBox*>("cboMethod");
    auto* horizon = window->findChild<QComboBox*>("cboHorizon");
    auto* first = window->findChild<QSpinBox*>("spnFirstOrigin");
    EXPECT_EQ(first->minimum(), WalkShortestHistory);
    ASSERT_EQ(method->count(), 4);
    EXPECT_EQ(method->itemText(0).toStdString(), "Automate One Cycle");
    EXPECT_EQ(method->itemText(3).toStdString(), "Cycle Scan");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.method >= 0) {
            method->setCurrentIndex(c.method);
            horizon->setCurrentText(QString::fromLatin1(c.horizon));
            first->setValue(c.firstOrigin);
        }
        ASSERT_TRUE(run(*window));
        EXPECT_EQ(fake.settings.Method, c.expected);
        // Without a horizon of its own a case expects the default of 25, and below, without a
        // method, the first origin of 100. The second case picks "5" and 150, and so expects 5 and
        // 150.
        EXPECT_EQ(fake.settings.Horizon, c.horizon ? std::atoi(c.horizon) : 25);
        EXPECT_EQ(fake.settings.FirstOrigin, c.method >= 0 ? c.firstOrigin : 100);
        EXPECT_EQ(fake.settings.MovingAverageLength, movingAverageLength(*state));
        EXPECT_EQ(fake.quotes, static_cast<std::size_t>(state->NumQuotes));
        // The fake puts its first origin on the day it was given, so this shows that the result in
        // the window comes from this case's run and not from the one before.
        EXPECT_EQ(window->result().Origins.front().Day, fake.settings.FirstOrigin);
    }
}

// Goes through a cancel twice: in a window with nothing to show yet, and in one that already shows
// a finished run. Either must look afterwards as it did before the click.
TEST_F(WalkForwardWindowTest, CancelMidRunLeavesWhatWasShownBefore)
{
    for (const bool earlierRun : {false, true}) {
        SCOPED_TRACE(earlierRun ? "after a finished run" : "before any run");
        FakeRun fake;
        const auto window = open(fake.runner());
        if (earlierRun) {
            ASSERT_TRUE(run(*window));
        }
        const std::string before = report(*window);
        const QImage picture = chart(*window);
        const std::size_t origins = window->result().Origins.size();

        fake.hold = true;
        // An earlier run has left this flag set, and the wait below would then end before the held
        // run had begun. Both flags are set before the click, as the run reads them once it
        // starts.
        fake.started = false;
        button(*window, "cmdRun")->click();
        ASSERT_TRUE(waitFor([&] { return fake.started.load(); }, RunWait));
        // The window stays usable while the run holds: its events run, the progress shows.
        ASSERT_TRUE(waitFor(
            [&] { return window->findChild<QProgressBar*>("prgRun")->value() == 1; }, RunWait));
        EXPECT_TRUE(window->running());
        EXPECT_FALSE(button(*window, "cmdRun")->isEnabled());
        EXPECT_TRUE(button(*window, "cmdCancel")->isEnabled());
        EXPECT_FALSE(button(*window, "cmdPrint")->isEnabled());

        button(*window, "cmdCancel")->click();
        ASSERT_TRUE(waitFor([&] { return !window->running(); }, RunWait));
        EXPECT_TRUE(fake.sawCancel);
        EXPECT_EQ(report(*window), before);
        EXPECT_EQ(chart(*window), picture);
        EXPECT_EQ(window->result().Origins.size(), origins);
        // The cancelled run's incomplete result is dropped: after an earlier run the old complete
        // one still stands, and without one the result stays incomplete, with the exports
        // disabled.
        EXPECT_EQ(window->result().Complete, earlierRun);
        EXPECT_EQ(button(*window, "cmdExportData")->isEnabled(), earlierRun);
        EXPECT_TRUE(button(*window, "cmdRun")->isEnabled());
        EXPECT_TRUE(dialogs.boxes().empty());

        // A run after the cancelled one goes through.
        fake.hold = false;
        ASSERT_TRUE(run(*window));
        EXPECT_TRUE(window->result().Complete);
        EXPECT_FALSE(report(*window).empty());
    }
}

// Both ways of ending a window must stop its run and wait for it, as the run works on through
// pointers to things the window's owner may free next.
TEST_F(WalkForwardWindowTest, ClosingDuringARunCancelsItAndWaitsForIt)
{
    FakeRun fake;
    fake.hold = true;
    auto window = open(fake.runner());
    button(*window, "cmdRun")->click();
    ASSERT_TRUE(waitFor([&] { return fake.started.load(); }, RunWait));
    // The click returns after the window has closed, so the checks that follow look at the flags
    // directly; waiting for them here would hide an exit that came back too early.
    button(*window, "cmdExit")->click();
    // Exit returned only once the run had stopped.
    EXPECT_TRUE(fake.returned);
    EXPECT_TRUE(fake.sawCancel);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->running());
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.boxes().empty());

    // Destroying a window during a run waits for it as well.
    FakeRun other;
    other.hold = true;
    // The new window is built before the old, closed one is destroyed by the assignment. The old
    // one's runner still points to `fake`, which is alive until the test ends.
    window = open(other.runner());
    button(*window, "cmdRun")->click();
    ASSERT_TRUE(waitFor([&] { return other.started.load(); }, RunWait));
    window.reset();
    EXPECT_TRUE(other.returned);
}

TEST_F(WalkForwardWindowTest, TheExportsWriteTheCsvAndTheChartsPicture)
{
    TempDir folder;
    FakeRun fake;
    const auto window = open(fake.runner());
    ASSERT_TRUE(run(*window));

    // The answer must be queued before the click: the dialog opens and is answered within it.
    dialogs.queueSaveFile(folder.withSlash() + "test.csv");
    button(*window, "cmdExportData")->click();
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_TRUE(dialogs.boxes()[0].isSaveFile);
    EXPECT_EQ(dialogs.boxes()[0].proposed, state->DataPath + "SP500 walk-forward.csv");
    // Compared as a whole with the text made from the window's result and the quotes it tested, so
    // a single differing character fails.
    EXPECT_EQ(folder.read("test.csv"), walkForwardCsv(window->result(), window->testedQuotes()));

    // Empties the record, so that the count of one below is for the next click alone.
    dialogs.clear();
    dialogs.queueSaveFile(folder.withSlash() + "test.png");
    button(*window, "cmdExportChart")->click();
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].proposed, state->DataPath + "SP500 walk-forward.png");
    QImage png(QString::fromStdString(folder.withSlash() + "test.png"));
    ASSERT_FALSE(png.isNull());
    const QImage shown = chart(*window);
    EXPECT_EQ(png.size(), shown.size());
    // Images of different formats count as different even when their pixels agree, and reading a
    // PNG may give another format than the chart's. Both are brought to one format first.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));

    dialogs.clear();
    dialogs.queueSaveFile(folder.withSlash() + "test.svg");
    button(*window, "cmdExportChart")->click();
    EXPECT_NE(folder.read("test.svg").find("<svg"), std::string::npos);

    // Another ending is refused with the main window's warning; a cancelled dialog writes nothing.
    dialogs.clear();
    dialogs.queueSaveFile(folder.withSlash() + "test.bmp");
    button(*window, "cmdExportChart")->click();
    // The Save dialog itself counts among the boxes, so a message is looked for among the texts,
    // which leave that dialog out.
    ASSERT_EQ(dialogs.texts().size(), 1U);
    EXPECT_EQ(dialogs.texts()[0], ChartFileNameMessage);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "test.bmp"));
    dialogs.clear();
    dialogs.queueSaveFile("");
    button(*window, "cmdExportData")->click();
    EXPECT_TRUE(dialogs.texts().empty());
}

TEST_F(WalkForwardWindowTest, PrintAsksForThePdfFileAndPrintsTheChartAndTheReport)
{
    TempDir folder;
    const auto window = open();
    ASSERT_TRUE(run(*window));
    // Print Setup: printouts go to PDF files.
    ASSERT_NO_FATAL_FAILURE(choosePdfPrinter());
    const std::string pdf = folder.withSlash() + "walk.pdf";
    dialogs.queueSaveFile(pdf);
    button(*window, "cmdPrint")->click();
    // Comes before the checks, since a failed ASSERT leaves the test at once and the printer
    // chosen would then stay in force for the tests that follow.
    forgetPrinterChoice();
    ASSERT_EQ(dialogs.boxes().size(), 1U) << "one Save-file dialog and no message";
    EXPECT_TRUE(dialogs.boxes()[0].isSaveFile);
    EXPECT_EQ(dialogs.boxes()[0].proposed, state->DataPath + "SP500 walk-forward test.pdf");
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    // The search for "/Type /Page" also finds "/Type /Pages", the node that holds the pages, so
    // those are taken off: two pages under one node give 3 - 1 = 2.
    EXPECT_GE(content.count("/Type /Page") - content.count("/Type /Pages"), 1);
    const QString screenshots = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    if (!screenshots.isEmpty())
        QFile::copy(QString::fromStdString(pdf), QDir(screenshots).filePath("Walk_Forward_Test.pdf"));
}

TEST_F(WalkForwardWindowTest, ARangeTooShortSaysWhyBeforeAnythingRuns)
{
    FakeRun fake;
    const auto window = open(fake.runner());
    // With the default first origin of 100 and horizon of 25, the first projection ends on day
    // 125. 60 quotes do not reach the origin, 110 leave 10 days after it, and 124 are one day
    // short.
    for (const int quotes : {60, 110, 124}) {
        SCOPED_TRACE(quotes);
        dialogs.clear();
        state->NumQuotes = quotes;
        // The expected words come from the same check, given the window's present settings, so the
        // box must show its text unchanged.
        const std::string problem = walkForwardProblem(quotes, window->settings());
        ASSERT_FALSE(problem.empty());
        button(*window, "cmdRun")->click();
        ASSERT_EQ(dialogs.boxes().size(), 1U);
        EXPECT_EQ(dialogs.boxes()[0].text, problem);
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
        EXPECT_FALSE(window->running());
    }
    // Counted over all three ranges: the fake was not called once, so the check comes before the
    // computation starts.
    EXPECT_EQ(fake.calls, 0);
    EXPECT_TRUE(report(*window).empty());
}

TEST_F(WalkForwardWindowTest, TheWholeFileBoxReadsEveryRecordOfTheFileAgain)
{
    TempDir folder;
    // A file longer than the tables hold: the sample twice over, the second copy a year on.
    std::string text;
    {
        QFile file(QString::fromStdString(state->DataPath + "SP500.Txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string once = file.readAll().toStdString();
        text = once;
        std::string later = once;
        // Pattern and replacement are both four characters long, so the text keeps its length, and
        // the step of 4 goes on behind what was just replaced. The second loop does not touch the
        // first one's work, as it looks for another number.
        for (std::size_t at = 0; (at = later.find("/01,", at)) != std::string::npos; at += 4)
            later.replace(at, 4, "/03,");
        for (std::size_t at = 0; (at = later.find("/02,", at)) != std::string::npos; at += 4)
            later.replace(at, 4, "/04,");
        text += later;
    }
    folder.write("Long.Txt", text);
    state->DataPath = folder.withSlash();
    state->QuoteFileName = "Long.Txt";
    state->NumQuotes = Shown(ReadQuoteFile(*state));
    ASSERT_EQ(state->NumQuotes, MaxQuotes);
    dialogs.clear();
    // The number of records in the file, as against NumQuotes, which stops at what the tables
    // hold. The test needs the two to differ, or the box would make no difference.
    const int fileQuotes = state->LoadedFrom.FileQuotes;
    ASSERT_GT(fileQuotes, MaxQuotes);

    FakeRun fake;
    const auto window = open(fake.runner());
    auto* whole = window->findChild<QCheckBox*>("chkWholeFile");
    EXPECT_EQ(whole->text().toStdString(),
              "Use the whole file (" + std::to_string(fileQuotes) + " quotes)");
    EXPECT_FALSE(whole->isChecked());
    ASSERT_TRUE(run(*window));
    EXPECT_EQ(fake.quotes, static_cast<std::size_t>(MaxQuotes));

    whole->setChecked(true);
    ASSERT_TRUE(run(*window));
    EXPECT_EQ(fake.quotes, static_cast<std::size_t>(fileQuotes));
    EXPECT_EQ(window->testedQuotes().size(), static_cast<std::size_t>(fileQuotes));
    EXPECT_EQ(window->result().Days, fileQuotes);
    // Reading the file again for a run is silent: the notice about a file longer than the tables
    // does not come up a second time.
    EXPECT_TRUE(dialogs.boxes().empty());

    // A file that can no longer be read says so, and nothing runs.
    std::filesystem::remove(folder.path() / "Long.Txt");
    const int calls = fake.calls;
    button(*window, "cmdRun")->click();
    EXPECT_FALSE(window->running());
    EXPECT_EQ(fake.calls, calls);
    EXPECT_FALSE(dialogs.texts().empty());
    // A read that fails leaves the quotes of the last run in place, so they still belong to the
    // result on show.
    EXPECT_EQ(window->testedQuotes().size(), static_cast<std::size_t>(fileQuotes));
}

TEST_F(WalkForwardWindowTest, TheMenuCommandOpensTheWindowOnlyWithAQuoteFile)
{
    frmMain main(*state);
    ASSERT_TRUE(main.Form_Load());
    main.show();
    // Set after Form_Load, so that the command finds the sample whatever the loading of the main
    // window did to the state.
    state->DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
    state->QuoteFileName = "SP500.Txt";
    state->NumQuotes = Shown(ReadQuoteFile(*state));
    dialogs.clear();
    expectMenuOpens<frmWalkForward>(main, "mnuParametersAutomateWalk",
                                    "ONX Walk-Forward Test - [SP500.Txt]");
    EXPECT_TRUE(dialogs.boxes().empty());

    // The name alone is cleared and NumQuotes keeps its value, so it is the empty name that makes
    // the command show the notice and open nothing.
    state->QuoteFileName.clear();
    trigger(main, "mnuParametersAutomateWalk");
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, LoadQuotesNotice().Text);
    EXPECT_EQ(dialogs.boxes()[0].title, LoadQuotesNotice().Title);
}

// The chart on a canvas without any window, as the command line draws it: the projections'
// pixels inside the upper plot and the band's inside the lower plot (the legends' smoothed letters
// beside the plots may hold either colour).
TEST(WalkForwardChartCanvas, TheProjectionsAndTheBandStayInTheirPlots)
{
    ProgramState state;
    state.DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
    state.QuoteFileName = "SP500.Txt";
    state.MovingAverageIndex = "20";
    // Must stand before the file is read, to take the notice that reading brings up.
    ScriptedDialogs dialogs;
    state.NumQuotes = Shown(ReadQuoteFile(state));
    // The table is filled from index 1. The span starts there, so that its first element is the
    // first quote, as RunWalkForward and the chart expect.
    const std::span<const QuoteRecord> quotes(state.Quotes.data() + 1,
                                              static_cast<std::size_t>(state.NumQuotes));
    WalkSettings settings;
    settings.MovingAverageLength = 20;
    const Reported<WalkForwardResult> run = RunWalkForward(quotes, settings);
    ASSERT_TRUE(run.Value.Complete);

    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        Canvas canvas(Qt::white, QSize(664, 328), ratio);
        const WalkChartPlots plots = drawWalkForwardPanel(canvas, run.Value, quotes);
        // Turns a plot's area into device pixels, both corners included. The far corner takes in
        // the whole of its last logical pixel: at a ratio of 2, pixel 10 covers device pixels 20
        // and 21, and (10 + 1) * 2 - 1 gives 21.
        const auto pixels = [&](const ChartArea& area) {
            const QPoint topLeft = canvas.pixelAt(area.left, area.top);
            const QPoint bottomRight =
                canvas.pixelAt(area.left + area.width, area.top + area.height);
            return QRect(QPoint(topLeft.x() * ratio, topLeft.y() * ratio),
                         QPoint((bottomRight.x() + 1) * ratio - 1,
                                (bottomRight.y() + 1) * ratio - 1));
        };
        const QRect upper = pixels(plots.Upper);
        const QRect lower = pixels(plots.Lower);
        const QImage image = canvas.image();
        int projection = 0;
        int band = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour(image.pixel(x, y));
                // In the rows of each plot, right of its labels, each colour only inside its own
                // plot.
                if (colour == qColor(WalkChartColors::CompositeProjection)) {
                    // Leaves out the legends above or below and the labels to the left. A pixel
                    // that gets through and is still not in the plot lies past its right edge,
                    // which is what the check inside catches.
                    if (y >= upper.top() && y <= upper.bottom() && x >= upper.left()) {
                        ++projection;
                        EXPECT_TRUE(upper.contains(x, y)) << x << "," << y;
                    }
                    // Outside the condition on purpose: the projections' colour is wrong anywhere
                    // in the lower plot, whichever rows the upper one takes up. The band is
                    // checked the same way round below.
                    EXPECT_FALSE(lower.contains(x, y)) << x << "," << y;
                }
                if (colour == qColor(WalkChartColors::ChanceBand)) {
                    if (y >= lower.top() && y <= lower.bottom() && x >= lower.left()) {
                        ++band;
                        EXPECT_TRUE(lower.contains(x, y)) << x << "," << y;
                    }
                    EXPECT_FALSE(upper.contains(x, y)) << x << "," << y;
                }
            }
        // Guards against a chart that passes by drawing nothing. The least counts grow with the
        // area: 1000 and 500 pixels at a ratio of 1, 4000 and 2000 at 2.
        EXPECT_GT(projection, 1000 * ratio * ratio);
        EXPECT_GT(band, 500 * ratio * ratio);
        EXPECT_TRUE(pngBytes(image).startsWith("\x89PNG"));
    }
}
