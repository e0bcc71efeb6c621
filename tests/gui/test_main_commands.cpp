// The main window's commands over a data folder: File Open / Close / Save As, the parameter
// commands, and the refresh that draws the four panels.
#include <QAction>
#include <QBackingStore>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

#include "ModalDriver.h"
#include "QtTestSupport.h"
#include "main/frmMain.h"
#include "platform/Dates.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Printer.h"
#include "platform/qt/Twips.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
// A quote file of `count` weekday records with a gentle wave in the closes.
std::string quoteFile(int count)
{
    // Advances the date one day per pass but counts only weekdays, so `i` lags behind the day.
    // Every month ends at day 28, which keeps each date valid without a calendar. 60 records span
    // 84 days, from 01/01/02 to 03/28/02, and 10 records end at 01/14/02.
    std::string text;
    int month = 1, day = 1;
    int weekday = 2; // 01/01/02 was a Tuesday
    for (int i = 0; i < count;) {
        if (weekday != 0 && weekday != 6) {
            // Closes stay between 190 and 210. Record 0 has sin(0) = 0, so its prices read 199.00,
            // 202.00, 198.00, 200.00.
            const double close = 200 + 10 * std::sin(i / 3.0);
            char line[128];
            std::snprintf(line, sizeof line,
                          "%02d/%02d/02, %.2f, %.2f, %.2f, %.2f, 1000.00, 2000.00\r\n", month, day,
                          close - 1, close + 2, close - 2, close);
            text += line;
            ++i;
        }
        weekday = (weekday + 1) % 7;
        if (++day > 28) {
            day = 1;
            ++month;
        }
    }
    return text;
}

// Gives each test its own folder, program state and shown main window. Tests act through menu
// actions and text boxes, then check the recorded dialogs, the state and the files in the folder.
class MainCommandsTest : public ::testing::Test {
protected:
    // The files and AppPath must be in place before Form_Load runs, because the window works over
    // that folder. A constructor cannot use the ASSERT macros, which return from the function, so
    // the load is checked with EXPECT.
    MainCommandsTest()
    {
        folder.write("Corn.Txt", quoteFile(60));
        folder.write("Short.txt", quoteFile(10));
        state->AppPath = folder.path().string();
        window = std::make_unique<frmMain>(*state);
        EXPECT_TRUE(window->Form_Load());
        window->resize(900, 700);
        window->show();
        QApplication::processEvents();
    }

    // The leading :: reaches the free helper. Inside the class the plain name would find only this
    // one-argument member.
    void trigger(const char* action) { ::trigger(*window, action); }

    // The row picks the parameter and the column picks the cycle: cell(1, 2) is the box named
    // "Text1(2)", the weight of cycle 2. The result is null when no box has that name.
    QLineEdit* cell(int row, int column) const
    {
        return window->findChild<QLineEdit*>(QStringLiteral("Text%1(%2)").arg(row).arg(column));
    }

    // File Open, choosing `name` in the chooser (or Cancel when empty).
    void openQuotes(const QString& name)
    {
        // The step must be registered before the action is triggered, because the modal chooser
        // holds trigger() until it is closed.
        ModalDriver driver;
        driver.then([name](QWidget* chooser) {
            auto* list = chooser->findChild<QListWidget*>("List1");
            if (name.isEmpty()) {
                chooser->findChild<QPushButton*>("cmdCancel")->click();
                return;
            }
            const auto items = list->findItems(name, Qt::MatchExactly);
            // ASSERT returns from this lambda only, not from the calling test. It keeps items[0]
            // from being read on an empty list.
            ASSERT_EQ(items.size(), 1);
            list->setCurrentItem(items[0]);
            chooser->findChild<QPushButton*>("cmdOK")->click();
        });
        trigger("mnuFileOpen");
    }

    std::string caption() const { return window->windowTitle().toStdString(); }

    // Members are destroyed in reverse order, so the window goes first, while the state it refers
    // to, the dialogs and the folder still exist.
    TempDir folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<frmMain> window;
};
} // namespace

