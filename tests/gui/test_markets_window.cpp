// The market scanner's window on the shipped samples and on the generated folder of the fixtures
// (tests/data/markets/make_markets.py): the table equals the command line's for the same folder,
// the rows sort by number where a column holds numbers, rows fill in while the run goes and
// Cancel keeps them with the table marked incomplete, a double-click or Enter opens the row's file
// in the main window as File Open does and closes the scanner, a row whose file cannot be read
// says why, Export writes the CSV and Print asks for its PDF file. With ONDARA_SCREENSHOTS set to
// a folder, the scanner on both folders is saved there (Scan_Markets_samples.png,
// Scan_Markets_generated.png) with the printout of the generated folder
// (Scan_Markets_printout.pdf).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

#include "ModalDriver.h"
#include "QtTestSupport.h"
#include "main/frmMain.h"
#include "markets/basMarkets.h"
#include "markets/frmMarkets.h"
#include "model/basProfiles.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Printer.h"
#include "support/Process.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

const std::string Samples = ONDARA_SHIPPED_DATA;

// How long a run of the window may take in these tests, in milliseconds.
constexpr int RunWait = 30000;

std::vector<std::string> splitLines(const std::string& text)
{
    // Splits at line feeds and drops them. Blank lines inside the text are kept, while a closing
    // line feed adds no empty entry: "a\n\nb\n" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A double-click as the window system delivers one: press, release, double-click, release.
void doubleClick(QWidget* widget, const QPoint& at)
{
    // A mouse event carries the point twice, relative to the widget and to the screen. `at` is in
    // the widget's own coordinates, which for a table means those of its viewport.
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event, so a release has to report that no
        // button is held any more, while the press and the double-click report the left one.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// The fixture folder of 40 files, written once for the whole suite.
const TempDir& generatedFolder()
{
    // The initialiser of a static local runs on the first call and not again, so the script runs
    // only if a test asks for the folder, and later calls return the same one. Tests share it and
    // must not change its files.
    static const TempDir* folder = [] {
        auto* made = new TempDir;
        const ProcessResult result = runProcess(
            "/usr/bin/python3",
            {std::string(ONDARA_TEST_DATA) + "/markets/make_markets.py", made->path().string()});
        // EXPECT, since a fatal assertion cannot be used in a function that returns a value. The
        // script's error output is added to the failure.
        EXPECT_EQ(result.status, 0) << result.err;
        return made;
    }();
    return *folder;
}

// Holds the state and the recorder of dialogs, but no window: tests build their own, because some
// pass a runner in place of the real scan and others reach the scanner through the main window.
// The helpers set the folder, start a run and translate between file names, headings and positions
// in the table.
class MarketsWindowTest : public ::testing::Test, protected RunWindowControls {
protected:
    // One test also calls this by hand, to start each of its cases from a new state. It must
    // therefore set up everything afresh and rely on nothing from an earlier call.
    void SetUp() override
    {
        state = std::make_unique<ProgramState>();
        state->AppPath = Samples;
        state->DataPath = Samples + "/";
        // The settings the command line reads when no settings file is there.
        state->MovingAverageIndex = DefaultMovingAverageIndex;
        state->CurrencyFormat = DefaultCurrencyFormat;
        state->ChartType = DefaultChartType;
        state->DataSource = DefaultDataSource;
    }

    static std::string status(QWidget& window)
    {
        return window.findChild<QLabel*>("lblStatus")->text().toStdString();
    }
    // Scans `folder` in the window and waits for the run to end.
    static bool scan(frmMarkets& window, const std::string& folder)
    {
        window.findChild<QLineEdit*>("txtFolder")->setText(QString::fromStdString(folder));
        // True when the run ended within RunWait. Events are handled during the wait, so this also
        // works from inside the loop of a modal scanner.
        return runToEnd(window, "cmdScan", RunWait);
    }
    // With no runner given, the window scans for real; a runner replaces the scan but not the
    // thread handling, the table or the buttons around it. The run has ended when this returns, so
    // the rows are already in their final order.
    std::unique_ptr<frmMarkets> openScanned(const std::string& folder, MarketsRunner runner = {})
    {
        auto window = std::make_unique<frmMarkets>(*state, nullptr, std::move(runner));
        window->show();
        EXPECT_TRUE(scan(*window, folder));
        return window;
    }
    static int column(const char* heading)
    {
        // Looks the column up by its heading, so that tests need no fixed numbers and survive a
        // column being added. An unknown heading fails the test but still returns a position, one
        // past the last column.
        const auto headings = marketHeadings();
        const auto at = std::find(headings.begin(), headings.end(), heading);
        EXPECT_NE(at, headings.end()) << heading;
        return static_cast<int>(at - headings.begin());
    }
    // The shown row of a file, or -1.
    static int shownRowOf(frmMarkets& window, const std::string& file)
    {
        // The index counts rows as they are shown, so it holds only until the table is sorted
        // again or refilled.
        const auto rows = window.shownFields();
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r][0] == file)
                return static_cast<int>(r);
        return -1;
    }
    // The messages File Open shows for the file, and the quotes it loads, on a state of its own.
    std::pair<std::vector<std::string>, int> fileOpenOf(const std::string& folder,
                                                        const std::string& file)
    {
        // This recorder belongs to the call, so the texts returned are those of this one read and
        // the fixture's own record is not what gets compared.
        ScriptedDialogs own;
        // A copy of the whole state, so that reading the file leaves the fixture's state without a
        // quote file. The folder is expected with its closing slash, as DataPath has it elsewhere.
        auto other = std::make_unique<ProgramState>(*state);
        other->DataPath = folder;
        other->QuoteFileName = file;
        other->NumQuotes = Shown(ReadQuoteFile(*other));
        return {own.texts(), other->NumQuotes};
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state;
};

} // namespace

