// The access keys of every menu of every window: one underlined letter an entry, no letter twice
// in one menu, and the letter shown is the one that opens the entry.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "charts/frmForecast.h"
#include "convert/frmConvertBarChart.h"
#include "convert/frmConvertCSI.h"
#include "convert/frmConvertContinuous.h"
#include "convert/frmConvertCustom.h"
#include "editor/frmEdit.h"
#include "help/frmHelp.h"
#include "main/frmMain.h"
#include "settings/frmPreferences.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
// The letters after each single "&" of a caption ("&&" is a literal ampersand).
QString markedLetters(const QString& caption)
{
    QString letters;
    // The bound leaves out a final "&", which has no letter after it, and an empty caption never
    // enters the loop.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            // Steps over the second ampersand as well. In "R&&D" it would otherwise be read as a
            // mark of its own and D returned as an underlined letter.
            ++i;
            continue;
        }
        // Upper case, so that "&x" and "&X" count as the same letter and the value can be compared
        // with Qt's key codes, which for letters are those of the capitals.
        letters += caption[i + 1].toUpper();
    }
    return letters;
}

// The key Qt opens an entry with (Alt and the key in a menu bar, the key alone in a menu).
Qt::Key mnemonicKey(const QString& caption)
{
    const QKeySequence sequence = QKeySequence::mnemonic(caption);
    // A caption without a mnemonic gives an empty sequence, which has no first element to read.
    // key() drops the Alt that mnemonic() adds.
    return sequence.isEmpty() ? Qt::Key_unknown : sequence[0].key();
}

// Checks one menu (or the menu bar's entries) and goes down into its submenus.
void checkMenu(const QString& where, const QList<QAction*>& actions)
{
    // Each call has its own map, so a letter may occur both in a menu and in its submenu, but not
    // twice among the entries of one menu.
    std::map<QString, QString> owners;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QString caption = action->text();
        const QString marked = markedLetters(caption);
        SCOPED_TRACE((where + " > " + caption).toStdString());
        EXPECT_LE(marked.size(), 1) << "more than one underlined letter";
        if (marked.size() == 1) {
            // The key Qt answers to is the letter it underlines.
            EXPECT_EQ(mnemonicKey(caption), Qt::Key(marked[0].unicode()));
            // For a letter already taken, emplace() changes nothing and returns the earlier
            // element, so the message below can name the entry that had it first.
            const auto [at, fresh] = owners.emplace(marked, caption);
            EXPECT_TRUE(fresh) << "shares " << marked.toStdString() << " with "
                               << at->second.toStdString();
        }
        if (action->menu() != nullptr)
            checkMenu(where + " > " + caption, action->menu()->actions());
    }
}

// Every entry of a popup menu with its own letter: pressing it triggers that entry (or opens
// its submenu). The entries are copies, so that no command of the window runs.
void pressEveryLetter(const QString& where, const QList<QAction*>& actions)
{
    for (QAction* original : actions) {
        const QString marked = markedLetters(original->text());
        if (original->isSeparator() || marked.isEmpty())
            continue;
        SCOPED_TRACE((where + " > " + original->text()).toStdString());
        // A fresh menu for each letter: triggering an entry closes its popup, so the next press
        // must not depend on what the last one left behind.
        QMenu copy;
        std::vector<QAction*> copies;
        for (QAction* entry : actions) {
            if (entry->isSeparator()) {
                copy.addSeparator();
                continue;
            }
            QAction* added = copy.addAction(entry->text());
            if (entry->menu() != nullptr) {
                // Setting a menu on an action does not hand over ownership, so the submenu gets
                // the copy as its parent and is deleted with it.
                auto* sub = new QMenu(entry->text(), &copy);
                sub->addAction(QStringLiteral("entry"));
                added->setMenu(sub);
            }
            copies.push_back(added);
            // The copy to expect is marked by object name, because two entries with the same
            // caption could not be told apart by text.
            if (entry == original)
                copies.back()->setObjectName(QStringLiteral("pressed"));
        }
        QAction* expected = nullptr;
        for (QAction* candidate : copies)
            if (candidate->objectName() == QLatin1String("pressed"))
                expected = candidate;
        ASSERT_NE(expected, nullptr);
        std::vector<QAction*> triggered;
        QObject::connect(&copy, &QMenu::triggered,
                         [&triggered](QAction* action) { triggered.push_back(action); });
        // popup() returns at once, where exec() would block here until the menu closed and the key
        // could not be sent.
        copy.popup(QPoint(0, 0));
        QApplication::processEvents();
        // The marked letter is a capital, so its code is also the key code: 'V' is 0x56, as is
        // Qt::Key_V.
        const int key = marked[0].unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, marked[0].toLower());
        QApplication::sendEvent(&copy, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, marked[0].toLower());
        QApplication::sendEvent(&copy, &release);
        QApplication::processEvents();
        // Pressing the letter of a submenu entry opens the submenu and triggers no command, so
        // visibility is what shows that it worked.
        if (expected->menu() != nullptr) {
            EXPECT_TRUE(expected->menu()->isVisible()) << "the submenu opens";
            expected->menu()->close();
        } else {
            // Exactly one: an ambiguous letter would only move the highlight and trigger nothing.
            // The assertion also guards the index below.
            ASSERT_EQ(triggered.size(), 1u);
            EXPECT_EQ(triggered[0], expected);
        }
        copy.close();
        // Goes down through the original's submenu, since the copy's holds just one dummy entry.
        if (original->menu() != nullptr)
            pressEveryLetter(where + " > " + original->text(), original->menu()->actions());
    }
}