TEST_F(MainCommandsTest, OpeningAQuoteFileDrawsAllFourPanelsFromIt)
{
    // The boxes are filled before the file is opened, because the drawing that File Open triggers
    // takes the cycles from them. The weight of 50 found in Cycles[1] further down comes from
    // here.
    cell(1, 1)->setText("50");
    cell(2, 1)->setText("20");
    cell(1, 2)->setText("50");
    cell(2, 2)->setText("9");
    openQuotes("Corn.Txt");

    EXPECT_TRUE(dialogs.boxes().empty());
    // The caption carries the full path, with the file name in the case it has on disk.
    EXPECT_EQ(caption(), "Ondara - [" + folder.withSlash() + "Corn.Txt]");
    EXPECT_EQ(state->NumQuotes, 60);
    EXPECT_GT(window->lastAnalysis().PriceScaleMax, window->lastAnalysis().PriceScaleMin);
    EXPECT_EQ(state->Cycles[1].Weight, 50);
    // Each curve is recognised by its exact colour. Asking for more than 50 pixels means that a
    // few stray ones do not pass for a curve.
    EXPECT_GT(countPixels(window->picture(1)->image(), QColor(255, 0, 255)), 50); // moving average
    EXPECT_GT(countPixels(window->picture(3)->image(), QColor(0, 0, 255)), 50);   // composite
    EXPECT_GT(countPixels(window->picture(4)->image(), QColor(255, 0, 0)), 50);   // residual
}

// A resize draws the panels again and paints the window once, finished: each panel gets one
// paint, and what the window shows of it is its new drawing.
TEST_F(MainCommandsTest, AResizePaintsEachPanelOnceWithItsNewDrawing)
{
    cell(1, 1)->setText("50");
    cell(2, 1)->setText("20");
    openQuotes("Corn.Txt");
    // Paints still pending from showing the window and opening the file are used up first.
    // Otherwise the counter installed next would count them as part of the resize.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    PaintCounter paints;
    window->picture(3)->installEventFilter(&paints);
    window->resize(1000, 760);
    // Waits up to 20 rounds for the first paint. The five rounds that follow give a second,
    // unwanted paint time to arrive, so the count of one means something.
    for (int i = 0; i < 20 && paints.count == 0; ++i)
        QApplication::processEvents();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);

    PictureBox& panel = *window->picture(3);
    // QImage compares unequal when the formats differ, so the panel's drawing and the window's
    // contents are both brought to RGB32 before they are compared.
    const QImage image = panel.image().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(countPixels(image, QColor(0, 0, 255)), 50);
    QPaintDevice* device = window->backingStore()->paintDevice();
    // The cast below is valid only when the backing store paints into a QImage, so the test stops
    // here on any other device.
    ASSERT_EQ(device->devType(), QInternal::Image);
    const QImage shown = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
    const double ratio = image.devicePixelRatio();
    // mapTo gives logical coordinates while the images are measured in device pixels. At a ratio
    // of 2, a panel at (5, 100) starts at (10, 200) in the backing store.
    const QPoint corner = panel.mapTo(window.get(), QPoint(0, 0)) * ratio;
    EXPECT_EQ(shown.copy(QRect(corner, image.size())), image);
}

TEST_F(MainCommandsTest, AnUnreadableWindowLengthIsReportedAtEachDrawingOfTheAverage)
{
    // Set before the file is opened, so that the very first drawing already meets the bad value.
    state->MovingAverageIndex = "abc";
    openQuotes("Corn.Txt");
    // File Open draws the price chart, then the refresh draws it again.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Type mismatch", "Type mismatch"}));
    EXPECT_EQ(window->lastAnalysis().MovingAverage[1], 0) << "no average was ever computed";

    // Two Cycles draws the chart and the average, fits the average that stands (none: flat),
    // and refreshes.
    dialogs.clear();
    trigger("mnuParametersAutomate2");
    // The whole list is compared, so order and number both count: two messages before the fit, one
    // for the fit itself and one from the closing refresh. A failed cycle 1 is not followed by a
    // message about another cycle.
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{
                  "Type mismatch", "Type mismatch",
                  "Cycle 1 could not be fitted: the moving average is the same on every day.",
                  "Type mismatch"}));
}

