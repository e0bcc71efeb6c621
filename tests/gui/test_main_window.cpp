// The main window at start-up: caption, menus, toolbar, parameter panel, and the commands that
// answer with a notice when no quote file is loaded.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ModalDriver.h"
#include "QtTestSupport.h"
#include "main/frmMain.h"
#include "platform/qt/PictureBox.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
// Gives each test a fresh main window, loaded and shown, on an AppPath of its own and with no
// quote file read. The tests look widgets and actions up by object name, drive them, and read the
// notices back from `dialogs`, so renaming a widget or an action breaks them even when the window
// looks the same.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        // The path is set before the window is made and before Form_Load runs, because the
        // start-up test expects the data folder to be derived from it: this path with a slash
        // added.
        state->AppPath = folder.path().string();
        state->AppName = "ondara";
        window = std::make_unique<frmMain>(*state);
        // EXPECT and not ASSERT: a fatal assertion returns from the function it stands in, which a
        // constructor does not allow. A failed load is therefore reported while the test body
        // still runs.
        EXPECT_TRUE(window->Form_Load());
        window->show();
        // Lets the events that showing the window has posted be delivered, so that the tests on
        // positions and heights look at a window that is laid out.
        QApplication::processEvents();
    }

    // The leading :: is needed. Inside the class the plain name finds this member, which hides the
    // free function of the same name and takes no window.
    void trigger(const char* action) { ::trigger(*window, action); }

    TempDir folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    // Members are destroyed in reverse order, so the window goes before the state it was built on,
    // and both before the dialogs and the folder. Keep it declared last.
    std::unique_ptr<frmMain> window;
};

// The menu bar as captions: a menu's entries follow it indented, separators as "-".
void listMenu(const QList<QAction*>& actions, const std::string& indent,
              std::vector<std::string>& out)
{
    // Walks depth first: an entry is written, then its submenu two spaces deeper, before the next
    // entry of the same level. "&File" thus gives "  Con&vert" and then "    Barchart". The list
    // is appended to, so one vector collects the whole tree.
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            // A separator is an action too, but its text says nothing of use here; it is written
            // as a dash at its own level and has no submenu to follow.
            out.push_back(indent + "-");
            continue;
        }
        out.push_back(indent + action->text().toStdString());
        if (action->menu() != nullptr)
            listMenu(action->menu()->actions(), indent + "  ", out);
    }
}
} // namespace

TEST_F(MainWindowTest, StartsWithTheProgramCaptionAndNoFileLoaded)
{
    EXPECT_EQ(window->windowTitle().toStdString(), "Ondara");
    EXPECT_TRUE(state->QuoteFileName.empty());
    EXPECT_EQ(state->NumQuotes, 0);
    // The data folder starts out as the program's folder, with the closing slash that file names
    // are appended to.
    EXPECT_EQ(state->DataPath, folder.path().string() + "/");
    EXPECT_EQ(state->ChartType, "Daily Bar Chart");
    // Start-up itself must raise no message, although the folder holds no quote file.
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(MainWindowTest, ThePanelShowsFortyZerosUnderItsHeaders)
{
    const char* const rows[] = {"", "Weight", "Period", "Shift", "Decay"};
    // Five rows by eleven columns make 55 boxes. Row 0 and column 0 are headings, which leaves 4 x
    // 10 = 40 boxes with a parameter in them.
    for (int row = 0; row <= 4; ++row) {
        for (int column = 0; column <= 10; ++column) {
            const QString name = QStringLiteral("Text%1(%2)").arg(row).arg(column);
            SCOPED_TRACE(name.toStdString());
            auto* box = window->findChild<QLineEdit*>(name);
            ASSERT_NE(box, nullptr);
            // The column is asked first, so the corner Text0(0) takes rows[0], which is blank, and
            // not "Cycle 0". Text0(3) gives "Cycle 3", Text2(0) gives "Period", and Text2(3) gives
            // "0".
            const std::string expected = column == 0 ? rows[row]
                                         : row == 0  ? "Cycle " + std::to_string(column)
                                                     : "0";
            EXPECT_EQ(box->text().toStdString(), expected);
            // Headings share the grid's widget type and differ by being read-only and grey; the
            // boxes for input are editable and yellow. Both checks use the same condition as the
            // text above.
            EXPECT_EQ(box->isReadOnly(), row == 0 || column == 0);
            const QColor background = box->palette().color(QPalette::Base);
            EXPECT_EQ(background,
                      row == 0 || column == 0 ? QColor(192, 192, 192) : QColor(255, 255, 0));
        }
    }
}

TEST_F(MainWindowTest, TheMenuBarHoldsEveryCommandInOrder)
{
    std::vector<std::string> menus;
    listMenu(window->menuBar()->actions(), "", menus);
    // The captions are compared with their ampersands, so a changed mnemonic fails as well as a
    // changed name. The vectors must match entry by entry, which also catches an entry that is
    // missing, added or moved.
    const std::vector<std::string> expected = {"&File",
                                               "  &Open",
                                               "  &Close",
                                               "  -",
                                               "  &Edit",
                                               "  Save &As...",
                                               "  -",
                                               "  Con&vert",
                                               "    Commodity Systems, Inc.",
                                               "    Barchart",
                                               "    -",
                                               "    Custom",
                                               "    Continuous Contract...",
                                               "  -",
                                               "  &Print",
                                               "  Print Set&up",
                                               "  Export C&hart...",
                                               "  Export &Data...",
                                               "  -",
                                               "  P&roperties",
                                               "  -",
                                               "  Scan &Markets...",
                                               "  -",
                                               "  E&xit",
                                               "&Parameters",
                                               "  &New",
                                               "  &Open",
                                               "  -",
                                               "  &Save",
                                               "  Save &As...",
                                               "  -",
                                               "  A&utomate",
                                               "    &One Cycle",
                                               "    &Two Cycles",
                                               "    T&hree Cycles",
                                               "    -",
                                               "    Cycle &Scan...",
                                               "    &Walk-Forward Test...",
                                               "    Cycle Sta&bility...",
                                               "  -",
                                               "  &Print",
                                               "&Refresh",
                                               "F&orecast",
                                               "&Correlation",
                                               "Pr&eferences",
                                               "&Legend",
                                               "&Help",
                                               "  &Read Me",
                                               "  &Quick Start",
                                               "  &User Manual",
                                               "  -",
                                               "  &Index",
                                               "  &Commodity Symbols",
                                               "  -",
                                               "  &About Ondara"};
    EXPECT_EQ(menus, expected);
    // Covers actions that sit in no menu too, since findChildren searches the whole window. A key
    // combination added to a command has to be accounted for here.
    for (QAction* action : window->findChildren<QAction*>())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->objectName().toStdString();
}

TEST_F(MainWindowTest, TheToolbarHasSixImagesWithTheirTooltips)
{
    const std::pair<const char*, const char*> images[] = {
        {"imgOpen", "Open"},         {"imgClose", "Close"},
        {"imgEdit", "Edit Quotes"},  {"imgConvert", "Convert Data"},
        {"imgPrint", "Print Chart"}, {"imgProperties", "Properties"}};
    // Starts left of position 0, so that the first button passes even at the very edge. After that
    // each button must lie strictly to the right of the one before it, which ties the order of the
    // table above to the order on screen.
    int previousLeft = -1;
    for (const auto& [name, tooltip] : images) {
        SCOPED_TRACE(name);
        auto* button = window->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip().toStdString(), tooltip);
        EXPECT_GT(button->x(), previousLeft);
        previousLeft = button->x();
    }
}