TEST(MarketSortKey, ReadsTheNumbersTheTableWrites)
{
    // Expected keys are given as a range, because a bound such as "<0.01%" has to land just below
    // its figure and not on an exact value. Dates become year, month and day in one number:
    // "09/04/01" gives 20010904, and "12/31/99" gives 19991231.
    struct Case {
        const char* field;
        bool number;
        double low;
        double high;
    };
    const Case cases[] = {
        {"500", true, 500, 500},
        {"3.74%", true, 3.74, 3.74},
        {"-1.5", true, -1.5, -1.5},
        {"<0.01%", true, 0.0099999, 0.01},
        {"09/04/01", true, 20010904, 20010904},
        {"12/31/99", true, 19991231, 19991231},
        {"01/13/2003", true, 20030113, 20030113},
        {"", false, 0, 0},
        {"trending", false, 0, 0},
        {"No significant cycle", false, 0, 0},
        {"1.2.3", false, 0, 0},
    };
    // A bound sorts between the figures on either side of it.
    EXPECT_LT(marketSortKey("<0.01%").Number, marketSortKey("0.01%").Number);
    // Together with the line above, this fixes the place of the bound: below 0.01 but above
    // 0.0099, so it falls between the neighbours the table could show.
    EXPECT_GT(marketSortKey("<0.01%").Number, marketSortKey("0.0099%").Number);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const MarketSortKey key = marketSortKey(c.field);
        EXPECT_EQ(key.IsNumber, c.number);
        // For text that is no number, such as "1.2.3" with its two points, just the flag is
        // checked; Number has no promised value there.
        if (c.number) {
            EXPECT_GE(key.Number, c.low);
            EXPECT_LE(key.Number, c.high);
        }
    }
}

