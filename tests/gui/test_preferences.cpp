// The preferences window: its fields at load, the settings a pick changes at once, the working
// range its date fields cut, and what Restore Defaults, Exit and Save Settings leave in the
// settings and in the settings file.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <chrono>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "model/basProfiles.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/qt/Twips.h"
#include "settings/QuoteRange.h"
#include "settings/frmPreferences.h"
#include "support/ScriptedDialogs.h"
#include "support/States.h"
#include "support/TempDir.h"

namespace {

// Builds the preferences window over a ProgramState with known settings, works its controls by
// object name and compares the fields, the state and the settings file afterwards. The window
// fills its fields from the state as it is constructed, so quotes must be loaded and the range
// narrowed before that. Picks, typed text and menu actions have separate helpers because the
// window reacts to them at different times: some picks reach the state at once, while typed text
// waits for Exit or Save Settings. Google Test constructs the fixture anew for each test, so
// settings and files do not carry over from one test to the next.
class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest()
    {
        // The settings file is looked for in the application folder, so pointing it at the
        // temporary folder keeps saved settings out of the real one. Together with AppName this
        // gives the file "ondara.INI" that the save test reads.
        state->AppPath = appFolder.path().string();
        state->AppName = "ondara";
        state->DataPath = "/srv/quotes/";
        // This value and the three below differ from what Restore Defaults puts in the fields
        // (Daily Bar Chart, Close Only, 3 and ####0.00). With equal values the restore test could
        // not tell a restored field from an untouched one.
        state->ChartType = "Line Chart";
        state->DataSource = "OHLC Average";
        state->MovingAverageIndex = "5";
        state->CurrencyFormat = "####0.000";
    }

    // `count` quotes on consecutive weekdays from Wednesday 01/02/02, loaded as a file is.
    void load(int count) { loadWeekdayQuotes(*state, count); }

    // Quotes are numbered from 1 here, while list entries count from 0, so dateOf(200) belongs to
    // entry 199. It reads AllQuotes rather than Quotes, so the numbers still mean the same days
    // after the working range was cut.
    std::string dateOf(int i) const { return state->AllQuotes[slot(i)].Date; }

    // Cuts the working range to quotes `first` to `last`, both included, without a window. Quotes
    // must be loaded first, since the limits are looked up as dates.
    void narrow(int first, int last)
    {
        QuoteRangeFields fields{dateOf(first), dateOf(last), ""};
        AdjustQuoteDateRange(*state, fields);
        // Both ends count: 51 to 250 leaves 250 - 51 + 1 = 200 quotes. A failed ASSERT leaves just
        // this helper, and the calling test runs on.
        ASSERT_EQ(state->NumQuotes, last - first + 1);
    }

    // Searches the window's children at any depth for the object name and the type T together. A
    // miss is recorded with the name and gives null; ASSERT cannot be used here because it needs a
    // function returning void.
    template <class T> static T* control(QWidget& window, const char* name)
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Reads a field by name whichever of the two kinds it is. For an editable combo box
    // currentText() is the content of its edit field, so a typed value that is not in the list is
    // returned too.
    static std::string text(QWidget& window, const char* name)
    {
        // The combo box is looked up directly rather than through control(), because a miss here
        // is normal: it means the name belongs to a line edit.
        if (auto* box = window.findChild<QComboBox*>(QString::fromLatin1(name)))
            return box->currentText().toStdString();
        return control<QLineEdit>(window, name)->text().toStdString();
    }

    // Copies the list in its own order, so comparisons check the order as well as the entries.
    // Text typed in the edit field is not part of it.
    static std::vector<std::string> entries(QWidget& window, const char* name)
    {
        std::vector<std::string> items;
        auto* box = control<QComboBox>(window, name);
        for (int i = 0; i < box->count(); ++i)
            items.push_back(box->itemText(i).toStdString());
        return items;
    }

