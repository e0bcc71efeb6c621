// The quote and parameter file choosers: what they list, the label that follows the selection,
// what OK and Cancel leave in the program's state, the warnings when no file matches, and their
// fixed design (captions, sizes, controls, no key bindings).
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ModalDriver.h"
#include "main/frmParameter.h"
#include "main/frmQuotes.h"
#include "platform/qt/Twips.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
// `count` records on consecutive weekdays from Wednesday 01/02/02, prices rising slowly.
std::string quoteFileText(int count)
{
    using namespace std::chrono;
    sys_days day = sys_days{year{2002} / January / 2};
    std::string text;
    for (int i = 0; i < count; ++i) {
        // After Friday 01/04/02 the day stands at Saturday; two turns bring it to Monday 01/07/02,
        // the date of the fourth record.
        while (weekday(day) == Saturday || weekday(day) == Sunday)
            day += days{1};
        const year_month_day date{day};
        char line[96];
        // The first record has base 205 and so the prices 205.25, 207.50, 204.00 and 206.75. The
        // second price is above the other three and the third below them in every record, as +2.5
        // and -1 are the outermost offsets.
        const double base = 205 + 0.25 * i;
        // The year is cut to two digits, 2002 to 02. The first line comes to 58 characters with
        // its line end, well within the buffer.
        std::snprintf(
            line, sizeof line, "%02u/%02u/%02d, %.2f, %.2f, %.2f, %.2f, 812.00, 678.00\r\n",
            static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
            static_cast<int>(date.year()) % 100, base + 0.25, base + 2.5, base - 1, base + 1.75);
        text += line;
        day += days{1};
    }
    return text;
}

// Gives the names in the order the widget shows them, so comparing the result with a vector checks
// the sorting as well as the contents.
std::vector<std::string> listed(const QDialog& dialog)
{
    std::vector<std::string> names;
    const auto* list = dialog.findChild<QListWidget*>("List1");
    for (int i = 0; i < list->count(); ++i)
        names.push_back(list->item(i)->text().toStdString());
    return names;
}

std::string label(const QDialog& dialog)
{
    return dialog.findChild<QLabel*>("Label1")->text().toStdString();
}

// Selects through the list widget, without a mouse event. A failed ASSERT leaves this helper but
// not the calling test, which would go on with the selection unchanged.
void select(QDialog& dialog, const std::string& name)
{
    auto* list = dialog.findChild<QListWidget*>("List1");
    const QList<QListWidgetItem*> items =
        list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name;
    list->setCurrentItem(items.front());
}

// Works on a dialog that was never shown, so several tests press a button and read result()
// straight afterwards, without an event loop.
void click(QDialog& dialog, const char* button)
{
    dialog.findChild<QPushButton*>(button)->click();
}

// The data folder and the program's folder are two separate temporary folders, so a chooser that
// looked in the wrong one would list the wrong files. Message boxes are recorded in dialogs, and
// each test starts with a state of its own.
class ChooserTest : public ::testing::Test {
protected:
    ChooserTest()
    {
        // DataPath is given with its closing slash and AppPath without one, which is why the
        // expected parameter file names below add a "/" themselves.
        state->DataPath = dataFolder.withSlash();
        state->AppPath = appFolder.path().string();
        state->CurrencyFormat = "####0.00";
    }

    TempDir dataFolder;
    TempDir appFolder;
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};

using Factory = std::function<std::unique_ptr<ChooserDialog>(ProgramState&)>;
// Both factories return the common base class, so that one loop can put the two choosers through
// the same steps.
const Factory makeQuotes = [](ProgramState& s) { return std::make_unique<frmQuotes>(s); };
const Factory makeParameter = [](ProgramState& s) { return std::make_unique<frmParameter>(s); };
} // namespace