TEST_F(MarketsWindowTest, ItsTableIsTheCommandLinesTableOfTheSameFolder)
{
    // The samples are ordinary files; the generated folder adds those that cannot be read or have
    // no significant cycle, so rows with a problem are compared too.
    for (const std::string& folder : {Samples, generatedFolder().path().string()}) {
        SCOPED_TRACE(folder);
        const auto window = openScanned(folder);
        EXPECT_EQ(window->windowTitle().toStdString(), "ONX Scan Markets");
        const MarketScan& scan = window->scan();
        ASSERT_TRUE(scan.Complete);
        // Guards against an empty comparison: without files, two empty tables would agree.
        ASSERT_GT(scan.Files, 3);
        EXPECT_EQ(scan.Rows.size(), static_cast<std::size_t>(scan.Files));

        // Shown by strength once the run has ended, each row as marketFields writes it.
        std::vector<std::vector<std::string>> expected;
        // The order comes from the program's own sortedByStrength, so this checks that the window
        // applies it once the run has ended, not that the order itself is right.
        for (const MarketRow& row : sortedByStrength(scan.Rows))
            expected.push_back(marketFields(row));
        EXPECT_EQ(window->shownFields(), expected);

        // The command line on the same folder prints the same table and writes the same CSV.
        TempDir home;
        const std::string csv = home.withSlash() + "cli.csv";
        // HOME and XDG_CONFIG_HOME point to a new folder, so the command line finds no settings of
        // whoever runs the tests and falls back on the defaults. SetUp gives the window's state
        // the same ones; if the two drift apart, the tables differ.
        const ProcessResult cli =
            runProcess(ONDARA_EXECUTABLE, {"markets", folder, "--csv", csv},
                       environmentWith({{"HOME", home.path().string()},
                                        {"XDG_CONFIG_HOME", home.path().string()}}));
        ASSERT_EQ(cli.status, 0) << cli.err;
        const std::vector<std::string> table = marketTableLines(scan.Rows);
        const std::vector<std::string> printed = splitLines(cli.out);
        // Needed before the range below is cut out, since it would otherwise reach past the end of
        // the output. The command line may print more after the table, and those further lines are
        // not compared.
        ASSERT_GE(printed.size(), table.size());
        EXPECT_EQ(std::vector<std::string>(printed.begin(),
                                           printed.begin() + static_cast<long>(table.size())),
                  table);
        EXPECT_EQ(home.read("cli.csv"), marketCsv(scan));

        // The summary and the status line; the progress bar full.
        std::string summary;
        // Line feeds go between the lines and not after the last one, as the text box gives its
        // contents back.
        for (const std::string& line : marketSummaryLines(scan))
            summary += (summary.empty() ? "" : "\n") + line;
        EXPECT_EQ(window->findChild<QPlainTextEdit*>("txtSummary")->toPlainText().toStdString(),
                  summary);
        EXPECT_EQ(status(*window), std::to_string(scan.Files) + " files scanned.");
        auto* progress = window->findChild<QProgressBar*>("prgRun");
        EXPECT_EQ(progress->value(), scan.Files);
        EXPECT_EQ(progress->maximum(), scan.Files);
        // The shared periods stand out in red on the chart.
        ASSERT_FALSE(scan.SharedPeriods.empty());
        // A count of pixels and not a picture comparison: pure red must cover more than a few
        // stray dots, wherever the chart puts its bars.
        EXPECT_GT(countPixels(window->findChild<PictureBox*>("Pic1")->image(), QColor(255, 0, 0)),
                  100);
        EXPECT_TRUE(dialogs.boxes().empty());

        const QString shots = qEnvironmentVariable("ONDARA_SCREENSHOTS");
        if (!shots.isEmpty() && folder != Samples)
            window->table()->scrollToBottom(); // the rows that say why they were not scanned
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(
                folder == Samples ? "Scan_Markets_samples.png" : "Scan_Markets_generated.png"));
    }
}