TEST_F(MainCommandsTest, CancellingTheChooserLeavesNoFileLoaded)
{
    openQuotes("Corn.Txt");
    // An empty name makes the helper press Cancel. The file loaded just before is not kept: the
    // caption loses its path and the state loses its file name.
    openQuotes("");
    EXPECT_EQ(caption(), "Ondara");
    EXPECT_TRUE(state->QuoteFileName.empty());
    // Forecast serves as a probe here. Its request for a file is the only message expected, so
    // cancelling itself must stay silent.
    trigger("mnuForecast");
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Please use File Open option to load a quote data file"});
}

TEST_F(MainCommandsTest, AFileOfTooFewQuotesIsRefused)
{
    // Ten records are below the minimum of 25. The refusal must also leave the state as if nothing
    // had been opened, with a count of 0 and not 10.
    openQuotes("Short.txt");
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"A minimum of 25 daily quotes is required to perform "
                                       "cyclical analysis"});
    EXPECT_EQ(caption(), "Ondara");
    EXPECT_EQ(state->NumQuotes, 0);
}

TEST_F(MainCommandsTest, AnEmptyDataFolderGivesOnlyTheWarning)
{
    // The fixture wrote both files, so they have to go before the folder counts as empty.
    std::filesystem::remove(folder.path() / "Corn.Txt");
    std::filesystem::remove(folder.path() / "Short.txt");
    // Triggered directly and not through openQuotes, because no chooser appears that a queued step
    // could act on.
    trigger("mnuFileOpen");
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, "Cannot find daily quote text files.");
    EXPECT_EQ(dialogs.boxes()[0].title, "Ondara");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
}

TEST_F(MainCommandsTest, FileCloseUnloadsTheFile)
{
    openQuotes("Corn.Txt");
    trigger("mnuFileClose");
    EXPECT_EQ(caption(), "Ondara");
    EXPECT_TRUE(state->QuoteFileName.empty());
    // Both counts must be reset, the quotes in use as well as the total.
    EXPECT_EQ(state->NumQuotes, 0);
    EXPECT_EQ(state->TotalQuotes, 0);
    EXPECT_EQ(state->LoadedFrom.Path, "") << "nothing of the file is held any more";
    trigger("mnuFileClose"); // harmless when nothing is loaded
    EXPECT_EQ(caption(), "Ondara");
}

TEST_F(MainCommandsTest, SaveAsChecksTheNameAndWritesTheWorkingRange)
{
    openQuotes("Corn.Txt");
    struct Case {
        const char* answer;
        bool saved;
    };
    // The refused names lack the extension, have nothing before it, or are empty. The accepted one
    // shows that surrounding blanks are trimmed. It has to come last: a successful save renames
    // the loaded file to abc.txt, and the prompt would no longer propose Corn.Txt.
    const Case cases[] = {{"abc", false}, {".txt", false}, {"", false}, {"  abc.txt ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dialogs.clear();
        dialogs.queueInput(c.answer);
        trigger("mnuFileSaveAs");
        ASSERT_GE(dialogs.boxes().size(), 1U);
        EXPECT_EQ(dialogs.boxes()[0].text, "Save Corn.Txt As...");
        EXPECT_EQ(dialogs.boxes()[0].title, "Save As...");
        EXPECT_EQ(dialogs.boxes()[0].proposed, "Corn.Txt");
        if (c.saved) {
            EXPECT_EQ(dialogs.boxes().size(), 1U);
            EXPECT_EQ(state->QuoteFileName, "abc.txt");
        } else {
            // A bad name gives the prompt and one error, and the command ends there. It does not
            // ask again, unlike Save As for the parameters.
            ASSERT_EQ(dialogs.boxes().size(), 2U);
            EXPECT_EQ(dialogs.boxes()[1].text, "Invalid data file name");
            EXPECT_EQ(dialogs.boxes()[1].icon, Icon::Critical);
            EXPECT_EQ(dialogs.boxes()[1].title, "ONX");
        }
    }
    EXPECT_TRUE(caption().ends_with("abc.txt]"));
    // A byte-for-byte match, so the save has to reproduce the layout of quoteFile, including the
    // two decimals and the CRLF line ends.
    EXPECT_EQ(folder.read("abc.txt"), folder.read("Corn.Txt"));
}

// Consecutive days from 01/02/02 with prices to the cent, as the program writes them.
std::string centsFile(int count)
{
    // Unlike quoteFile, this uses real calendar dates, weekends included, so 520 records run on
    // into June 2003.
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[128];
        // The cents are always .25, .50 or .75, so reading with a whole-number format is bound to
        // lose something: 200.25 cannot survive as 200. Quarters are also exact in binary, so
        // "%.2f" prints them without rounding.
        std::snprintf(line, sizeof line, "%s, %.2f, %.2f, %.2f, %.2f, 1000.00, 2000.00\r\n",
                      formatDate(addDays(Date{std::chrono::year{2002} / 1 / 2}, i)).c_str(),
                      200.25 + i, 202.50 + i, 198.75 + i, 201.25 + i);
        text += line;
    }
    return text;
}

