// The forecast window: its design (caption, menu, controls, fonts), what its activation draws and
// lists, File Exit, and File Print into a PDF file.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "QtTestSupport.h"
#include "analysis/basForecast.h"
#include "charts/frmForecast.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Printer.h"
#include "platform/qt/QtDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
// Returns the entries of the list with this object name, from top to bottom. The list must exist,
// as the pointer is used without a test.
std::vector<std::string> lines(const QWidget& window, const char* list)
{
    std::vector<std::string> texts;
    const auto* widget = window.findChild<QListWidget*>(list);
    for (int i = 0; i < widget->count(); ++i)
        texts.push_back(widget->item(i)->text().toStdString());
    return texts;
}

// Gives each test its own state with quotes and a cycle whose forecast is known in advance. A test
// may change the state freely, as the next one gets a new fixture.
class ForecastWindowTest : public ::testing::Test {
protected:
    ForecastWindowTest()
    {
        // 40 weekdays up to Friday 01/04/02 swinging around 250, and one active cycle.
        state->QuoteFileName = "Corn.Txt";
        state->DataPath = "/data/";
        state->CurrencyFormat = "####0.00";
        const char* const dates[] = {
            "11/12/01", "11/13/01", "11/14/01", "11/15/01", "11/16/01", "11/19/01", "11/20/01",
            "11/21/01", "11/22/01", "11/23/01", "11/26/01", "11/27/01", "11/28/01", "11/29/01",
            "11/30/01", "12/03/01", "12/04/01", "12/05/01", "12/06/01", "12/07/01", "12/10/01",
            "12/11/01", "12/12/01", "12/13/01", "12/14/01", "12/17/01", "12/18/01", "12/19/01",
            "12/20/01", "12/21/01", "12/24/01", "12/25/01", "12/26/01", "12/27/01", "12/28/01",
            "12/31/01", "01/01/02", "01/02/02", "01/03/02", "01/04/02"};
        for (std::size_t i = 1; i <= 40; ++i) {
            // The program counts quotes from 1 while the table of dates starts at 0, hence the i -
            // 1 below.
            QuoteRecord& quote = state->Quotes[i];
            // The closes swing between 247 and 253. The first one is 250 + 3 * sin(0.5), about
            // 251.44.
            const double close = 250 + 3 * std::sin(static_cast<double>(i) / 2);
            quote.Date = dates[i - 1];
            quote.Open = close - 0.5;
            quote.High = close + 1.5;
            quote.Low = close - 1.5;
            quote.Close = close;
        }
        // The forecast goes on from the last close. The sine would give about 252.74 here; the
        // fixed 250.25 makes the expected estimates plain numbers, such as 254.25 at the top of
        // the swing.
        state->Quotes[40].Close = 250.25;
        state->NumQuotes = 40;
        state->TotalQuotes = 40;
        // The 40 quotes are two whole periods of 20, so the cycle begins anew after the last quote
        // and peaks a quarter period later, on day 5. The top lies 4 above the last close: 250.25
        // + 4 = 254.25.
        state->Cycles[1].Weight = 100;
        state->Cycles[1].Period = 20;
    }

    ScriptedDialogs dialogs;
    // The windows get references to this state and to the series below. Both belong to the
    // fixture, so they outlive a window created inside a test.
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    // The main window's last analysis, which the forecast window starts from.
    std::unique_ptr<ChartSeries> last = std::make_unique<ChartSeries>();
};

} // namespace