TEST_F(MarketsWindowTest, AHeaderClickSortsByNumberWhereTheColumnHoldsNumbers)
{
    // Hand-made rows whose figures sort differently as texts ("100" < "25", "10.50%" < "2.25%",
    // "12/31/99" > "01/05/03") and a row with a problem.
    const auto made = [](const char* file, int quotes, const char* last, int period,
                         double amplitude) {
        MarketRow row;
        row.File = file;
        row.Path = std::string("/nowhere/") + file;
        row.FirstDate = "01/02/98";
        row.LastDate = last;
        row.Quotes = quotes;
        // One cycle per row, so the columns "Cycle 1" and "Amplitude 1" are filled from the period
        // and the amplitude given.
        row.Cycles = {{period, amplitude, 0.001}};
        return row;
    };
    std::vector<MarketRow> rows = {made("A.Txt", 100, "01/05/03", 120, 10.5),
                                   made("B.Txt", 25, "12/31/99", 5, 2.25),
                                   made("C.Txt", 1200, "06/30/02", 33, 3)};
    MarketRow bad;
    bad.File = "D.Txt";
    bad.Path = "/nowhere/D.Txt";
    // This row has neither quotes nor cycles, so its figures are blank. The cases below expect it
    // last in both directions of a numeric column, and first only when File, a column of text, is
    // sorted downwards.
    bad.Problem = "No significant cycle";
    rows.push_back(bad);
    // The rows are captured by value, so the runner owns its copy and does not depend on this
    // function's locals when the window calls it.
    MarketsRunner runner = [rows](const std::vector<std::string>& paths, const MarketSettings&,
                                  std::atomic<int>* done, const std::atomic<bool>*,
                                  const std::function<void(std::size_t, const MarketRow&)>& each) {
        MarketScan scan;
        scan.Files = static_cast<int>(paths.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // Hands over each row and then counts it as done, as the window needs both: the rows
            // for the table and the counter for its progress.
            each(k, rows[k]);
            ++*done;
        }
        scan.Rows = rows;
        scan.Complete = true;
        scan.MarketsByPeriod = marketsByPeriod(rows);
        // The shared periods are worked out from the counts by period, so the line before this has
        // to come first.
        scan.SharedPeriods = sharedPeriods(rows, scan.MarketsByPeriod);
        return scan;
    };
    const auto window = openScanned(Samples, runner);
    QTableView* table = window->table();
    EXPECT_TRUE(table->isSortingEnabled());
    struct Case {
        const char* heading;
        Qt::SortOrder order;
        std::vector<std::string> files;
    };
    // By quotes the order is 25, 100, 1200, hence B, A, C. By amplitude it is 2.25, 3, 10.5, and
    // by last date 1999, 2002, 2003, which both give B, C, A.
    const Case cases[] = {
        {"Quotes", Qt::AscendingOrder, {"B.Txt", "A.Txt", "C.Txt", "D.Txt"}},
        {"Quotes", Qt::DescendingOrder, {"C.Txt", "A.Txt", "B.Txt", "D.Txt"}},
        {"Amplitude 1", Qt::AscendingOrder, {"B.Txt", "C.Txt", "A.Txt", "D.Txt"}},
        {"Amplitude 1", Qt::DescendingOrder, {"A.Txt", "C.Txt", "B.Txt", "D.Txt"}},
        {"Cycle 1", Qt::AscendingOrder, {"B.Txt", "C.Txt", "A.Txt", "D.Txt"}},
        {"Last date", Qt::AscendingOrder, {"B.Txt", "C.Txt", "A.Txt", "D.Txt"}},
        {"File", Qt::DescendingOrder, {"D.Txt", "C.Txt", "B.Txt", "A.Txt"}},
    };
    QHeaderView* header = table->horizontalHeader();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.heading) + (c.order == Qt::AscendingOrder ? " up" : " down"));
        const int section = column(c.heading);
        // A click on a header sorts by it; a second click turns the order round.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        // The header keeps its order from the case before. When the same column comes again, the
        // first click has already turned it round; a second click is made only if the order is
        // still not the wanted one.
        if (header->sortIndicatorOrder() != c.order)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        // Both checks are fatal, because the order of the files means nothing if the click landed
        // on another column.
        ASSERT_EQ(header->sortIndicatorSection(), section);
        ASSERT_EQ(header->sortIndicatorOrder(), c.order);
        std::vector<std::string> files;
        for (const auto& row : window->shownFields())
            files.push_back(row[0]);
        EXPECT_EQ(files, c.files);
    }
}