TEST_F(MainCommandsTest, SaveAsOverTheFileReadAsksFirstWhenTheReadLostSomething)
{
    struct Case {
        const char* name;
        const char* file;
        int records;
        const char* format;
        const char* answer;
        std::string question; // "" when none is asked
        Answer reply;
        int linesWritten; // lines of `answer` afterwards; 0: the file read keeps its bytes
    };
    // The two texts stand for two separate losses. With ####0 the cents go, though all 60 records
    // are loaded. With ####0.00 the cents stay, but 520 - 500 = 20 records are left out.
    const std::string rounded =
        "The quotes of Crude.Txt were rounded to the number format ####0 when they were read. "
        "Saving writes the rounded values over the file. Save anyway?";
    const std::string dropped =
        "Big.Txt holds 520 daily quotes, of which only the first 500 were loaded. Saving "
        "replaces the file, and its last 20 quotes are lost. Save anyway?";
    const Case cases[] = {
        {"a rounded file answered No", "Crude.Txt", 60, "####0", "Crude.Txt", rounded, Answer::No,
         0},
        {"a rounded file answered Yes", "Crude.Txt", 60, "####0", "Crude.Txt", rounded, Answer::Yes,
         60},
        {"a file of 520 answered No", "Big.Txt", 520, "####0.00", "Big.Txt", dropped, Answer::No,
         0},
        {"a file of 520 answered Yes keeps the 500 loaded", "Big.Txt", 520, "####0.00", "Big.Txt",
         dropped, Answer::Yes, 500},
        {"a new name asks nothing", "Crude.Txt", 60, "####0", "Whole.Txt", "", Answer::Yes, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is written afresh in each round, because a case answered Yes has just
        // overwritten it with rounded or shortened data.
        const std::string before = centsFile(c.records);
        folder.write(c.file, before);
        // The format must be set before opening, since the rounding happens when the file is read,
        // not when it is saved.
        state->CurrencyFormat = c.format;
        openQuotes(c.file);
        // Drops whatever was recorded while opening, so that the checks below see the save alone.
        dialogs.clear();
        dialogs.queueInput(c.answer);
        if (!c.question.empty())
            dialogs.queueAnswer(c.reply);
        trigger("mnuFileSaveAs");

        // texts() leaves out the prompt for the file name, which boxes() does record. An empty
        // list therefore means that no question or error followed the prompt.
        ASSERT_EQ(dialogs.texts(), c.question.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.question});
        if (!c.question.empty()) {
            EXPECT_EQ(dialogs.boxes().back().title, "Ondara");
            EXPECT_EQ(dialogs.boxes().back().icon, Icon::Warning);
            EXPECT_EQ(dialogs.boxes().back().buttons, Buttons::YesNo);
        }
        // After No, the file must keep its bytes and stay the loaded one.
        if (c.linesWritten == 0) {
            EXPECT_EQ(folder.read(c.file), before);
            EXPECT_EQ(state->QuoteFileName, c.file);
        } else {
            const std::string written = folder.read(c.answer);
            // Each record ends in one newline, so counting them gives the records written: 500 for
            // Big.Txt, not 520.
            EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), c.linesWritten);
            EXPECT_EQ(state->QuoteFileName, c.answer);
            // Only under a new name can the source be expected to stay unchanged. That is also why
            // this case needs no question: the unrounded prices still exist in Crude.Txt.
            if (std::string(c.answer) != c.file) {
                EXPECT_EQ(folder.read(c.file), before);
            }
        }
    }
}