// The window is never shown here, so what is checked must already be in place when the constructor
// returns.
TEST_F(ForecastWindowTest, HasTheDesignedCaptionMenuAndControls)
{
    frmForecast window(*state, *last);
    EXPECT_EQ(window.windowTitle().toStdString(), "ONX Forecast - [Corn.Txt]");
    EXPECT_EQ(window.objectName(), "frmForecast");

    const struct {
        const char* name;
        const char* caption;
    } entries[] = {{"mnuFile", "&File"},
                   {"mnuFilePrint", "&Print"},
                   {"mnuFileExport", "&Export..."},
                   {"mnuFileExit", "E&xit"}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        const auto* action = window.findChild<QAction*>(entry.name);
        // A missing entry ends the test here, before the null pointer would be used below.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), entry.caption);
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    const auto* file = window.findChild<QMenu*>("mnuFile");
    ASSERT_NE(file, nullptr);
    // The separator counts as an action too: Print, Export, separator, Exit.
    ASSERT_EQ(file->actions().size(), 4);
    EXPECT_EQ(file->actions()[1]->objectName(), "mnuFileExport");
    EXPECT_TRUE(file->actions()[2]->isSeparator());

    const struct {
        const char* name;
        const char* text;
        QColor color;
    } labels[] = {{"Label1", "Previous Closes", QColor(0, 0, 255)},
                  {"Label2", "Estimated Values", QColor(255, 0, 0)}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        const auto* widget = window.findChild<QLabel*>(label.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->text().toStdString(), label.text);
        // WindowText is the palette role a label draws its text with.
        EXPECT_EQ(widget->palette().color(QPalette::WindowText), label.color);
        // MS Sans Serif 9.75, or the face that stands in for it.
        EXPECT_EQ(widget->font().family(), designFont(9.75).family());
        EXPECT_TRUE(widget->font().bold());
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), designFont(9.75).pointSizeF());
    }
    for (const char* name : {"List1", "List2"}) {
        SCOPED_TRACE(name);
        const auto* list = window.findChild<QListWidget*>(name);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->font().family().toStdString(), "Courier New");
        EXPECT_DOUBLE_EQ(list->font().pointSizeF(), 8.25);
        // The rows must stay in the order in which they are added, which is the order of the days.
        EXPECT_FALSE(list->isSortingEnabled());
    }
    const auto* pic1 = window.findChild<PictureBox*>("Pic1");
    ASSERT_NE(pic1, nullptr);
    EXPECT_NEAR(pic1->width(), 6680, 15);
    EXPECT_NEAR(pic1->height(), 6480, 15);
}

// Runs the window modally, as the program's user sees it. The checks are handed to the driver
// beforehand, because exec() does not return until the window closes.
TEST_F(ForecastWindowTest, OpensWithChartAndListsFilledAndClosesWithExit)
{
    frmForecast window(*state, *last);
    // Shows that the step really ran. Without it, a step that is never reached would let the test
    // pass with nothing checked.
    bool checked = false;
    ModalDriver driver;
    driver.then([&](QWidget* modal) {
        EXPECT_EQ(modal, &window);
        const std::vector<std::string> previous = lines(window, "List1");
        const std::vector<std::string> estimated = lines(window, "List2");
        EXPECT_EQ(previous.size(), 25u);
        EXPECT_EQ(estimated.size(), 25u);
        // The size checks above do not stop the step, and reading entries of a shorter list would
        // be undefined behaviour.
        if (previous.size() == 25 && estimated.size() == 25) {
            // The list holds the last 25 of the 40 quotes, 16 to 40. Quote 16 is 12/03/01, the
            // date expected in the first row.
            EXPECT_EQ(previous.back(), "25  01/04/02 250.25");
            EXPECT_EQ(previous.front().substr(0, 12), " 1  12/03/01");
            // The last quote is a Friday, so the forecast starts on the Monday after it. Weekends
            // are skipped: 25 days are five weeks of weekdays and end on Friday 02/08/02.
            EXPECT_EQ(estimated.front().substr(0, 12), " 1  01/07/02");
            // Period 20 on 40 quotes: the fifth estimate is the top of the swing.
            EXPECT_EQ(estimated[4], " 5  01/11/02 254.25");
            EXPECT_EQ(estimated.back().substr(0, 12), "25  02/08/02");
        }
        // Past quotes and estimates are drawn in the colours of their captions, blue and red, so
        // counting pixels of the pure colours tells whether both curves are there.
        const QImage& chart = window.findChild<PictureBox*>("Pic1")->image();
        EXPECT_GT(countPixels(chart, QColor(0, 0, 255)), 100) << "the past quotes";
        EXPECT_GT(countPixels(chart, QColor(255, 0, 0)), 100) << "the estimates";
        checked = true;
        // Closing the window from inside the step is what lets exec() below return.
        trigger(window, "mnuFileExit");
    });
    window.exec();
    // The driver's own clean-up runs while it is still there.
    QApplication::processEvents();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(dialogs.boxes().empty());
    // The estimates are written to the series the caller passed in, counted from 1, so they can
    // still be read once the window is closed.
    EXPECT_NEAR(last->ForecastValues[5], 254.25, 1e-9) << "the estimates stay after closing";
}

// The window must not keep results from its first activation: a cycle changed while it is open has
// to show at the next one.
TEST_F(ForecastWindowTest, EveryActivationRedoesTheForecastFromTheCurrentState)
{
    frmForecast window(*state, *last);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(lines(window, "List2").size(), 25u);
    EXPECT_EQ(lines(window, "List2")[4], " 5  01/11/02 254.25");

    // With weight 0 the only cycle adds nothing, so the estimate falls from 254.25 to the last
    // close, 250.25.
    state->Cycles[1].Weight = 0;
    // Calling the handler directly makes the test independent of whether the platform activates
    // windows.
    window.Form_Activate();
    EXPECT_EQ(lines(window, "List2")[4], " 5  01/11/02 250.25");
    EXPECT_EQ(lines(window, "List1").size(), 25u) << "the list is cleared before it is filled";
    window.close();
}