TEST_F(MarketsWindowTest, RowsFillInAsTheyComeAndCancelKeepsThemMarkedIncomplete)
{
    // The real scan, held after its third row until Cancel is clicked.
    std::atomic<int> delivered{0};
    // Atomic because the runner sets it during the run while the test reads it from its own
    // thread. These two are declared before the window, whose runner refers to them, so they
    // outlive it.
    std::atomic<bool> sawCancel{false};
    MarketsRunner runner = [&](const std::vector<std::string>& paths, const MarketSettings& chosen,
                               std::atomic<int>* done, const std::atomic<bool>* cancel,
                               const std::function<void(std::size_t, const MarketRow&)>& rowDone) {
        return ScanMarkets(paths, chosen, done, cancel,
                           [&](std::size_t index, const MarketRow& row) {
                               // The row is passed on before the hold, otherwise the third one
                               // would never reach the table and the wait below would run out.
                               rowDone(index, row);
                               // At least three and not exactly three: a row that is delivered
                               // after the third waits for Cancel as well, so the scan cannot
                               // finish behind the test's back.
                               if (++delivered >= 3) {
                                   while (!cancel->load())
                                       QThread::msleep(1);
                                   sawCancel = true;
                               }
                           });
    };
    frmMarkets window(*state, nullptr, runner);
    window.show();
    window.findChild<QLineEdit*>("txtFolder")
        ->setText(QString::fromStdString(generatedFolder().path().string()));
    button(window, "cmdScan")->click();
    // The click returns at once with the run under way; if it waited for the end, the hold in the
    // runner would block the test here.
    ASSERT_TRUE(window.running());
    // The three rows reach the table while the run goes on; the window answers meanwhile.
    ASSERT_TRUE(waitFor([&] { return window.table()->model()->rowCount() == 3; }, RunWait));
    EXPECT_TRUE(window.running());
    EXPECT_TRUE(button(window, "cmdCancel")->isEnabled());
    EXPECT_FALSE(button(window, "cmdScan")->isEnabled());
    // rfind with position 0 looks for a match at the start only, so this is a test for a prefix.
    // The rest of the line changes as the run goes on.
    EXPECT_EQ(status(window).rfind("Scanning ", 0), 0u);
    button(window, "cmdCancel")->click();
    // Cancel only asks the run to stop. The counts and texts below are final once the window
    // itself reports that it is no longer running.
    ASSERT_TRUE(waitFor([&] { return !window.running(); }, RunWait));
    EXPECT_TRUE(sawCancel);

    const MarketScan& scan = window.scan();
    EXPECT_FALSE(scan.Complete);
    EXPECT_GE(scan.Rows.size(), 3u);
    // The exact number of rows is left open, since files already in work may still be delivered
    // after Cancel. It has to stay below the number of files, or the run would have been complete.
    EXPECT_LT(scan.Rows.size(), static_cast<std::size_t>(scan.Files));
    EXPECT_EQ(window.shownFields().size(), scan.Rows.size());
    EXPECT_EQ(status(window), "Cancelled: the table is incomplete, " +
                                  std::to_string(scan.Rows.size()) + " of " +
                                  std::to_string(scan.Files) + " files were scanned.");
    const std::string summary =
        window.findChild<QPlainTextEdit*>("txtSummary")->toPlainText().toStdString();
    EXPECT_NE(summary.find("Incomplete"), std::string::npos) << summary;
    // What was done can be exported and printed.
    EXPECT_TRUE(button(window, "cmdExport")->isEnabled());
    EXPECT_TRUE(button(window, "cmdPrint")->isEnabled());
    EXPECT_FALSE(button(window, "cmdCancel")->isEnabled());
}