TEST_F(MainWindowTest, ThePanelsHaveTheirBackgroundColours)
{
    EXPECT_EQ(window->picture(2)->backColor(), QColor(224, 224, 224));
    EXPECT_EQ(window->picture(3)->backColor(), QColor(255, 255, 192));
    EXPECT_EQ(window->picture(4)->backColor(), QColor(192, 255, 255));
    for (int i = 1; i <= 4; ++i)
        EXPECT_GT(window->picture(i)->height(), 0) << i;
}

TEST_F(MainWindowTest, CommandsThatNeedQuotesShowOnlyTheirNotice)
{
    struct Case {
        const char* action;
        const char* text;
        const char* title;
    };
    // The wording differs by command: printing and properties use the short text with a title of
    // their own, while the other commands name the File Open option under the plain title "ONX".
    const Case cases[] = {
        {"mnuFilePrint", "Please load a quote data file", "ONX - Print Chart"},
        {"mnuFileProperties", "Please load a quote data file", "ONX - Properties"},
        {"mnuFileExportChart", "Please use File Open option to load a quote data file", "ONX"},
        {"mnuFileExportData", "Please use File Open option to load a quote data file", "ONX"},
        {"mnuParametersAutomate1", "Please use File Open option to load a quote data file", "ONX"},
        {"mnuParametersAutomate2", "Please use File Open option to load a quote data file", "ONX"},
        {"mnuParametersAutomate3", "Please use File Open option to load a quote data file", "ONX"},
        {"mnuParametersAutomateScan", "Please use File Open option to load a quote data file",
         "ONX"},
        {"mnuParametersAutomateWalk", "Please use File Open option to load a quote data file",
         "ONX"},
        {"mnuParametersAutomateStability",
         "Please use File Open option to load a quote data file", "ONX"},
        {"mnuForecast", "Please use File Open option to load a quote data file", "ONX"},
        {"mnuCorrelation", "Please use File Open option to load a quote data file", "ONX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The same recorder serves every case, so it is emptied first; otherwise the second case
        // would find two boxes and fail the count.
        dialogs.clear();
        trigger(c.action);
        // Fatal, because the lines below index the first box. The count also proves that the
        // command stopped at its notice and opened nothing else that is recorded.
        ASSERT_EQ(dialogs.boxes().size(), 1U);
        EXPECT_EQ(dialogs.boxes()[0].text, c.text);
        EXPECT_EQ(dialogs.boxes()[0].title, c.title);
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
        EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::OK);
    }
}

TEST_F(MainWindowTest, TheToolbarPrintButtonRunsFilePrint)
{
    // The button is clicked, not its action triggered, so this covers the wiring of the toolbar.
    // With no quotes loaded, the title of the notice tells which command was reached.
    window->findChild<QToolButton*>("imgPrint")->click();
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX - Print Chart");
}

TEST_F(MainWindowTest, PrintSetupOpensAPrinterDialog)
{
    ModalDriver driver;
    bool seen = false;
    // The step has to be registered before the command is triggered, because a modal dialog keeps
    // the command from returning until something closes it. `seen` stays false if no dialog comes
    // or if it is of another type.
    driver.then([&](QWidget* modal) {
        seen = qobject_cast<QPrintDialog*>(modal) != nullptr;
        // Turns the dialog down so that its loop ends and the trigger call below returns.
        qobject_cast<QDialog*>(modal)->reject();
    });
    trigger("mnuFilePrintSetup");
    EXPECT_TRUE(seen);
    // Print set-up works without a quote file, unlike printing, so no notice may appear.
    EXPECT_TRUE(dialogs.boxes().empty());
}
