// The program with the keyboard alone: every window the main window opens is reached through
// the access keys, takes the keys while it is open, and closes by its keys (Escape where it has
// Cancel or Exit; the two file choosers bind no key and close by their Cancel button); after
// it the main window is the active window again and answers its next access key. The
// converters' preview is a stop of the Tab order that Tab also leaves.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "ModalDriver.h"
#include "convert/frmConvertBarChart.h"
#include "convert/frmConvertCSI.h"
#include "convert/frmConvertCustom.h"
#include "main/frmMain.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// A key with its modifiers. The default allows a bare {Qt::Key_Escape}, and the constants below
// and the rows of the tables are written that way.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// A key typed on the keyboard: it goes to the window that has the focus. With none, nothing
// takes it, which fails the test.
bool type(Key key)
{
    // The focus window is looked up for each key, so the same call reaches the main window, an
    // open menu's owner or a modal window on top. A key that opens a modal window does not return
    // until that window has closed; the steps queued in a ModalDriver run in the meantime.
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus == nullptr) {
        // Non-fatal, because this function returns a value; callers that type a sequence can stop
        // on false.
        ADD_FAILURE() << "no window takes the key "
                      << QKeySequence(key.key | key.modifiers).toString().toStdString();
        return false;
    }
    QTest::keyClick(focus, key.key, key.modifiers);
    QApplication::processEvents();
    return true;
}

// Keys without modifiers that the tests use by name.
const Key EscapeKey{Qt::Key_Escape};
const Key Tab{Qt::Key_Tab};
const Key Down{Qt::Key_Down};
const Key Return{Qt::Key_Return};
const Key Space{Qt::Key_Space};
// For access keys, which open a menu or a command from outside it.
Key alt(Qt::Key key)
{
    return {key, Qt::AltModifier};
}
// For a letter typed while a menu is open, where the letter alone picks the item.
Key plain(Qt::Key key)
{
    return {key, Qt::NoModifier};
}

// Empty when no widget has the focus, and also when the focused one has no name, so a comparison
// with a real name is false in both cases.
std::string focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName().toStdString() : std::string();
}

// Tab until the control of that name has the focus; false when a round of the window's
// controls does not reach it.
bool tabTo(const char* name)
{
    // Looks before it presses, so a control that already has the focus gets no Tab. The bound of
    // 40 ends the search in a window that lacks the control, and the check after the loop takes in
    // the result of the last press.
    for (int presses = 0; presses < 40; ++presses) {
        if (focusName() == name)
            return true;
        if (!type(Tab))
            return false;
    }
    return focusName() == name;
}

// Chooses the way a window is closed in the table of cases, and with it whether Escape must close
// the window or leave it open.
enum class Closing {
    Escape,       // Escape closes the window
    CancelButton, // Escape is bound to nothing; Tab to Cancel and press it with Space
};

// A shown and active main window over a temporary folder. Each test starts from the keyboard state
// that a user would find after the program has opened.
class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest()
    {
        // The data files are copied, so that the program works on the copies in its temporary
        // folder. The help documents are read straight from the shipped folder.
        fs::copy_file(fs::path(ONDARA_SHIPPED_DATA) / "CornDec02.Txt",
                      folder.path() / "CornDec02.Txt");
        fs::copy_file(fs::path(ONDARA_SHIPPED_DATA) / "Corn3.dat", folder.path() / "Corn3.dat");
        state->AppPath = folder.path().string();
        state->HelpPath = ONDARA_SHIPPED_DATA;
        // Built after the paths are set, since the state is what the window loads from.
        window = std::make_unique<frmMain>(*state);
        // An ASSERT cannot be used in a constructor, so a failed load is reported and the set-up
        // continues.
        EXPECT_TRUE(window->Form_Load());
        window->resize(900, 700);
        window->show();
        // The window has to be active, with its events handled, before the first key: type() sends
        // to the focus window and fails without one.
        window->activateWindow();
        QApplication::processEvents();
    }

    TempDir folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    // Declared last and so destroyed first, while the state it refers to still exists.
    std::unique_ptr<frmMain> window;
};
} // namespace