TEST_F(MainCommandsTest, SaveAsWithoutALoadedFileOnlyAsksForOne)
{
    trigger("mnuFileSaveAs");
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Please use File Open option to load a quote data file"});
    // With no file loaded the name is empty, and an empty name plus the extension would leave a
    // file called ".txt".
    EXPECT_FALSE(std::filesystem::exists(folder.path() / ".txt"));
}

TEST_F(MainCommandsTest, ParametersOpenShowsTheFileRoundedToWholeNumbers)
{
    // The fractions tell rounding from truncation: 60.4 becomes 60 either way, but 39.6 becomes 40
    // only when rounded. Each line of the file is one cycle and fills one column of boxes.
    folder.write("Pair.dat", "60.4, 20, 5, 0\r\n39.6, 40, 0, 0\r\n");
    ModalDriver driver;
    driver.then([](QWidget* chooser) {
        auto* list = chooser->findChild<QListWidget*>("List1");
        list->setCurrentRow(0);
        chooser->findChild<QPushButton*>("cmdOK")->click();
    });
    trigger("mnuParametersOpen");
    EXPECT_EQ(cell(1, 1)->text(), "60");
    EXPECT_EQ(cell(1, 2)->text(), "40");
    EXPECT_EQ(cell(2, 2)->text(), "40");
    EXPECT_EQ(state->ParamFileName, folder.path().string() + "/Pair.dat");
    // The state must hold the rounded weight too, not the 60.4 of the file.
    EXPECT_EQ(state->Cycles[1].Weight, 60);
}

TEST_F(MainCommandsTest, ParametersSaveAsAsksAgainUntilTheNameEndsInDat)
{
    cell(1, 1)->setText("100");
    cell(2, 1)->setText("20");
    // The first name lacks .dat and is refused, the second is accepted. That makes four boxes:
    // prompt, error, prompt again, success.
    dialogs.queueInput("cycles");
    dialogs.queueInput("x.dat");
    trigger("mnuParametersSaveAs");
    const std::string path = folder.path().string() + "/x.dat";
    const auto& boxes = dialogs.boxes();
    ASSERT_EQ(boxes.size(), 4U);
    EXPECT_EQ(boxes[0].text, "Save current cycle parameters file:");
    EXPECT_EQ(boxes[1].text, "Invalid cycle parameters file (*.dat)");
    EXPECT_EQ(boxes[1].title, "Ondara");
    EXPECT_EQ(boxes[3].text, "Cycle parameters file " + path + " successfully saved");
    EXPECT_EQ(boxes[3].title, "Save As...");
    EXPECT_EQ(boxes[3].icon, Icon::None);
    EXPECT_EQ(state->ParamFileName, path);
    // The 16 characters cover the 13 of cycle 1, the CRLF and the first digit of cycle 2. They
    // show that boxes left unset are written as zeros.
    EXPECT_EQ(folder.read("x.dat").substr(0, 16), "100, 20, 0, 0\r\n0");
}

TEST_F(MainCommandsTest, ParametersSaveWithoutAFileChoosesOneFirst)
{
    // A weight is needed to get past the check for insufficient data. Only then does Save find
    // that it has no file name and ask for one.
    cell(1, 1)->setText("100");
    dialogs.queueInput(""); // cancelled
    trigger("mnuParametersSave");
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_TRUE(dialogs.boxes()[0].isInput);
}

TEST_F(MainCommandsTest, SavingWithoutWeightsOnlyWarns)
{
    for (const char* command : {"mnuParametersSave", "mnuParametersSaveAs"}) {
        SCOPED_TRACE(command);
        dialogs.clear();
        // With a file name already set, Save would have a target to write to without asking, so
        // the missing kept.dat shows that the check for weights comes first.
        state->ParamFileName = folder.path().string() + "/kept.dat";
        trigger(command);
        EXPECT_EQ(dialogs.texts(),
                  std::vector<std::string>{"Insufficient cycle parameters data to save"});
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "kept.dat"));
    }
}