    // Picks list entry `index` as the user does: the entry becomes current and the box reports
    // the pick.
    static void pick(QWidget& window, const char* name, int index)
    {
        auto* box = control<QComboBox>(window, name);
        box->setCurrentIndex(index);
        // Qt sends activated() for a user's choice, not for setCurrentIndex(), so the signal is
        // sent by hand. It has to come second: a handler that reads the box must already find the
        // new entry in it.
        emit box->activated(index);
    }

    // Replaces the field's text without sending activated(), which is what sets typing apart from
    // pick(). A combo box must be editable for this, as setEditText() does nothing otherwise.
    static void type(QWidget& window, const char* name, const std::string& value)
    {
        const QString typed = QString::fromStdString(value);
        if (auto* box = window.findChild<QComboBox*>(QString::fromLatin1(name)))
            box->setEditText(typed);
        else
            control<QLineEdit>(window, name)->setText(typed);
    }

    // Runs a menu entry by the object name of its action, without opening the menu. trigger() does
    // nothing on a disabled action.
    static void choose(QWidget& window, const char* action)
    {
        control<QAction>(window, action)->trigger();
    }

    // Members are destroyed in reverse order, so the folder outlives the state whose AppPath names
    // it.
    TempDir appFolder;
    // Collects the message boxes the program raises, so a test can check that none appeared.
    ScriptedDialogs dialogs;
    // The windows work on this same object, which is why a pick shows up through `state` at once
    // and why it must outlive them. Windows are locals of the tests and go first.
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};