TEST_F(ChooserTest, TheQuoteChooserListsThePlainTxtFilesOfTheDataFolderSorted)
{
    // The extension counts in any mix of case. The last three names must stay out: another
    // extension, a leading dot, and ".txt" that is not at the end.
    for (const char* name : {"b.TXT", "a.txt", "c.Txt", "notes.doc", ".h.txt", "x.txt.bak"})
        dataFolder.write(name, "");
    // A folder whose name would match, to show that the name alone is not enough.
    std::filesystem::create_directory(dataFolder.path() / "x.txt");
    appFolder.write("elsewhere.txt", "");

    frmQuotes dialog(*state);
    ASSERT_TRUE(dialog.load());
    EXPECT_EQ(listed(dialog), (std::vector<std::string>{"a.txt", "b.TXT", "c.Txt"}));
    // Loading selects nothing, so the label has no name to show yet.
    EXPECT_EQ(label(dialog), "");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ChooserTest, TheParameterChooserListsTheDatFilesOfTheProgramFolderNotTheDataFolder)
{
    // Written out of order, so the sorted result below cannot come from the order of creation.
    for (const char* name : {"gold3.dat", "Corn3.DAT", "Crude2.Dat", "readme.txt"})
        appFolder.write(name, "");
    // Each of these two would match by its extension: the first lies in the wrong folder, the
    // second is itself a folder.
    dataFolder.write("Data.dat", "");
    std::filesystem::create_directory(appFolder.path() / "old.dat");

    frmParameter dialog(*state);
    ASSERT_TRUE(dialog.load());
    EXPECT_EQ(listed(dialog), (std::vector<std::string>{"Corn3.DAT", "Crude2.Dat", "gold3.dat"}));
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ChooserTest, WithNoMatchingFileTheWarningIsShownAndTheDialogIsNot)
{
    // Both ways in are tried: make builds a dialog for a direct load(), and run is the static call
    // that loads and then hands the dialog to a callback for showing.
    struct Case {
        const char* name;
        Factory make;
        std::function<bool(ProgramState&, const std::function<int(QDialog&)>&)> run;
        const char* warning;
    };
    const Case cases[] = {
        {"no quote file in the data folder", makeQuotes,
         [](ProgramState& s, const auto& exec) { return frmQuotes::run(s, nullptr, exec); },
         "Cannot find daily quote text files."},
        {"no parameter file in the program's folder", makeParameter,
         [](ProgramState& s, const auto& exec) { return frmParameter::run(s, nullptr, exec); },
         "Cannot find Cycle Parameter text files."},
    };
    // Files of the other kind do not count.
    dataFolder.write("Gold3.dat", "");
    appFolder.write("Gold.Txt", "");
    // Names from an earlier choice; a chooser that finds no file must leave them alone.
    state->QuoteFileName = "Loaded.Txt";
    state->ParamFileName = "/somewhere/Loaded.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's recorder, so the boxes of the first would otherwise be
        // counted in the second.
        dialogs.clear();
        EXPECT_FALSE(c.make(*state)->load());
        bool shown = false;
        // The callback stands where exec() would be called, so shown tells whether run got as far
        // as showing the dialog.
        EXPECT_FALSE(c.run(*state, [&](QDialog&) {
            shown = true;
            return 0;
        }));
        EXPECT_FALSE(shown);
        // One box from the direct load() and one from run(), both with the same wording.
        ASSERT_EQ(dialogs.boxes().size(), 2U);
        for (const RecordedBox& box : dialogs.boxes()) {
            EXPECT_EQ(box.text, c.warning);
            EXPECT_EQ(box.title, "Ondara");
            EXPECT_EQ(box.icon, Icon::Warning);
            EXPECT_EQ(box.buttons, Buttons::OK);
        }
        EXPECT_EQ(state->QuoteFileName, "Loaded.Txt");
        EXPECT_EQ(state->ParamFileName, "/somewhere/Loaded.dat");
    }
}