TEST_F(MarketsWindowTest, ClosingDuringARunStopsIt)
{
    std::atomic<bool> sawCancel{false};
    MarketsRunner runner = [&](const std::vector<std::string>& paths, const MarketSettings&,
                               std::atomic<int>* done, const std::atomic<bool>* cancel,
                               const std::function<void(std::size_t, const MarketRow&)>&) {
        // Counts one file as done but delivers no row, then waits for the cancel flag. The run can
        // therefore end in no other way than by the window raising that flag.
        ++*done;
        while (!cancel->load())
            QThread::msleep(1);
        sawCancel = true;
        MarketScan scan;
        scan.Files = static_cast<int>(paths.size());
        return scan;
    };
    auto window = std::make_unique<frmMarkets>(*state, nullptr, runner);
    window->show();
    window->findChild<QLineEdit*>("txtFolder")->setText(QString::fromStdString(Samples));
    button(*window, "cmdScan")->click();
    ASSERT_TRUE(window->running());
    button(*window, "cmdExit")->click();
    // Checked straight after the click, with no waiting: Exit has to raise the flag and let the
    // runner return before it comes back. Otherwise the runner could still be using what the
    // window owns when the window is destroyed.
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(window->running());
    window.reset();
}

TEST_F(MarketsWindowTest, ADoubleClickOrEnterOpensTheFileInTheMainWindowAndClosesTheScanner)
{
    struct Case {
        const char* how;
        std::string folder;
        const char* file;
    };
    const Case cases[] = {
        {"double-click", Samples, "Gold.Txt"},
        {"Enter", Samples, "CrudeOil.Txt"},
        // A file longer than the program takes: File Open's notice comes too.
        {"Enter", generatedFolder().path().string(), "Long.Txt"},
        // Quotes but no significant cycle: the file itself opens.
        {"double-click", generatedFolder().path().string(), "Walk_01.Txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.file);
        // The main window of the case before is already gone at this point, since it lives inside
        // the loop, so replacing the state it referred to leaves nothing pointing to the old one.
        SetUp(); // a fresh state: no quote file loaded, the samples' folder the data folder
        frmMain main(*state);
        ASSERT_TRUE(main.Form_Load());
        main.resize(900, 700);
        main.show();
        QApplication::processEvents();
        ASSERT_TRUE(state->QuoteFileName.empty()) << "the scanner opens without a quote file";
        // Worked out first, while the state has no quote file yet, and through the same reading
        // that File Open does. For Long.Txt this yields both the notice and the shortened number
        // of quotes to expect.
        const auto [expectedTexts, expectedQuotes] = fileOpenOf(c.folder + "/", c.file);
        // From here on the record holds just what the scanner and the opening of the file say,
        // which is compared with File Open's own texts further down.
        dialogs.clear();
        bool closed = false;
        {
            ModalDriver driver;
            // Runs while the trigger call below is still inside the scanner's modal loop. A fatal
            // assertion leaves this function only, not the test; `closed` then stays false, and
            // the check after the call fails as well.
            driver.then([&](QWidget* modal) {
                auto* window = qobject_cast<frmMarkets*>(modal);
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(window->folder(), state->DataPath) << "the data folder proposed";
                ASSERT_TRUE(scan(*window, c.folder));
                // Found after the scan, because the table is sorted by strength at its end and the
                // file's place is not known before.
                const int row = shownRowOf(*window, c.file);
                ASSERT_GE(row, 0);
                QTableView* table = window->table();
                const QModelIndex cell = table->model()->index(row, 0);
                // Brings the row into view first. The place of a row that is scrolled out lies
                // outside the viewport, and the double-click would miss it.
                table->scrollTo(cell);
                if (std::string(c.how) == "Enter") {
                    table->setFocus();
                    // Enter acts on the current cell, so the table needs both the focus and this
                    // row as its current one.
                    table->setCurrentIndex(cell);
                    QTest::keyClick(table, Qt::Key_Return);
                } else {
                    doubleClick(table->viewport(), table->visualRect(cell).center());
                }
                closed = !window->isVisible();
                // If the file did not open, the scanner is closed by hand, or the trigger call
                // would wait for it without end; the failure is then reported through `closed`.
                if (!closed)
                    window->reject();
            });
            trigger(main, "mnuFileScanMarkets");
        }
        // Lets whatever the opening has left in the event queue run, so that the checks on the
        // main window see it finished.
        QApplication::processEvents();
        EXPECT_TRUE(closed);
        EXPECT_EQ(state->QuoteFileName, c.file);
        EXPECT_EQ(state->DataPath, c.folder + "/");
        EXPECT_EQ(state->NumQuotes, expectedQuotes);
        EXPECT_EQ(dialogs.texts(), expectedTexts);
        // A price scale with some height shows that the analysis ran on the new quotes, and not
        // just that the file name changed.
        EXPECT_GT(main.lastAnalysis().PriceScaleMax, main.lastAnalysis().PriceScaleMin)
            << "the main window drew what was loaded";
        EXPECT_EQ(main.windowTitle().toStdString(),
                  "Ondara - [" + c.folder + "/" + std::string(c.file) + "]");
    }
}

TEST_F(MarketsWindowTest, ARowWhoseFileCannotBeReadSaysWhyAndStays)
{
    const auto window = openScanned(generatedFolder().path().string());
    for (const char* file : {"Empty.Txt", "Short.Txt", "Binary.Txt"}) {
        SCOPED_TRACE(file);
        // The window is shared by the three files, so the record is emptied to count one message
        // for each of them.
        dialogs.clear();
        const int row = shownRowOf(*window, file);
        ASSERT_GE(row, 0);
        const auto fields = window->shownFields()[static_cast<std::size_t>(row)];
        // The reason stands in the last column. The message repeats it after the file name, so
        // table and message cannot disagree.
        const std::string problem = fields.back();
        ASSERT_FALSE(problem.empty()) << "the row says why";
        // Calls directly what a double-click or Enter leads to; the input itself is covered by the
        // test before.
        window->openRow(row);
        ASSERT_EQ(dialogs.texts().size(), 1u);
        EXPECT_EQ(dialogs.texts()[0], std::string(file) + ": " + problem);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(state->QuoteFileName.empty());
        // No file is handed on to the main window, so the scanner stays open and another row can
        // be chosen.
        EXPECT_FALSE(window->openedFile());
    }
}

TEST_F(MarketsWindowTest, ExportWritesTheCsvOfTheTable)
{
    const auto window = openScanned(Samples);
    TempDir folder;
    const std::string path = folder.withSlash() + "markets.csv";
    // The answer is queued before the click, because the Save-file question is asked and answered
    // within it.
    dialogs.queueSaveFile(path);
    button(*window, "cmdExport")->click();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].isSaveFile);
    EXPECT_EQ(dialogs.boxes()[0].proposed, Samples + "/markets.csv");
    EXPECT_EQ(folder.read("markets.csv"), marketCsv(window->scan()));
    // Cancelled: nothing written, nothing said.
    dialogs.clear();
    dialogs.queueSaveFile("");
    button(*window, "cmdExport")->click();
    // The texts are counted here and not the boxes, since the Save-file question is itself
    // recorded as a box.
    EXPECT_EQ(dialogs.texts().size(), 0u);
}