TEST_F(KeyboardTest, EveryWindowOpensAndClosesByKeysAndLeavesTheMainWindowTakingTheNextKey)
{
    // A loaded file and one cycle, so that the commands that need them open their windows.
    {
        // This driver has a scope of its own, so it is gone before the cases below create theirs.
        ModalDriver loading;
        loading.then([](QWidget*) {
            // Space selects the file the list's cursor is on, the only one.
            ASSERT_TRUE(tabTo("List1"));
            type(Space);
            ASSERT_TRUE(tabTo("cmdOK"));
            type(Space);
        });
        // Opens the File menu, then the quote chooser. The second key returns after the step above
        // has picked the file and pressed OK.
        type(alt(Qt::Key_F));
        type(plain(Qt::Key_O));
    }
    // Fatal, because the commands that need a loaded file could not open their windows in the
    // cases below.
    ASSERT_EQ(state->QuoteFileName, "CornDec02.Txt");
    window->findChild<QLineEdit*>("Text1(1)")->setText("100");
    window->findChild<QLineEdit*>("Text2(1)")->setText("20");
    window->Form_Activate();

    // One window: the keys that open it, the name it must have and the way it closes. The name is
    // the object name, or the title for a window without one, as with "Print Setup".
    struct Case {
        const char* name;
        std::vector<Key> opening;
        const char* window;
        Closing closing;
    };
    // In the Convert menu the first item is current when the menu opens, so Return alone takes the
    // CSI converter and two Downs before it take the custom one. A new item in that menu shifts
    // the number of Downs in the rows after it.
    const Case cases[] = {
        {"the editor closes by Escape",
         {alt(Qt::Key_F), plain(Qt::Key_E)},
         "frmEdit",
         Closing::Escape},
        {"the CSI converter, first of the Convert menu, closes by Escape",
         {alt(Qt::Key_F), plain(Qt::Key_V), Return},
         "frmConvertCSI",
         Closing::Escape},
        {"the Barchart converter closes by Escape",
         {alt(Qt::Key_F), plain(Qt::Key_V), Down, Return},
         "frmConvertBarChart",
         Closing::Escape},
        {"the custom converter closes by Escape",
         {alt(Qt::Key_F), plain(Qt::Key_V), Down, Down, Return},
         "frmConvertCustom",
         Closing::Escape},
        {"the continuous contract converter, last of the Convert menu, closes by Escape",
         {alt(Qt::Key_F), plain(Qt::Key_V), Down, Down, Down, Return},
         "frmConvertContinuous",
         Closing::Escape},
        {"the printer set-up closes by Escape",
         {alt(Qt::Key_F), plain(Qt::Key_U)},
         "Print Setup",
         Closing::Escape},
        {"the properties close by Escape",
         {alt(Qt::Key_F), plain(Qt::Key_R)},
         "frmProperties",
         Closing::Escape},
        {"the cycle scan closes by Escape",
         {alt(Qt::Key_P), plain(Qt::Key_U), plain(Qt::Key_S)},
         "frmScan",
         Closing::Escape},
        {"the walk-forward test closes by Escape",
         {alt(Qt::Key_P), plain(Qt::Key_U), plain(Qt::Key_W)},
         "frmWalkForward",
         Closing::Escape},
        {"the cycle stability map closes by Escape",
         {alt(Qt::Key_P), plain(Qt::Key_U), plain(Qt::Key_B)},
         "frmStability",
         Closing::Escape},
        {"the market scanner closes by Escape",
         {alt(Qt::Key_F), plain(Qt::Key_M)},
         "frmMarkets",
         Closing::Escape},
        {"the forecast closes by Escape", {alt(Qt::Key_O)}, "frmForecast", Closing::Escape},
        {"the preferences close by Escape", {alt(Qt::Key_E)}, "frmPreferences", Closing::Escape},
        {"the legend closes by Escape", {alt(Qt::Key_L)}, "frmLegend", Closing::Escape},
        {"the Read Me viewer closes by Escape",
         {alt(Qt::Key_H), plain(Qt::Key_R)},
         "frmHelp",
         Closing::Escape},
        {"the Quick Start viewer closes by Escape",
         {alt(Qt::Key_H), plain(Qt::Key_Q)},
         "frmHelp",
         Closing::Escape},
        {"the Index viewer closes by Escape",
         {alt(Qt::Key_H), plain(Qt::Key_I)},
         "frmHelp",
         Closing::Escape},
        {"the Commodity Symbols viewer closes by Escape",
         {alt(Qt::Key_H), plain(Qt::Key_C)},
         "frmHelp",
         Closing::Escape},
        {"About closes by Escape", {alt(Qt::Key_H), plain(Qt::Key_A)}, "frmAbout", Closing::Escape},
        {"the parameter chooser ignores Escape and closes by its Cancel button",
         {alt(Qt::Key_P), plain(Qt::Key_O)},
         "frmParameter",
         Closing::CancelButton},
        {"the quote chooser ignores Escape and closes by its Cancel button",
         {alt(Qt::Key_F), plain(Qt::Key_O)},
         "frmQuotes",
         Closing::CancelButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        // Stays as it is when no window opens, and the comparison below then shows it.
        std::string opened = "(none)";
        bool closedByKeys = false;
        // Runs while the modal window is open, that is, inside the last of the opening keys typed
        // further down. The results go into variables that are checked once the window has closed.
        driver.then([&](QWidget* modal) {
            QApplication::processEvents();
            opened = (modal->objectName().isEmpty() ? modal->windowTitle() : modal->objectName())
                         .toStdString();
            // type() follows the focus window, so without this the closing keys could go to
            // another window unnoticed.
            EXPECT_EQ(QGuiApplication::focusWindow(), modal->windowHandle())
                << "the window takes the keys";
            if (c.closing == Closing::Escape) {
                type(EscapeKey);
            } else {
                // Escape is tried first to show that it leaves the window open; then the Cancel
                // button is reached by Tab and pressed.
                type(EscapeKey);
                EXPECT_TRUE(modal->isVisible()) << "Escape is bound to nothing";
                if (tabTo("cmdCancel"))
                    type(Space);
            }
            // Recorded before the fallback below, which would otherwise hide that the keys had
            // failed. The fallback is needed all the same: a window left open would keep the test
            // waiting in its event loop.
            closedByKeys = !modal->isVisible();
            if (!closedByKeys)
                modal->close();
        });
        // Stops at the first key that no window takes, as the remaining ones would fail in the
        // same way.
        for (const Key& key : c.opening)
            if (!type(key))
                break;
        EXPECT_EQ(opened, c.window);
        EXPECT_TRUE(closedByKeys);
        // Covers a modal window that is still open after the keys, so that it cannot block the
        // next row.
        if (QApplication::activeModalWidget() != nullptr)
            QApplication::activeModalWidget()->close();
        QApplication::processEvents();

        EXPECT_EQ(QApplication::activeWindow(), window.get()) << "the main window is active";
        QMenu* file = window->findChild<QMenu*>("mnuFile");
        ASSERT_NE(file, nullptr);
        // Sent to the main window itself and not through type(): the line above has checked that
        // the window is active, and this checks that it answers its access key again.
        QTest::keyClick(window->windowHandle(), Qt::Key_F, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_TRUE(file->isVisible()) << "Alt+F opens the main window's File menu";
        // An open menu would take the first key of the next row.
        file->close();
        // The next row starts from an active main window whatever this one found.
        window->activateWindow();
        QApplication::processEvents();
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(KeyboardTest, AWindowOpenedOverAConverterGivesTheKeysBackToTheConverter)
{
    // Three steps for three turns: the converter opens, the viewer opens over it, and the
    // converter comes back. They are queued before any key is typed, because the last key returns
    // only after the converter has closed.
    ModalDriver driver;
    bool helpClosed = false;
    bool converterActive = false;
    bool converterTookTheKeys = false;
    driver.then([&](QWidget* converter) {
        EXPECT_EQ(converter->objectName().toStdString(), "frmConvertCustom");
        // The converter's Help opens the viewer over it, once this step has returned.
        QTimer::singleShot(0, [] {
            // Lets the converter finish becoming active, so that Alt+H goes to it. The key is
            // typed from a timer because it waits until the viewer closes, and the viewer is
            // handled by the next step, which cannot start before this one has returned.
            QApplication::processEvents();
            type(alt(Qt::Key_H));
        });
    });
    driver.thenAnother([&](QWidget* viewer) {
        QApplication::processEvents();
        EXPECT_EQ(viewer->objectName().toStdString(), "frmHelp");
        type(EscapeKey);
        // Noted before the fallback close, so the flag tells what Escape did.
        helpClosed = !viewer->isVisible();
        if (!helpClosed)
            viewer->close();
    });
    // Back in the converter: it takes the keys, and Escape closes it in turn.
    driver.thenAnother([&](QWidget* converter) {
        QApplication::processEvents();
        // Read before any key is sent, so it shows that closing the viewer was enough to make the
        // converter active.
        converterActive = QApplication::activeWindow() == converter;
        auto* file = converter->findChild<QMenu*>("mnuFile");
        ASSERT_NE(file, nullptr);
        QTest::keyClick(converter->windowHandle(), Qt::Key_F, Qt::AltModifier);
        QApplication::processEvents();
        // Read while the menu should be open, before the Escapes below close it.
        converterTookTheKeys = file->isVisible();
        // Escape closes the menu, the next one leaves the menu bar, the third the window.
        for (int presses = 0; presses < 3; ++presses) {
            QTest::keyClick(converter->windowHandle(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        EXPECT_FALSE(converter->isVisible()) << "Escape closes the converter";
        if (converter->isVisible())
            converter->close();
    });
    // File, Convert, then two Downs to the custom converter.
    type(alt(Qt::Key_F));
    type(plain(Qt::Key_V));
    type(Down);
    type(Down);
    type(Return);
    // The flags start as false and are set inside the steps, so a step that did not run fails
    // here.
    EXPECT_TRUE(helpClosed);
    EXPECT_TRUE(converterActive) << "the converter is active again";
    EXPECT_TRUE(converterTookTheKeys) << "Alt+F opens the converter's File menu";
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST(ConverterPreviewKeys, TabEntersAndLeavesThePreviewWhichKeepsItsText)
{
    // The converters are created directly, without a main window, so this test sets up its own
    // state and folder.
    ScriptedDialogs dialogs;
    TempDir folder;
    auto state = std::make_unique<ProgramState>();
    state->AppPath = folder.path().string();
    state->DataPath = folder.withSlash();
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    // The three converters are different classes, so each is made by a function that returns it as
    // a QWidget. The window is created when its turn comes and destroyed at the end of it.
    const std::pair<const char*, Factory> windows[] = {
        {"frmConvertCSI", [&] { return std::make_unique<frmConvertCSI>(*state); }},
        {"frmConvertBarChart", [&] { return std::make_unique<frmConvertBarChart>(*state); }},
        {"frmConvertCustom", [&] { return std::make_unique<frmConvertCustom>(*state); }},
    };
    const QString shown = QStringLiteral("01/02/02,1,2,0.5,1.5\n01/03/02,1,2,0.5,1.5\n");
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> converter = make();
        auto* preview = converter->findChild<QPlainTextEdit*>("txtContents");
        ASSERT_NE(preview, nullptr);
        // The text is put in directly, so no file has to be opened to give the preview something
        // to lose.
        preview->setPlainText(shown);
        converter->show();
        converter->activateWindow();
        QApplication::processEvents();

        ASSERT_TRUE(tabTo("txtContents")) << "Tab reaches the preview";
        type(Tab);
        EXPECT_NE(focusName(), "txtContents") << "Tab leaves the preview";
        // The stop after the preview is kept for comparison: going backwards from the preview has
        // to land on another control, which shows that Tab passes through it in both directions.
        const std::string after = focusName();
        // Qt reports Shift+Tab as the key Backtab with the Shift modifier.
        type({Qt::Key_Backtab, Qt::ShiftModifier});
        EXPECT_EQ(focusName(), "txtContents") << "Shift+Tab comes back to it";
        type({Qt::Key_Backtab, Qt::ShiftModifier});
        EXPECT_NE(focusName(), "txtContents") << "Shift+Tab leaves it backwards";
        EXPECT_NE(focusName(), after);
        // Returns to the preview and tries to change it: in an editable box X would insert a
        // character and Delete would remove one.
        ASSERT_TRUE(tabTo("txtContents"));
        type(plain(Qt::Key_X));
        type({Qt::Key_Delete});
        EXPECT_EQ(preview->toPlainText().toStdString(), shown.toStdString())
            << "the preview shows the file, unchanged";
        // Closed, with its events handled, before the next converter is shown, so that the keys of
        // the next round go to the new window.
        converter->close();
        QApplication::processEvents();
    }
}