TEST_F(PreferencesTest, AtLoadTheFieldsShowTheSettingsAndTheWorkingRange)
{
    load(300);
    // 200 of the 300 quotes stay in the range, so the date lists, which must still hold 300
    // entries, can be told apart from the range shown in the fields.
    narrow(51, 250);
    frmPreferences window(*state);
    EXPECT_EQ(window.windowTitle().toStdString(), "ONX - Program Preferences");
    EXPECT_EQ(text(window, "txtDataPath"), "/srv/quotes/");
    EXPECT_EQ(text(window, "cboChartType"), "Line Chart");
    EXPECT_EQ(text(window, "cboDataSource"), "OHLC Average");
    EXPECT_EQ(text(window, "cboMovingAverageIndex"), "5");
    EXPECT_EQ(text(window, "cboCurrencyFormat"), "####0.000");
    EXPECT_EQ(entries(window, "cboChartType"),
              (std::vector<std::string>{"Daily Bar Chart", "Candlestick Chart", "Line Chart"}));
    EXPECT_EQ(entries(window, "cboDataSource"),
              (std::vector<std::string>{"Close Only", "High-Low Average", "OHLC Average"}));
    EXPECT_EQ(entries(window, "cboMovingAverageIndex"),
              (std::vector<std::string>{"0", "1", "3", "5", "7", "9"}));
    EXPECT_EQ(
        entries(window, "cboCurrencyFormat"),
        (std::vector<std::string>{"####0", "####0.0", "####0.00", "####0.000", "####0.0000"}));

    // Both date lists hold every loaded date in file order; the fields show the working range.
    for (const char* name : {"cboStartDate", "cboEndDate"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> dates = entries(window, name);
        ASSERT_EQ(dates.size(), 300U);
        EXPECT_EQ(dates.front(), "01/02/02");
        // Entry 199 is the 200th date. Checking one in the middle besides the two ends shows that
        // the list follows the loaded order throughout, not just at its limits.
        EXPECT_EQ(dates[199], dateOf(200));
        EXPECT_EQ(dates.back(), dateOf(300));
    }
    EXPECT_EQ(text(window, "cboStartDate"), dateOf(51));
    EXPECT_EQ(text(window, "cboEndDate"), dateOf(250));
    EXPECT_EQ(text(window, "txtNumQuotes"), "200");
    EXPECT_TRUE(dialogs.boxes().empty());
    // Filling the lists is no pick: the settings and the range are as they were.
    EXPECT_EQ(state->ChartType, "Line Chart");
    EXPECT_EQ(state->DataSource, "OHLC Average");
    EXPECT_EQ(state->NumQuotes, 200);
}

TEST_F(PreferencesTest, TheDesignHasItsGroupsYellowFieldsMenuAndKeyboardOrder)
{
    frmPreferences window(*state);
    const std::vector<std::string> fields = {
        "txtDataPath",           "cboChartType", "cboCurrencyFormat", "cboDataSource",
        "cboMovingAverageIndex", "cboStartDate", "cboEndDate",        "txtNumQuotes"};
    for (const std::string& name : fields) {
        SCOPED_TRACE(name);
        // Looking for a plain QWidget lets one loop cover the line edits and the combo boxes.
        auto* field = control<QWidget>(window, name.c_str());
        ASSERT_NE(field, nullptr);
        // Base is the palette colour behind the text of an entry field, so this is the yellow the
        // user sees.
        EXPECT_EQ(field->palette().color(QPalette::Base), QColor(255, 255, 0));
        if (auto* box = qobject_cast<QComboBox*>(field)) {
            EXPECT_TRUE(box->isEditable());
        }
    }

    std::vector<std::string> groups;
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        groups.push_back(group->title().toStdString());
    // The titles are compared in the order findChildren returns them, so a change in how the
    // groups are created can fail here even when all four are present.
    EXPECT_EQ(groups, (std::vector<std::string>{"Data Path", "Display Options",
                                                "Calculation Options", "Date Range"}));
    auto* start = control<QWidget>(window, "cboStartDate");
    // There are 1440 twips to an inch, so a pixel is 15 twips at 96 dpi and 2400 twips are 160
    // pixels. The tolerance of 15 allows for rounding to a whole pixel.
    EXPECT_NEAR(pixelsToTwipsX(start, start->x()), 2400, 15);
    EXPECT_NEAR(pixelsToTwipsX(start, start->width()), 1695, 15);

    // The menu: File with Save Settings, Restore Defaults, a separator and Exit.
    auto* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions().front()->text().toStdString(), "&File");
    std::vector<std::string> entries;
    // A separator has no caption to compare, so it is entered as "-". The ampersands belong to the
    // captions and mark the keyboard letters.
    for (const QAction* action : bar->actions().front()->menu()->actions())
        entries.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(entries,
              (std::vector<std::string>{"&Save Settings", "&Restore Defaults", "-", "E&xit"}));
    EXPECT_TRUE(control<QAction>(window, "mnuFileSave")->shortcut().isEmpty());

    // Tab walks the seven fields in order and comes back to the data folder.
    const std::vector<std::string> order = {
        "txtDataPath",           "cboChartType", "cboCurrencyFormat", "cboDataSource",
        "cboMovingAverageIndex", "cboStartDate", "cboEndDate",        "txtDataPath"};
    // Keyboard focus exists only in an active window. Without these two calls focusWidget() could
    // be null and the walk would stop at its first step.
    window.show();
    QApplication::setActiveWindow(&window);
    control<QWidget>(window, "txtDataPath")->setFocus();
    std::vector<std::string> walked;
    // The focus is noted before Tab is sent, so eight rounds give the start, the six other fields
    // and the return to the start. The Tab of the last round has no effect on the result.
    for (std::size_t i = 0; i < order.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // An editable combo box takes the focus in its edit field.
        if (qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr)
            focus = focus->parentWidget();
        walked.push_back(focus->objectName().toStdString());
        // After the step up from an edit field, the key goes to the combo box itself, which then
        // moves the focus on.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus, &tab);
    }
    EXPECT_EQ(walked, order);
    window.close();
}