// The top-level entries of the window's one menu bar. The check is an EXPECT because ASSERT needs
// a void function; without a bar the list is empty, which the caller reports too.
QList<QAction*> menuBarEntries(const QWidget& window)
{
    const QList<QMenuBar*> bars = window.findChildren<QMenuBar*>();
    EXPECT_EQ(bars.size(), 1);
    return bars.isEmpty() ? QList<QAction*>() : bars.front()->actions();
}
} // namespace

TEST(AccessKeys, EveryMenuOfEveryWindowHasOneWorkingLetterPerEntry)
{
    TempDir folder;
    ScriptedDialogs dialogs;
    auto state = std::make_unique<ProgramState>();
    state->AppPath = folder.path().string();
    state->DataPath = folder.withSlash();
    state->CurrencyFormat = "####0.00";
    auto last = std::make_unique<ChartSeries>();
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    // Factories, not windows: each window is built when its turn comes in the loop and destroyed
    // before the next. They capture the state by reference, so it has to outlive the loop.
    const std::pair<const char*, Factory> windows[] = {
        {"frmMain", [&] { return std::make_unique<frmMain>(*state); }},
        {"frmEdit", [&] { return std::make_unique<frmEdit>(*state); }},
        {"frmPreferences", [&] { return std::make_unique<frmPreferences>(*state); }},
        {"frmHelp", [&] { return std::make_unique<frmHelp>(*state); }},
        {"frmForecast", [&] { return std::make_unique<frmForecast>(*state, *last); }},
        {"frmConvertBarChart", [&] { return std::make_unique<frmConvertBarChart>(*state); }},
        {"frmConvertCSI", [&] { return std::make_unique<frmConvertCSI>(*state); }},
        {"frmConvertCustom", [&] { return std::make_unique<frmConvertCustom>(*state); }},
        {"frmConvertContinuous",
         [&] { return std::make_unique<frmConvertContinuous>(*state); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        const QList<QAction*> entries = menuBarEntries(*window);
        EXPECT_FALSE(entries.isEmpty());
        checkMenu(QString::fromLatin1(name), entries);
        // The bar's own letters need Alt and are covered by checkMenu() alone; the plain key
        // presses start one level down, in the popups. A bar entry without a menu has nothing to
        // press.
        for (QAction* entry : entries)
            if (entry->menu() != nullptr)
                pressEveryLetter(QString::fromLatin1(name) + " > " + entry->text(),
                                 entry->menu()->actions());
    }
}

// Pins these two letters, which the test above would let change to others that are free in the
// same menu.
TEST(AccessKeys, FileConvertAnswersToVAndAutomateToU)
{
    ScriptedDialogs dialogs;
    TempDir folder;
    auto state = std::make_unique<ProgramState>();
    state->AppPath = folder.path().string();
    frmMain window(*state);
    auto* convert = window.findChild<QMenu*>(QStringLiteral("mnuFileConvert"));
    auto* automate = window.findChild<QMenu*>(QStringLiteral("mnuParametersAutomate"));
    ASSERT_NE(convert, nullptr);
    ASSERT_NE(automate, nullptr);
    // iconText() is the caption without its mark, so the two checks together fix the caption as
    // "Con&vert", and likewise "A&utomate" below.
    EXPECT_EQ(convert->menuAction()->iconText(), "Convert");
    EXPECT_EQ(mnemonicKey(convert->title()), Qt::Key_V);
    EXPECT_EQ(automate->menuAction()->iconText(), "Automate");
    EXPECT_EQ(mnemonicKey(automate->title()), Qt::Key_U);
}