TEST_F(ChooserTest, TheLabelFollowsTheSelectionAndADoubleClickOnlySelects)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        dataFolder.write(name, quoteFileText(30));
    frmQuotes dialog(*state);
    ASSERT_TRUE(dialog.load());
    // The list must be laid out before visualItemRect can give the place of a row.
    dialog.show();
    QApplication::processEvents();

    select(dialog, "b.txt");
    EXPECT_EQ(label(dialog), "b.txt");
    select(dialog, "a.txt");
    EXPECT_EQ(label(dialog), "a.txt");

    auto* list = dialog.findChild<QListWidget*>("List1");
    QWidget* viewport = list->viewport();
    // Row 2 is "c.txt" in the sorted list. The point is in the viewport's coordinates, and the
    // viewport is also where an item view receives its mouse events.
    const QPointF at = list->visualItemRect(list->item(2)).center();
    const QPointF global = viewport->mapToGlobal(at);
    // The four events of a double click in the order Qt delivers them: the second press arrives as
    // a double click event.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The buttons still held once the event has happened: none after a release, the left one
        // otherwise.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    QApplication::processEvents();
    // The click moved the selection and the label with it, but the dialog stays open and nothing
    // is loaded; that is left to OK.
    EXPECT_EQ(label(dialog), "c.txt");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(state->QuoteFileName.empty());
    EXPECT_EQ(state->NumQuotes, 0);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ChooserTest, EnterAndEscapeAreBoundToNeitherButton)
{
    dataFolder.write("Corn.Txt", quoteFileText(30));
    appFolder.write("Gold3.dat", "10, 20, 0, 0\r\n");
    state->QuoteFileName = "Loaded.Txt";
    state->ParamFileName = "/somewhere/Loaded.dat";
    // Each folder holds a file that its chooser can list, so both dialogs load and have a first
    // row to select.
    for (const Factory& make : {makeQuotes, makeParameter}) {
        std::unique_ptr<ChooserDialog> dialog = make(*state);
        SCOPED_TRACE(dialog->objectName().toStdString());
        ASSERT_TRUE(dialog->load());
        dialog->show();
        QApplication::processEvents();
        select(*dialog, dialog->findChild<QListWidget*>("List1")->item(0)->text().toStdString());
        // QDialog itself answers Return and Enter with its default button and Escape with a
        // rejection, and keys that a child ignores travel up to it. Sending them to each control
        // in turn covers both the control's own answer and the dialog's.
        for (const char* target : {"List1", "cmdOK", "cmdCancel"}) {
            auto* widget = dialog->findChild<QWidget*>(target);
            widget->setFocus();
            // Key_Return is the main key, Key_Enter the one on the number pad; they are separate
            // codes.
            for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                SCOPED_TRACE(std::string(target) + " key " + std::to_string(key));
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(widget, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                QApplication::sendEvent(widget, &release);
                QApplication::processEvents();
                EXPECT_TRUE(dialog->isVisible());
            }
        }
        // OK would have replaced the name of the file loaded and Cancel would have cleared it, so
        // the old names show that neither button was pressed.
        EXPECT_EQ(state->QuoteFileName, "Loaded.Txt");
        EXPECT_EQ(state->ParamFileName, "/somewhere/Loaded.dat");
        EXPECT_TRUE(dialogs.boxes().empty());
    }
}