TEST_F(PreferencesTest, PickingAChartTypeOrDataSourceSetsItAtOnceButTheOthersWaitForExit)
{
    frmPreferences window(*state);
    // Indexes count from 0, so 1 is "Candlestick Chart"; the window starts on "Line Chart", entry
    // 2, which makes this a real change.
    pick(window, "cboChartType", 1);
    EXPECT_EQ(state->ChartType, "Candlestick Chart");
    pick(window, "cboDataSource", 1);
    EXPECT_EQ(state->DataSource, "High-Low Average");

    // Entry 0 is "####0" and entry 5 of the averages is "9". Both are sent as full picks, so the
    // unchanged settings below show that the window holds these two back, not that the signal was
    // missing.
    pick(window, "cboCurrencyFormat", 0);
    pick(window, "cboMovingAverageIndex", 5);
    type(window, "txtDataPath", "/elsewhere");
    EXPECT_EQ(state->CurrencyFormat, "####0.000");
    EXPECT_EQ(state->MovingAverageIndex, "5");
    EXPECT_EQ(state->DataPath, "/srv/quotes/");

    // A typed chart type reaches the setting only through Exit.
    type(window, "cboChartType", "Bars");
    EXPECT_EQ(state->ChartType, "Candlestick Chart");
    // Exit takes the text standing in the fields, whether or not it is in a list: "Bars" is
    // accepted, and "/elsewhere" gains its final separator.
    choose(window, "mnuFileExit");
    EXPECT_EQ(state->ChartType, "Bars");
    EXPECT_EQ(state->CurrencyFormat, "####0");
    EXPECT_EQ(state->MovingAverageIndex, "9");
    EXPECT_EQ(state->DataPath, "/elsewhere/");
}

TEST_F(PreferencesTest, PickingStartAndEndDatesCutsTheWorkingRangeAtOnce)
{
    load(300);
    frmPreferences window(*state);
    // Entry 50 is quote 51, and 300 - 51 + 1 = 250 quotes remain.
    pick(window, "cboStartDate", 50);
    // The end still shows the last date: quotes 51 to 300.
    EXPECT_EQ(state->NumQuotes, 250);
    EXPECT_EQ(text(window, "txtNumQuotes"), "250");
    // Entry 249 is quote 250. The start picked before still holds, so the range is 51 to 250, or
    // 200 quotes.
    pick(window, "cboEndDate", 249);
    EXPECT_EQ(state->NumQuotes, 200);
    // The working range is renumbered from 1, so its first slot now holds loaded quote 51.
    EXPECT_EQ(state->Quotes[1].Date, dateOf(51));
    // The open interest is checked beside the date because the whole record has to move to the new
    // slot, not just its date.
    EXPECT_EQ(state->Quotes[1].OpenInterest, 5051);
    EXPECT_EQ(state->StartDate, dateOf(51));
    EXPECT_EQ(state->EndDate, dateOf(250));
    EXPECT_EQ(text(window, "txtNumQuotes"), "200");

    // An end before the start brings back the full range, shown in both fields.
    pick(window, "cboEndDate", 10);
    EXPECT_EQ(state->NumQuotes, 300);
    EXPECT_EQ(text(window, "cboStartDate"), dateOf(1));
    EXPECT_EQ(text(window, "cboEndDate"), dateOf(300));
    EXPECT_EQ(text(window, "txtNumQuotes"), "300");
    // TotalQuotes counts the loaded quotes and is not reduced by cutting the range.
    EXPECT_EQ(state->TotalQuotes, 300);
}