TEST_F(MainCommandsTest, ParametersNewAsksOnlyWhenAWeightIsSet)
{
    trigger("mnuParametersNew");
    EXPECT_TRUE(dialogs.boxes().empty());

    cell(1, 1)->setText("50");
    cell(2, 1)->setText("20");
    // The path need not exist, because neither Cancel nor No writes the parameters.
    state->ParamFileName = "/somewhere/set.dat";
    dialogs.queueAnswer(Answer::Cancel);
    trigger("mnuParametersNew");
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, "Save current cycle parameters data?");
    EXPECT_EQ(dialogs.boxes()[0].title, "Save Parameter File");
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(cell(1, 1)->text(), "50");
    EXPECT_EQ(state->ParamFileName, "/somewhere/set.dat");

    dialogs.queueAnswer(Answer::No);
    trigger("mnuParametersNew");
    // Cleared boxes read "0", not an empty text, and the cycles in the state are reset along with
    // them.
    EXPECT_EQ(cell(1, 1)->text(), "0");
    EXPECT_EQ(cell(2, 1)->text(), "0");
    EXPECT_TRUE(state->ParamFileName.empty());
    EXPECT_EQ(state->Cycles[1].Weight, 0);
}

TEST_F(MainCommandsTest, TheLayoutFollowsTheWindowInPixels)
{
    // A client area equivalent to an outer size of 9700 x 8000 twips.
    auto* client = window->centralWidget();
    // The height taken by what surrounds the central widget, such as the menu bar. It is added
    // back because resize() sets the size of the whole window, while the layout is worked out from
    // the client area.
    const int extraHeight = window->height() - client->height();
    window->resize(twipsToPixelsX(window.get(), 9700),
                   twipsToPixelsY(window.get(), 8000 - NonClientHeight) + extraHeight);
    QApplication::processEvents();
    // Twips per pixel: an inch has 1440 twips, so a 96 dpi screen gives 15.
    const double px = 1440.0 / window->logicalDpiX();
    // The client area is a whole number of pixels: take the worked example's figures for the
    // width and height it really has (within a pixel of 9700 x 8000).
    const double W = client->width() * px;
    const double H = client->height() * px + NonClientHeight;
    EXPECT_NEAR(W, 9700, px);
    EXPECT_NEAR(H, 8000, px);
    // The height left for the panels is shared as 1 + 3 x 0.6 = 2.8 parts, one for Pic1 and 0.6
    // for each of the other three.
    const double U = (H - 1250 - 400 - 900) / 2.8; // 1946.4 for 8000
    auto geometry = [&](const char* name) { return window->findChild<QWidget*>(name)->geometry(); };
    EXPECT_NEAR(geometry("Frame1").x(), 0.01 * W / px, 1);
    EXPECT_NEAR(geometry("Frame1").y(), 450 / px, 1);
    EXPECT_NEAR(geometry("Frame1").width(), 0.98 * W / px, 1);
    EXPECT_NEAR(geometry("Frame1").height(), 1250 / px, 1);
    // Box n starts at n/11 of the frame's width and is one eleventh wide. For a width of 9700 that
    // is about 864 twips, or 58 pixels at 96 dpi.
    EXPECT_NEAR(geometry("Text1(1)").x(), 0.98 * W / 11 / px, 1);
    EXPECT_NEAR(geometry("Text1(1)").width(), 0.98 * W / 11 / px, 1);
    EXPECT_NEAR(geometry("Text1(10)").x(), 0.98 * W * 10 / 11 / px, 1);
    EXPECT_NEAR(geometry("Pic1").y(), 1730 / px, 1);
    EXPECT_NEAR(geometry("Pic1").height(), U / px, 1);
    EXPECT_NEAR(geometry("Pic1").width(), 0.97 * W / px, 1);
    // Pic2 starts 25 twips below Pic1, and each later panel 25 below the one before. For a height
    // of 8000 the tops are about 3701, 4894 and 6087.
    double top = 1730 + U + 25;
    for (const char* name : {"Pic2", "Pic3", "Pic4"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(geometry(name).y(), top / px, 1);
        EXPECT_NEAR(geometry(name).height(), 0.6 * U / px, 1);
        top += 0.6 * U + 25;
    }

    const int panelHeight = geometry("Frame1").height();
    const int chartHeight = geometry("Pic1").height();
    window->resize(window->width(), window->height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(geometry("Frame1").height(), panelHeight);
    // The frame keeps its height, so the panels share all 100 extra pixels: Pic1 gains 100 / 2.8,
    // about 35.7, and the other three about 21.4 each.
    EXPECT_NEAR(geometry("Pic1").height(), chartHeight + 100 / 2.8, 1);
}

TEST_F(MainCommandsTest, ForecastChecksTheWeightsThenOpensItsWindow)
{
    openQuotes("Corn.Txt");
    cell(1, 1)->setText("50");
    // 50 and -50 add up to zero, which counts as having no weights even though two boxes are
    // filled.
    cell(1, 2)->setText("-50");
    trigger("mnuForecast");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{
                                   "Insufficient cycle parameters data to create forecast values"});

    dialogs.clear();
    // Text that is not a number must raise no message. With the -50 gone, the weight of 50 in
    // cycle 1 is enough for a forecast.
    cell(1, 2)->setText("abc");
    cell(2, 1)->setText("20");
    trigger("mnuRefresh");
    ModalDriver driver;
    std::string title;
    driver.then([&](QWidget* forecast) {
        // The title is read before close(), since the window may not outlive it. Capturing by
        // reference works because this step runs while trigger() below is still waiting.
        title = forecast->windowTitle().toStdString();
        forecast->close();
    });
    trigger("mnuForecast");
    EXPECT_TRUE(title.starts_with("ONX Forecast")) << title;
    EXPECT_TRUE(dialogs.boxes().empty());
}

namespace {
// Counts page objects in the raw PDF text. "/Type /Page" also matches the start of "/Type /Pages",
// the node that lists the pages, so the 12-character comparison adds 0 for that and 1 for a real
// page.
int pdfPages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    return pages;
}
} // namespace