TEST_F(ForecastWindowTest, AFailingDrawingIsShownOnce)
{
    // This text cannot be read as a date, so the drawing that starts with the first activation
    // fails.
    state->Quotes[40].Date = "Date";
    frmForecast window(*state, *last);
    window.show();
    QApplication::processEvents();
    // Comparing the whole list checks the message and also that it came only once.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Type mismatch"});
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
    window.close();
}

// Checks the file itself first, which needs no other program, and then the text on the page, which
// needs pdftotext.
TEST_F(ForecastWindowTest, FilePrintDrawsTheChartAndBothWholeListsIntoThePdfFile)
{
    TempDir folder;
    const std::string fileName = (folder.path() / "forecast.pdf").string();
    // The printer is not handed to the window: while this object exists, what the program prints
    // goes into its file. It is created before the window and so also outlives it.
    PdfPrinter printer(fileName);
    frmForecast window(*state, *last);
    window.show();
    QApplication::processEvents();

    trigger(window, "mnuFilePrint");
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
    ASSERT_TRUE(std::filesystem::exists(fileName));
    QFile file(QString::fromStdString(fileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    // The first search also finds the entries of type Pages, so these are subtracted. A file with
    // one page and one page tree gives 2 - 1 = 1.
    EXPECT_EQ(content.count("/Type /Page") - content.count("/Type /Pages"), 1);
    // Drawn at the printer's resolution: no picture of the screen on the page.
    EXPECT_FALSE(content.contains("/Subtype /Image"));

    // The checks above have run by now, so a machine without the tool skips only the comparison of
    // the text.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext is not available to read the page's text";
    QProcess process;
    // The page's text in its layout: each list line stays one line.
    process.start(
        tool, {QStringLiteral("-layout"), QString::fromStdString(fileName), QStringLiteral("-")});
    // The time limit of 30 seconds keeps a hanging tool from blocking the test run.
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0);
    // Runs of blanks and line breaks become single spaces, so the spacing the tool chooses does
    // not matter. The list lines are treated alike below: " 5  01/11/02 254.25" is looked for as
    // "5 01/11/02 254.25".
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    // Every line of both lists, the 25th of each too, and the captions and chart labels.
    for (const char* list : {"List1", "List2"}) {
        SCOPED_TRACE(list);
        const std::vector<std::string> shown = lines(window, list);
        ASSERT_EQ(shown.size(), 25u);
        for (const std::string& line : shown)
            EXPECT_TRUE(text.contains(QString::fromStdString(line).simplified())) << line;
    }
    for (const char* caption : {"Previous Closes", "Estimated Values", "ONX Forecast - [Corn.Txt]"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(caption))) << caption;
    EXPECT_TRUE(text.contains(QStringLiteral("254.25"))) << text.toStdString();
    window.close();
}

TEST_F(ForecastWindowTest, AFailedPrintIsShownAndRestoresThePointer)
{
    TempDir folder;
    // The folder "missing" is never created, so the printer cannot write its file and printing
    // fails.
    PdfPrinter printer((folder.path() / "missing" / "forecast.pdf").string());
    frmForecast window(*state, *last);
    window.show();
    QApplication::processEvents();

    trigger(window, "mnuFilePrint");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Printer error");
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
    // The busy pointer must be taken back on the failure path too, or it would stay over the whole
    // program.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    window.close();
}

// Unlike the test that calls the handler itself, this one goes through real activation: another
// window takes it and gives it back.
TEST_F(ForecastWindowTest, ComingBackFromAnotherWindowOfTheProgramRedraws)
{
    frmForecast window(*state, *last);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    // Without working activation the rest would prove nothing, so the test ends here on such a
    // platform.
    ASSERT_TRUE(window.isActiveWindow()) << "the platform activates windows";
    ASSERT_EQ(lines(window, "List2")[4], " 5  01/11/02 254.25");

    QDialog other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(other.isActiveWindow());
    // Changed while the other window is active, so the new value can only show if coming back
    // starts the forecast again.
    state->Cycles[1].Weight = 0;
    other.close();
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(window.isActiveWindow());
    EXPECT_EQ(lines(window, "List2")[4], " 5  01/11/02 250.25");
    window.close();
}

TEST_F(ForecastWindowTest, TheBoxThatReportsAFailureDoesNotStartTheDrawingAgain)
{
    // Real message boxes: closing one activates the window again, which must not redraw and so
    // report the same failure once more, and again.
    QtDialogs qtDialogs;
    // The real boxes replace the scripted ones of the fixture. The former object is kept, because
    // it must be put back before the local one goes out of scope.
    Dialogs* const previous = installDialogs(&qtDialogs);
    frmForecast window(*state, *last);
    std::vector<std::string> reported;
    {
        ModalDriver driver;
        // The first activation works, as the data is still good. Only then is the date spoiled, so
        // the failure comes from a later redraw.
        driver.then([&](QWidget* modal) {
            EXPECT_EQ(modal, &window);
            QApplication::processEvents();
            EXPECT_TRUE(window.isActiveWindow());
            // A redraw that fails while the window is active.
            state->Quotes[40].Date = "Date";
            // Started from a timer so that this step can return first. The message box blocks
            // inside the handler, and the next step has to run while it is open.
            QTimer::singleShot(0, &window, [&window] { window.Form_Activate(); });
        });
        // This step is for the message box, a different modal window from the one before.
        // Accepting it lets the blocked handler go on.
        driver.thenAnother([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            reported.push_back(box->text().toStdString());
            box->accept();
        });
        driver.then([&](QWidget* modal) {
            // Brings about the activation that follows a closed box, again after the step has
            // ended, so that the next step sees its outcome.
            EXPECT_EQ(modal, &window);
            // The window manager gives the activation back to the window.
            QTimer::singleShot(0, &window, [&window] { window.activateWindow(); });
        });
        // Had the activation caused another redraw, the bad date would have raised a second box,
        // and that would be the modal window here.
        driver.then([&](QWidget* modal) {
            EXPECT_EQ(modal, &window) << "no second box";
            EXPECT_TRUE(window.isActiveWindow());
            trigger(window, "mnuFileExit");
        });
        window.exec();
        QApplication::processEvents();
        EXPECT_EQ(driver.unexpected(), 0);
    }
    // Must come before the local dialogs object is destroyed, or the program would keep a pointer
    // to it.
    installDialogs(previous);
    EXPECT_EQ(reported, std::vector<std::string>{"Type mismatch"});
}

TEST_F(ForecastWindowTest, FileExportWritesTheEstimatesTheWindowShows)
{
    TempDir folder;
    const std::string fileName = (folder.path() / "estimates.csv").string();
    frmForecast window(*state, *last);
    window.show();
    QApplication::processEvents();

    // The answer has to be queued first, since the menu entry asks for the file name while it is
    // being handled.
    dialogs.queueSaveFile(fileName);
    trigger(window, "mnuFileExport");
    ASSERT_EQ(dialogs.boxes().size(), 1u) << "only the Save-file dialog";
    EXPECT_TRUE(dialogs.boxes()[0].isSaveFile);
    // The proposed name is the data folder plus the quote file's name without its extension:
    // "Corn.Txt" becomes "Corn forecast.csv".
    EXPECT_EQ(dialogs.boxes()[0].proposed, "/data/Corn forecast.csv");
    EXPECT_EQ(dialogs.boxes()[0].initialFolder, "/data/");

    const std::vector<std::string> rows = [&] {
        std::vector<std::string> found;
        std::istringstream in(folder.read("estimates.csv"));
        for (std::string line; std::getline(in, line);) {
            // Lines end in CR LF. getline takes away the LF only, so the CR must still be there
            // and is cut off before the row is compared.
            EXPECT_EQ(line.back(), '\r');
            found.push_back(line.substr(0, line.size() - 1));
        }
        return found;
    }();
    // One header row and 25 estimates, so row k belongs to day k.
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[0], "Day,Date,Estimate");
    // The file writes dates as year, month and day, unlike the list, which shows the same day as
    // 01/07/02.
    EXPECT_EQ(rows[1].substr(0, 13), "1,2002-01-07,");
    EXPECT_EQ(rows[25].substr(0, 14), "25,2002-02-08,");
    const std::vector<std::string> listed = lines(window, "List2");
    for (int k = 1; k <= 25; ++k) {
        SCOPED_TRACE(k);
        const std::string& row = rows[static_cast<std::size_t>(k)];
        // Full precision: the very double the list shows rounded.
        EXPECT_EQ(std::strtod(row.substr(row.rfind(',') + 1).c_str(), nullptr),
                  last->ForecastValues[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(listed[4], " 5  01/11/02 254.25");

    // Cancelling the dialog writes nothing.
    dialogs.clear();
    // The file from the first export has to go, or its mere presence would look like a second one
    // being written.
    std::filesystem::remove(fileName);
    // An empty file name stands for a cancelled dialog.
    dialogs.queueSaveFile("");
    trigger(window, "mnuFileExport");
    EXPECT_FALSE(std::filesystem::exists(fileName));
    window.close();
}
