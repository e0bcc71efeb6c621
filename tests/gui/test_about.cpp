// The About window: its fixed texts and controls, the keys and the button that close it, the web
// address that does nothing when clicked, and System Info with and without a tool on the search
// folders.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ModalDriver.h"
#include "about/frmAbout.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// Sends press and release straight to the widget, so no active window or keyboard focus is needed.
// sendEvent returns once the event is handled, so the press may already have closed the dialog;
// the widget must still exist for the release.
void pressKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A missing label comes back as a text such as "(no lblTitle)", so the comparison fails with its
// name instead of dereferencing null.
std::string textOf(const QDialog& dialog, const char* name)
{
    const auto* label = dialog.findChild<QLabel*>(name);
    return label != nullptr ? label->text().toStdString() : "(no " + std::string(name) + ")";
}

// GoogleTest builds a new fixture for each test, so boxes recorded in one test do not count in
// another.
class AboutTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};
} // namespace

TEST_F(AboutTest, ShowsTheProgramsNameVersionNoticesAndControls)
{
    frmAbout dialog(*state);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "About Ondara");

    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"lblTitle", "Ondara"},
        {"lblVersion", "Version 2.0.b"},
        {"lblDisclaimer",
         "Warning: This computer program is protected by copyright law and international "
         "treaties. Unauthorized reproduction or distribution of this program, or any portion of "
         "it, may result in severe civil and criminal penalties."},
        {"lblActive", "www.ondara-project.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textOf(dialog, c.name), c.text);
    }
    // The rights notice is the program's own: the sign, a year and this project as holder.
    const std::string copyright = textOf(dialog, "lblCopyright");
    // rfind with start 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(copyright.rfind("Copyright \u00a9 2026 ", 0), 0U) << copyright;
    EXPECT_NE(copyright.find("Ondara"), std::string::npos) << copyright;

    // The one-line texts are not cut short.
    for (const char* name : {"lblTitle", "lblVersion", "lblCopyright", "lblActive"}) {
        const auto* label = dialog.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        // The text's width in the label's own font must fit the label, so the result depends on
        // the font installed for the tests.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
    }

    const auto* ok = dialog.findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text().toStdString(), "OK");
    EXPECT_TRUE(ok->isDefault());
    const auto* sysInfo = dialog.findChild<QPushButton*>("cmdSysInfo");
    ASSERT_NE(sysInfo, nullptr);
    EXPECT_EQ(sysInfo->text().toStdString(), "&System Info...");
    EXPECT_FALSE(sysInfo->isDefault());

    const auto* icon = dialog.findChild<QLabel*>("picIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    for (const char* line : {"Line1(0)", "Line1(1)"})
        EXPECT_NE(dialog.findChild<QWidget*>(line), nullptr) << line;
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(AboutTest, EnterEscapeAndOkCloseTheWindow)
{
    struct Case {
        const char* name;
        std::function<void(QWidget* focused)> act;
    };
    const Case cases[] = {
        {"Enter", [](QWidget* w) { pressKey(w, Qt::Key_Return); }},
        {"the keypad's Enter", [](QWidget* w) { pressKey(w, Qt::Key_Enter); }},
        {"Escape", [](QWidget* w) { pressKey(w, Qt::Key_Escape); }},
        {"a click on OK",
         [](QWidget* w) { w->window()->findChild<QPushButton*>("cmdOK")->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmAbout dialog(*state);
        // Must exist before exec(), which blocks until the window closes: the driver's timer runs
        // in the dialog's own event loop and hands the step the modal window.
        ModalDriver driver;
        std::string focused;
        driver.then([&](QWidget* modal) {
            QWidget* target = modal->focusWidget();
            ASSERT_NE(target, nullptr);
            // The name is noted before the action, for the check after closing that the OK button
            // held the focus when the window came up.
            focused = target->objectName().toStdString();
            c.act(target);
        });
        // Whatever happens, the test goes on.
        QTimer::singleShot(5000, &dialog, [&dialog] {
            // With the dialog as its context, the timer is dropped when the dialog is destroyed,
            // so a case that closes in time does not get here. Without this rejection, a key that
            // does nothing would leave exec() running for good.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                dialog.reject();
            }
        });
        dialog.exec();
        EXPECT_EQ(focused, "cmdOK");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialogs.boxes().empty());
    }
}

TEST_F(AboutTest, TheWebAddressHasAPointingHandAndAClickDoesNothing)
{
    frmAbout dialog(*state);
    dialog.show();
    QApplication::processEvents();
    auto* active = dialog.findChild<QLabel*>("lblActive");
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->cursor().shape(), Qt::PointingHandCursor);
    // The hand belongs to the label alone; the rest of the window keeps another cursor.
    EXPECT_NE(dialog.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(active->openExternalLinks());

    const QPointF at = active->rect().center();
    const QPointF global = active->mapToGlobal(at);
    // The events of a double click in order, which begin with a full single click: press, release,
    // double click, release.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // Qt lists the buttons still down after the event, so a release of the left button carries
        // none.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(active, &event);
    }
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(active->text().toStdString(), "www.ondara-project.org");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(AboutTest, SystemInfoWithNoToolOnTheSearchFoldersShowsTheMissingMessage)
{
    TempDir empty;
    // A file named like the other system's tool is no tool here.
    empty.write("MSINFO32.EXE", "");
    frmAbout dialog(*state);
    // Replaces the search folders before the click, so a tool installed on the machine cannot
    // change the outcome.
    dialog.setSearchFolders({empty.path()});
    dialog.show();
    QApplication::processEvents();

    std::string value = "left over";
    EXPECT_FALSE(
        dialog.GetKeyValue(RegistryRoot::LocalMachine, SysInfoKeyPath, SysInfoValuePath, value));
    EXPECT_EQ(value, "");

    // click() runs the handler before it returns, so the box can be checked at once.
    dialog.findChild<QPushButton*>("cmdSysInfo")->click();
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    const RecordedBox& box = dialogs.boxes().front();
    EXPECT_EQ(box.text, "System Information Is Unavailable At This Time");
    EXPECT_EQ(box.title, "ONX") << "a box without a title of its own";
    EXPECT_EQ(box.icon, Icon::None);
    EXPECT_EQ(box.buttons, Buttons::OK);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AboutTest, SystemInfoStartsTheToolFoundOnTheSearchFolders)
{
    TempDir tools;
    // The stand-in tool leaves a mark beside itself, showing that it ran, and with no argument.
    const std::string tool =
        tools.write("hardinfo", "#!/bin/sh\nprintf '%s' \"$#\" > \"$0.ran\"\n");
    // Without the execute bit the script would not count as a program.
    fs::permissions(tool, fs::perms::owner_exec, fs::perm_options::add);
    frmAbout dialog(*state);
    dialog.setSearchFolders({tools.path()});

    std::string value;
    EXPECT_TRUE(
        dialog.GetKeyValue(RegistryRoot::LocalMachine, SysInfoKeyPath, SysInfoValuePath, value));
    EXPECT_EQ(value, tool);

    dialog.findChild<QPushButton*>("cmdSysInfo")->click();
    // The tool runs on its own; give it time to start and write its mark.
    for (int i = 0; i < 500 && tools.read("hardinfo.ran").empty(); ++i)
        QThread::msleep(20);
    // The script writes its argument count to hardinfo.ran, so 0 means it ran without arguments,
    // and an empty text means it left no mark within the wait of roughly 500 x 20 ms = 10 s.
    EXPECT_EQ(tools.read("hardinfo.ran"), "0");
    EXPECT_TRUE(dialogs.boxes().empty());
}