TEST_F(ChooserTest, OkLoadsTheSelectedQuoteFile)
{
    dataFolder.write("Corn.Txt", quoteFileText(30));
    dataFolder.write("Gold.Txt", quoteFileText(40));

    ModalDriver driver;
    std::string caption;
    // The step is set up beforehand because exec() below does not return until the dialog is
    // closed, which this click on OK brings about.
    driver.then([&](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        select(*qobject_cast<QDialog*>(modal), "Corn.Txt");
        click(*qobject_cast<QDialog*>(modal), "cmdOK");
    });
    // Neither Accepted (1) nor Rejected (0), so a callback that was not called cannot pass for
    // either.
    int result = -1;
    EXPECT_TRUE(frmQuotes::run(*state, nullptr, [&](QDialog& dialog) {
        result = dialog.exec();
        return result;
    }));
    EXPECT_EQ(caption, "ONX- Select Quote File");
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(state->QuoteFileName, "Corn.Txt");
    EXPECT_EQ(state->NumQuotes, 30);
    EXPECT_EQ(state->TotalQuotes, 30);
    // Quotes is read from index 1 here, so the last of 30 records is at index 30. Thirty weekdays
    // from 01/02/02, with six weekends left out, end on 02/12/02.
    EXPECT_EQ(state->Quotes[1].Date, "01/02/02");
    EXPECT_EQ(state->Quotes[30].Date, "02/12/02");
    // The first record's fourth price: 205 + 1.75.
    EXPECT_DOUBLE_EQ(state->Quotes[1].Close, 206.75);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ChooserTest, AFileWhoseNameIsNotUtf8IsListedAndLoadsWithItsOwnName)
{
    // A name written by another system: a Latin-1 "ÿ", a byte that is no UTF-8 character.
    const std::string name = "bad\xff.Txt";
    dataFolder.write(name, quoteFileText(25));
    dataFolder.write("Corn.Txt", quoteFileText(30));

    ModalDriver driver;
    driver.then([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>("List1");
        ASSERT_EQ(list->count(), 2);
        // The list sorts "Corn.Txt" first; the other name is shown as best it can be.
        list->setCurrentRow(1);
        // Only the start is compared, since the odd byte has no exact form in the displayed text.
        EXPECT_TRUE(label(*qobject_cast<QDialog*>(modal)).starts_with("bad"));
        click(*qobject_cast<QDialog*>(modal), "cmdOK");
    });
    EXPECT_TRUE(frmQuotes::run(*state, nullptr, [](QDialog& dialog) { return dialog.exec(); }));
    // The message is put together only if the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.boxes().empty()) << dialogs.texts().front();
    // Compared byte for byte: a name turned back from the displayed text would have lost the
    // original byte. The 25 records, against 30 in the other file, show which file was read.
    EXPECT_EQ(state->QuoteFileName, name);
    EXPECT_EQ(state->NumQuotes, 25);
}

TEST_F(ChooserTest, OkWithNothingSelectedReportsTheFailedReadAndLeavesNoQuoteFileLoaded)
{
    dataFolder.write("Corn.Txt", quoteFileText(30));
    // The state as it would be after an earlier load, so that the clearing below can be seen.
    state->QuoteFileName = "Corn.Txt";
    state->NumQuotes = 30;
    state->TotalQuotes = 30;

    frmQuotes dialog(*state);
    ASSERT_TRUE(dialog.load());
    click(dialog, "cmdOK");
    // The result tells which button closed the dialog, not whether the reading worked: it is
    // Accepted although an error was reported.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, "Path/File access error");
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
    EXPECT_TRUE(state->QuoteFileName.empty());
    EXPECT_EQ(state->NumQuotes, 0);
}