TEST_F(PreferencesTest, RestoreDefaultsThenExitKeepsTheDataFolderAndWidensTheRange)
{
    load(300);
    narrow(51, 250);
    frmPreferences window(*state);
    // The folder is typed but not yet stored, so what stands in the field after the restore can
    // only be the typed text, neither a default nor the stored setting.
    type(window, "txtDataPath", "/typed/folder/");
    choose(window, "mnuFileRestore");
    EXPECT_EQ(text(window, "txtDataPath"), "/typed/folder/");
    EXPECT_EQ(text(window, "cboChartType"), "Daily Bar Chart");
    EXPECT_EQ(text(window, "cboDataSource"), "Close Only");
    EXPECT_EQ(text(window, "cboMovingAverageIndex"), "3");
    EXPECT_EQ(text(window, "cboCurrencyFormat"), "####0.00");
    EXPECT_EQ(text(window, "cboStartDate"), dateOf(1));
    EXPECT_EQ(text(window, "cboEndDate"), dateOf(300));
    EXPECT_EQ(text(window, "txtNumQuotes"), "300");
    // The working range is full at once; the settings wait for Exit.
    EXPECT_EQ(state->NumQuotes, 300);
    EXPECT_EQ(state->ChartType, "Line Chart");

    choose(window, "mnuFileExit");
    EXPECT_EQ(state->DataPath, "/typed/folder/");
    EXPECT_EQ(state->ChartType, "Daily Bar Chart");
    EXPECT_EQ(state->DataSource, "Close Only");
    EXPECT_EQ(state->MovingAverageIndex, "3");
    EXPECT_EQ(state->CurrencyFormat, "####0.00");
    EXPECT_EQ(state->StartDate, dateOf(1));
    EXPECT_EQ(state->EndDate, dateOf(300));
    // Exit stores the fields in the state alone; the settings file is written by Save Settings.
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath(*state)));
}

TEST_F(PreferencesTest, ExitGivesTheTypedDataFolderAFinalSeparator)
{
    struct Case {
        const char* name;
        const char* typed;
        const char* dataPath;
    };
    // The separator added is "/" even after backslashes, and the empty case shows that it is added
    // without looking for a folder name first.
    const Case cases[] = {
        {"a Windows-style folder is kept as typed with a separator added", "C:\\Data", "C:\\Data/"},
        {"a folder without a final separator gets one", "/home/trader/quotes",
         "/home/trader/quotes/"},
        {"a folder with a final separator is kept", "/home/trader/quotes/", "/home/trader/quotes/"},
        {"an empty folder becomes the separator alone", "", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window is made for every case over the same state, so it opens showing the folder
        // the previous case stored; the typed text replaces that.
        frmPreferences window(*state);
        type(window, "txtDataPath", c.typed);
        choose(window, "mnuFileExit");
        EXPECT_EQ(state->DataPath, c.dataPath);
    }
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath(*state)));
}

TEST_F(PreferencesTest, SaveSettingsWritesTheFieldsThatReadSettingsReadsBack)
{
    frmPreferences window(*state);
    window.show();
    type(window, "txtDataPath", "C:\\Data");
    pick(window, "cboChartType", 1);
    // This value is not among the list entries, and neither is the currency format typed below.
    // Saving has to write the text itself rather than a list position.
    type(window, "cboDataSource", "Typical Price");
    pick(window, "cboMovingAverageIndex", 2);
    type(window, "cboCurrencyFormat", "0.000");
    choose(window, "mnuFileSave");
    // Save Settings leaves the window open, unlike Exit.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(dialogs.boxes().empty());

    // The comparison is exact: the section name, the order of the keys, the CR LF line ends and
    // the separator added to the typed folder all count.
    EXPECT_EQ(appFolder.read("ondara.INI"), "[Globals]\r\n"
                                            "DataPath=C:\\Data/\r\n"
                                            "ChartType=Candlestick Chart\r\n"
                                            "DataSource=Typical Price\r\n"
                                            "MovingAverageIndex=3\r\n"
                                            "CurrencyFormat=0.000\r\n");
    // A new state holds none of the saved values, so what it shows after reading must come from
    // the file.
    auto reread = std::make_unique<ProgramState>();
    // The application folder and name are what locate the settings file, so they are copied before
    // reading.
    reread->AppPath = state->AppPath;
    reread->AppName = state->AppName;
    ShowMessages(ReadSettings(*reread));
    EXPECT_EQ(reread->DataPath, "C:\\Data/");
    EXPECT_EQ(reread->ChartType, "Candlestick Chart");
    EXPECT_EQ(reread->DataSource, "Typical Price");
    EXPECT_EQ(reread->MovingAverageIndex, "3");
    EXPECT_EQ(reread->CurrencyFormat, "0.000");
    // Saving also brings the state up to date, with the same completed folder that was written to
    // the file.
    EXPECT_EQ(state->DataPath, "C:\\Data/");
    window.close();
}