TEST_F(MarketsWindowTest, PrintAsksForThePdfFile)
{
    TempDir folder;
    const auto window = openScanned(generatedFolder().path().string());
    // A fatal failure inside a helper ends only the helper. This macro passes it on, so that
    // nothing is printed without the PDF printer chosen.
    ASSERT_NO_FATAL_FAILURE(choosePdfPrinter());
    const std::string pdf = folder.withSlash() + "markets.pdf";
    dialogs.queueSaveFile(pdf);
    button(*window, "cmdPrint")->click();
    // Comes before the checks, so that one that fails and leaves the test does not carry the
    // chosen printer over to the tests after it.
    forgetPrinterChoice();
    ASSERT_EQ(dialogs.boxes().size(), 1U) << "one Save-file dialog and no message";
    EXPECT_TRUE(dialogs.boxes()[0].isSaveFile);
    // The proposal is in the data folder, not in the folder scanned, and takes that folder's last
    // name: a scan of /data/abc is proposed as "abc markets.pdf".
    EXPECT_EQ(dialogs.boxes()[0].proposed,
              state->DataPath + generatedFolder().path().filename().string() + " markets.pdf");
    // A PDF file begins with these characters, which is enough to tell a real printout from an
    // empty or missing file. The layout is not checked.
    EXPECT_EQ(folder.read("markets.pdf").rfind("%PDF", 0), 0u);
    const QString shots = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    if (!shots.isEmpty())
        fs::copy_file(pdf, fs::path(shots.toStdString()) / "Scan_Markets_printout.pdf",
                      fs::copy_options::overwrite_existing);
}