TEST_F(ChooserTest, CancelLeavesNoQuoteFileLoaded)
{
    dataFolder.write("Corn.Txt", quoteFileText(30));
    state->QuoteFileName = "Corn.Txt";
    state->NumQuotes = 30;

    frmQuotes dialog(*state);
    ASSERT_TRUE(dialog.load());
    // A file is selected first, so the test also shows that Cancel does not load the selection.
    select(dialog, "Corn.Txt");
    click(dialog, "cmdCancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel clears the name but leaves the count of quotes, unlike OK with a failed read, which
    // sets the count to 0 as well.
    EXPECT_TRUE(state->QuoteFileName.empty());
    EXPECT_EQ(state->NumQuotes, 30);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ChooserTest, ClosingByTheCloseBoxChangesNothing)
{
    dataFolder.write("Corn.Txt", quoteFileText(30));
    appFolder.write("Gold3.dat", "10, 20, 0, 0\r\n");
    // Values that neither file would give, so that any load or clearing would show up in the
    // comparisons below.
    state->QuoteFileName = "Loaded.Txt";
    state->NumQuotes = 30;
    state->ParamFileName = "/somewhere/Loaded.dat";
    state->Cycles[1].Weight = 77;
    for (const Factory& make : {makeQuotes, makeParameter}) {
        std::unique_ptr<ChooserDialog> dialog = make(*state);
        SCOPED_TRACE(dialog->objectName().toStdString());
        ASSERT_TRUE(dialog->load());
        dialog->show();
        QApplication::processEvents();
        select(*dialog, dialog->findChild<QListWidget*>("List1")->item(0)->text().toStdString());
        EXPECT_TRUE(dialog->close());
        EXPECT_FALSE(dialog->isVisible());
        // The same result as Cancel gives, but not the same effect: Cancel clears the file name,
        // while closing keeps it.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(state->QuoteFileName, "Loaded.Txt");
        EXPECT_EQ(state->NumQuotes, 30);
        EXPECT_EQ(state->ParamFileName, "/somewhere/Loaded.dat");
        EXPECT_EQ(state->Cycles[1].Weight, 77);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ChooserTest, OkReadsTheSelectedParameterFileIntoCycles)
{
    appFolder.write("Gold3.dat", "60.4, 20, 3, 0\r\n39.6, 45, 10, 1\r\n");
    // Its numbers differ from those of the other file in weight and period, so reading the wrong
    // file would be noticed.
    appFolder.write("Corn3.dat", "1, 2, 3, 4\r\n");
    // The chosen file has two records, so row 3 is the first one it does not reach.
    state->Cycles[3].Weight = 25;
    state->Cycles[3].Period = 80;

    ModalDriver driver;
    driver.then([&](QWidget* modal) {
        select(*qobject_cast<QDialog*>(modal), "Gold3.dat");
        EXPECT_EQ(label(*qobject_cast<QDialog*>(modal)), "Gold3.dat");
        click(*qobject_cast<QDialog*>(modal), "cmdOK");
    });
    int result = -1;
    EXPECT_TRUE(frmParameter::run(*state, nullptr, [&](QDialog& dialog) {
        result = dialog.exec();
        return result;
    }));
    EXPECT_EQ(result, QDialog::Accepted);
    // The full path is stored here, whereas QuoteFileName holds the bare name of the file.
    EXPECT_EQ(state->ParamFileName, appFolder.path().string() + "/Gold3.dat");
    // The file's first record goes to index 1. The four values of a line are weight, period, shift
    // and decay: the second line, "39.6, 45, 10, 1", gives row 2 its decay of 1.
    const CycleRecord& first = state->Cycles[1];
    EXPECT_DOUBLE_EQ(first.Weight, 60.4);
    EXPECT_DOUBLE_EQ(first.Period, 20);
    EXPECT_DOUBLE_EQ(first.Shift, 3);
    EXPECT_DOUBLE_EQ(state->Cycles[2].Weight, 39.6);
    EXPECT_DOUBLE_EQ(state->Cycles[2].Period, 45);
    EXPECT_DOUBLE_EQ(state->Cycles[2].Decay, 1);
    // Rows after the file's last record keep their values.
    EXPECT_DOUBLE_EQ(state->Cycles[3].Weight, 25);
    EXPECT_DOUBLE_EQ(state->Cycles[3].Period, 80);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ChooserTest, ParameterOkWithNothingSelectedReportsTheFailureAndKeepsNoFileName)
{
    appFolder.write("Gold3.dat", "60, 20, 3, 0\r\n");
    // An earlier name, so that an empty one afterwards must come from pressing OK and not from the
    // starting state.
    state->ParamFileName = appFolder.path().string() + "/Old.dat";
    state->Cycles[1].Weight = 77;

    frmParameter dialog(*state);
    ASSERT_TRUE(dialog.load());
    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, "Path/File access error");
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
    // The folder's path is no parameter file: nothing may later be saved under it.
    EXPECT_TRUE(state->ParamFileName.empty());
    // The failed read did not touch the rows already in memory.
    EXPECT_EQ(state->Cycles[1].Weight, 77);
}

TEST_F(ChooserTest, ParameterCancelLeavesNoFileNameAndTheCyclesAsTheyWere)
{
    appFolder.write("Gold3.dat", "60, 20, 3, 0\r\n");
    state->ParamFileName = appFolder.path().string() + "/Gold3.dat";
    state->Cycles[1].Weight = 77;

    frmParameter dialog(*state);
    ASSERT_TRUE(dialog.load());
    // The selected file has weight 60 in its first row; the 77 set above must still be there after
    // Cancel.
    select(dialog, "Gold3.dat");
    click(dialog, "cmdCancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(state->ParamFileName.empty());
    EXPECT_EQ(state->Cycles[1].Weight, 77);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ChooserTest, EachDialogHasItsCaptionFixedSizeAndControlsWhereDesigned)
{
    // Positions and sizes in twips, 1440 to the inch, measured from the top left corner of the
    // dialog.
    struct Control {
        const char* name;
        double left, top, width, height;
    };
    struct Case {
        const char* name;
        Factory make;
        const char* caption;
        double width, height;
        Control controls[4];
    };
    const Case cases[] = {
        {"the quote chooser",
         makeQuotes,
         "ONX- Select Quote File",
         3675,
         4800,
         {{"List1", 120, 120, 3495, 3540},
          {"Label1", 240, 3840, 3255, 255},
          {"cmdOK", 240, 4200, 1455, 400},
          {"cmdCancel", 2040, 4200, 1455, 400}}},
        {"the parameter chooser",
         makeParameter,
         "ONX - Select Cycle Parameter File",
         3165,
         3645,
         {{"List1", 120, 120, 2895, 2205},
          {"Label1", 120, 2520, 2895, 255},
          {"cmdOK", 120, 3120, 1335, 400},
          {"cmdCancel", 1680, 3120, 1335, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ChooserDialog> dialog = c.make(*state);
        EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
        // Converted for the dialog's own screen resolution. At 96 dpi a pixel is 15 twips, so the
        // quote chooser's 3675 by 4800 become 245 by 320 pixels.
        const QSize size(twipsToPixelsX(dialog.get(), c.width),
                         twipsToPixelsY(dialog.get(), c.height));
        // Equal smallest and largest sizes are what keep the user from resizing the dialog.
        EXPECT_EQ(dialog->minimumSize(), size);
        EXPECT_EQ(dialog->maximumSize(), size);
        EXPECT_EQ(dialog->size(), size);
        for (const Control& control : c.controls) {
            SCOPED_TRACE(control.name);
            auto* widget = dialog->findChild<QWidget*>(control.name);
            ASSERT_NE(widget, nullptr);
            const int left = twipsToPixelsX(dialog.get(), control.left);
            const int top = twipsToPixelsY(dialog.get(), control.top);
            // The right and bottom edges are converted from left + width and top + height, not
            // from the width and height alone, which could round differently by a pixel. The -1 is
            // there because QRect includes its corner: at 96 dpi the quote list runs from 8 up to
            // 241, so its last column is 240.
            EXPECT_EQ(
                widget->geometry(),
                QRect(QPoint(left, top),
                      QPoint(twipsToPixelsX(dialog.get(), control.left + control.width) - 1,
                             twipsToPixelsY(dialog.get(), control.top + control.height) - 1)));
        }
        const auto* list = dialog->findChild<QListWidget*>("List1");
        EXPECT_TRUE(list->isSortingEnabled());
        const auto* caption = dialog->findChild<QLabel*>("Label1");
        EXPECT_TRUE(caption->text().isEmpty());
        // Tests the horizontal flag alone; the vertical alignment is left open.
        EXPECT_TRUE(caption->alignment() & Qt::AlignHCenter);
        for (const auto& [name, text] : {std::pair{"cmdOK", "OK"}, {"cmdCancel", "Cancel"}}) {
            const auto* button = dialog->findChild<QPushButton*>(name);
            EXPECT_EQ(button->text().toStdString(), text);
            // A push button inside a QDialog is autoDefault unless told otherwise, and Enter would
            // then press it. Both properties must be off for the key test above to hold.
            EXPECT_FALSE(button->autoDefault()) << name;
            EXPECT_FALSE(button->isDefault()) << name;
        }
    }
}