TEST_F(PreferencesTest, WithoutQuotesTheDateListsAreEmptyAndNothingChanges)
{
    frmPreferences window(*state);
    EXPECT_TRUE(entries(window, "cboStartDate").empty());
    EXPECT_TRUE(entries(window, "cboEndDate").empty());
    EXPECT_EQ(text(window, "cboStartDate"), "");
    EXPECT_EQ(text(window, "txtNumQuotes"), "0");

    // With empty lists a date can only be typed. These are well-formed dates, so the range stays
    // empty because there are no quotes, not because the text is unreadable.
    type(window, "cboStartDate", "01/02/02");
    type(window, "cboEndDate", "06/28/02");
    // Index -1 is Qt's "no entry", the one index an empty list can report. The handler must not
    // use it as a position.
    emit control<QComboBox>(window, "cboEndDate")->activated(-1);
    // Restore Defaults widens the range to all loaded quotes, so with none loaded it has to leave
    // both counts at zero.
    choose(window, "mnuFileRestore");
    EXPECT_EQ(state->NumQuotes, 0);
    EXPECT_EQ(state->TotalQuotes, 0);
    EXPECT_EQ(text(window, "txtNumQuotes"), "0");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(PreferencesTest, EscapeAndTheCloseBoxCloseTheWindowAndLeaveTheSettingsAlone)
{
    struct Case {
        const char* name;
        // Each way of closing is a function on the open window, so both share the same checks.
        std::function<void(QWidget*)> close;
    };
    const Case cases[] = {
        {"Escape",
         [](QWidget* modal) {
             // The key goes to the focused child when there is one, as real typing does. A key the
             // child does not handle passes on to its parents and so reaches the window.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(modal->focusWidget() != nullptr ? modal->focusWidget() : modal,
                                     &escape);
         }},
        {"the close box", [](QWidget* modal) { modal->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        // Written inside the modal loop and read after exec() returns, so the lambda must capture
        // it by reference.
        bool closed = false;
        // The step is queued before exec(), which blocks until the window closes; it works on the
        // window from inside that call.
        driver.then([&](QWidget* modal) {
            auto* path = modal->findChild<QLineEdit*>("txtDataPath");
            path->setText("/typed/");
            c.close(modal);
            closed = !modal->isVisible();
            // If the tested way did not close the window, it is closed here so that exec()
            // returns. The case then fails on `closed` instead of hanging.
            if (!closed)
                modal->close();
        });
        frmPreferences window(*state);
        window.exec();
        EXPECT_TRUE(closed);
        // The path typed in the step is dropped, since neither way of closing goes through Exit.
        EXPECT_EQ(state->DataPath, "/srv/quotes/");
        EXPECT_EQ(driver.unexpected(), 0);
    }
}

TEST_F(PreferencesTest, ExitEndsTheModalWindow)
{
    ModalDriver driver;
    // Queued first because exec() does not return until the step has triggered Exit.
    driver.then([](QWidget* modal) {
        EXPECT_EQ(modal->objectName().toStdString(), "frmPreferences");
        modal->findChild<QAction*>("mnuFileExit")->trigger();
    });
    frmPreferences window(*state);
    window.exec();
    EXPECT_FALSE(window.isVisible());
    // Exit stores the fields even when nothing was edited, so an untouched field must give back
    // the value it was loaded with.
    EXPECT_EQ(state->ChartType, "Line Chart");
}

} // namespace