TEST_F(MarketsWindowTest, BrowseAsksForTheFolderWithTheOneShownProposed)
{
    frmMarkets window(*state);
    dialogs.queueFolder(generatedFolder().path().string());
    button(window, "cmdBrowse")->click();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].isFolder);
    // Browse starts from the folder in the text box, which a new window fills from the state's
    // data folder.
    EXPECT_EQ(dialogs.boxes()[0].initialFolder, Samples + "/");
    EXPECT_EQ(window.folder(), generatedFolder().path().string());
    // Cancelled: the folder stays.
    dialogs.queueFolder("");
    button(window, "cmdBrowse")->click();
    EXPECT_EQ(window.folder(), generatedFolder().path().string());
    // The whole files reach the scan: Long.Txt is read to its end.
    window.findChild<QCheckBox*>("chkWholeFiles")->setChecked(true);
    EXPECT_EQ(window.findChild<QCheckBox*>("chkWholeFiles")->text().toStdString(),
              "Use the &whole files");
    window.show();
    button(window, "cmdScan")->click();
    ASSERT_TRUE(waitFor([&] { return !window.running(); }, RunWait));
    const auto rows = window.shownFields();
    const int row = shownRowOf(window, "Long.Txt");
    ASSERT_GE(row, 0);
    EXPECT_EQ(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column("Quotes"))],
              "800");
}

TEST_F(MarketsWindowTest, AFolderWithoutQuoteFilesSaysSo)
{
    TempDir empty;
    frmMarkets window(*state);
    window.show();
    window.findChild<QLineEdit*>("txtFolder")->setText(QString::fromStdString(empty.withSlash()));
    button(window, "cmdScan")->click();
    // Checked right after the click: with nothing to scan no run is started, so there is no end to
    // wait for, and the message is already there.
    EXPECT_FALSE(window.running());
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "Cannot find daily quote text files.");
}

TEST_F(MarketsWindowTest, TheMenuEntryStandsBetweenPropertiesAndExit)
{
    frmMain main(*state);
    ASSERT_TRUE(main.Form_Load());
    auto* entry = main.findChild<QAction*>("mnuFileScanMarkets");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().toStdString(), "Scan &Markets...");
    auto* file = main.findChild<QMenu*>("mnuFile");
    ASSERT_NE(file, nullptr);
    const QList<QAction*> actions = file->actions();
    const auto at = actions.indexOf(entry);
    // indexOf gives -1 for an entry that is not in this menu, so this one check covers that case
    // and also makes the two positions before the entry valid to read.
    ASSERT_GE(at, 2);
    // Likewise for the two positions after it. The neighbours are then compared by object name,
    // which does not change with a caption.
    ASSERT_LT(at + 2, actions.size());
    EXPECT_TRUE(actions[at - 1]->isSeparator());
    EXPECT_EQ(actions[at - 2]->objectName().toStdString(), "mnuFileProperties");
    EXPECT_TRUE(actions[at + 1]->isSeparator());
    EXPECT_EQ(actions[at + 2]->objectName().toStdString(), "mnuFileExit");
}