TEST_F(MainCommandsTest, FilePrintAndParametersPrintEachPrintOnePage)
{
    QPrinter& printer = programPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    openQuotes("Corn.Txt");
    struct Case {
        const char* command;
        const char* file;
    };
    for (const Case& c :
         {Case{"mnuFilePrint", "chart.pdf"}, Case{"mnuParametersPrint", "cycles.pdf"}}) {
        SCOPED_TRACE(c.command);
        // With an output file already set, each command prints straight to it, and the test ends
        // with no dialog recorded.
        printer.setOutputFileName(QString::fromStdString((folder.path() / c.file).string()));
        trigger(c.command);
        EXPECT_EQ(pdfPages(folder.read(c.file)), 1);
    }
    // programPrinter() hands out a shared object that outlives this test, so its file name and
    // format are put back for the tests that follow.
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(MainCommandsTest, EveryWindowOfTheMainWindowOpensModallyAndCloses)
{
    openQuotes("Corn.Txt");
    // The forecast in the list below refuses to open without a loaded file and a weight, so both
    // are set up first.
    cell(1, 1)->setText("100");
    cell(2, 1)->setText("20");
    trigger("mnuRefresh");
    struct Case {
        const char* command;
        const char* window;
    };
    const Case cases[] = {
        {"mnuFileProperties", "frmProperties"},
        {"mnuLegend", "frmLegend"},
        {"mnuHelpAbout", "frmAbout"},
        {"mnuPreferences", "frmPreferences"},
        {"mnuForecast", "frmForecast"},
        {"mnuFileEdit", "frmEdit"},
        {"mnuFileConvertCSI", "frmConvertCSI"},
        {"mnuFileConvertBARCHART", "frmConvertBarChart"},
        {"mnuFileConvertCustom", "frmConvertCustom"},
        {"mnuFileConvertContinuous", "frmConvertContinuous"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ModalDriver driver;
        std::string opened;
        driver.then([&](QWidget* modal) {
            opened = modal->objectName().toStdString();
            modal->close();
        });
        trigger(c.command);
        // trigger() has returned, so the modal step has already run and `opened` is filled. If no
        // window had appeared it would still be empty.
        EXPECT_EQ(opened, c.window);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
    // Opening and closing these windows, the editor and the converters included, must leave the
    // loaded file as it was.
    EXPECT_EQ(caption(), "Ondara - [" + folder.withSlash() + "Corn.Txt]");
}

TEST_F(MainCommandsTest, TheToolbarConvertButtonAlwaysOpensTheCustomConverter)
{
    ModalDriver driver;
    std::string opened;
    driver.then([&](QWidget* modal) {
        opened = modal->objectName().toStdString();
        modal->close();
    });
    window->findChild<QToolButton*>("imgConvert")->click();
    EXPECT_EQ(opened, "frmConvertCustom");
}

TEST_F(MainCommandsTest, HelpCommandsOpenTheirDocumentOrSayWhyNot)
{
    ModalDriver driver;
    std::string opened;
    driver.then([&](QWidget* modal) {
        // Lets events still pending from the opening run before the window is closed.
        QApplication::processEvents();
        opened = modal->objectName().toStdString();
        modal->close();
    });
    trigger("mnuHelpIndex");
    EXPECT_EQ(opened, "frmHelp");
    EXPECT_EQ(state->HelpFileName, "ONX-Index.rtf");
    ASSERT_FALSE(dialogs.boxes().empty());
    // The folder holds no help document, so the window opens and the message names the full path
    // it looked for.
    EXPECT_TRUE(dialogs.boxes()[0].text.ends_with("[" + folder.path().string() + "/ONX-Index.rtf]"))
        << dialogs.boxes()[0].text;

    dialogs.clear();
    // Here a message is all that is expected. No step is queued for a window, and the path stands
    // indented within the text.
    trigger("mnuHelpUserManual");
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX - Help");
    EXPECT_NE(dialogs.boxes()[0].text.find("   " + folder.path().string() + "/ONX-UserManual.rtf"),
              std::string::npos)
        << dialogs.boxes()[0].text;
}

TEST_F(MainCommandsTest, PrintingToFilesAsksForEveryPrintoutAndNeverReplacesAFileUnasked)
{
    // Print Setup: the PDF file as the output; its confirm button reads "OK".
    {
        ModalDriver driver;
        driver.then([](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "OK");
            acceptWithPdfPrinter(dialog);
        });
        trigger("mnuFilePrintSetup");
    }
    // Stops the test if the choice did not take effect, since the printouts below would otherwise
    // go to a real printer.
    ASSERT_EQ(programPrinter().outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(programPrinter().outputFileName().isEmpty()) << "no file name is kept";
    openQuotes("Corn.Txt");
    const std::string first = (folder.path() / "first.pdf").string();
    const std::string second = (folder.path() / "second.pdf").string();

    struct Case {
        const char* name;
        const char* command;
        std::string answer; // the file chosen, "" for Cancel
        const char* proposed;
    };
    // The proposed names come from the loaded file without its extension: Corn.Txt gives "Corn
    // chart.pdf". The cancelled case comes last, when a file name left over from an earlier
    // printout would show.
    const Case cases[] = {
        {"the chart asks for its file", "mnuFilePrint", first, "Corn chart.pdf"},
        {"the parameter table asks again and writes its own file", "mnuParametersPrint", second,
         "Corn parameters.pdf"},
        {"a cancelled dialog prints nothing and says nothing", "mnuFilePrint", "",
         "Corn chart.pdf"},
    };
    std::string firstContent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        dialogs.queueSaveFile(c.answer);
        trigger(c.command);
        ASSERT_EQ(dialogs.boxes().size(), 1U) << "one Save-file dialog and no message";
        const RecordedBox& asked = dialogs.boxes()[0];
        EXPECT_TRUE(asked.isSaveFile);
        EXPECT_EQ(asked.initialFolder, state->DataPath);
        // The folder and name are joined without a separator, so DataPath has to end in one.
        EXPECT_EQ(asked.proposed, state->DataPath + c.proposed);
        if (!c.answer.empty()) {
            // More than 500 bytes rules out a file that was created but left empty.
            EXPECT_GT(std::filesystem::file_size(c.answer), 500U);
        }
        // The first file stays as the first printout wrote it.
        if (firstContent.empty())
            firstContent = folder.read("first.pdf");
        else
            EXPECT_EQ(folder.read("first.pdf"), firstContent);
        // The name must be gone after each command, a cancelled one included. A name left in the
        // printer would send the next printout to the same file without asking.
        EXPECT_TRUE(programPrinter().outputFileName().isEmpty());
    }
    // The printer outlives this test, so the choice made in Print Setup must not carry over into
    // the next one.
    forgetPrinterChoice();
}
