// A test-only module that the install test preloads (LD_PRELOAD) into the installed program, so
// that the very program the package ships is driven through its own menus, by the objectName of
// each control, as a user would: Preferences > Save Settings, a parameter set saved with
// Parameters > Save As, Help > Index and Help > About (its version). The shipped program knows
// nothing of it.
//
// Each step and anything unexpected is written, one line each, to the file named by
// $ONDARA_DRIVE_LOG; the script reads it. A modal window no step expects is closed and reported,
// and the whole run ends after a minute, so the test can never hang.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace {

void report(const QString& line)
{
    QFile log(qEnvironmentVariable("ONDARA_DRIVE_LOG"));
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&log) << line << '\n';
}

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmMain") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Runs a command later, from the event loop, so that the modal window it opens does not block
// the poller that drives that window.
void triggerLater(QWidget* window, const char* actionName)
{
    QAction* action = window->findChild<QAction*>(QString::fromLatin1(actionName));
    if (action == nullptr) {
        report(QStringLiteral("FAIL no action %1").arg(QLatin1String(actionName)));
        return;
    }
    QTimer::singleShot(0, action, &QAction::trigger);
}

void type(QWidget* window, const char* boxName, const QString& text)
{
    auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(boxName));
    if (box == nullptr) {
        report(QStringLiteral("FAIL no box %1").arg(QLatin1String(boxName)));
        return;
    }
    box->setText(text);
}

// One step: true when it has done its work on the window in front (the main window when
// `modal` is null), false to wait for the next poll.
using Step = std::function<bool(QWidget* main, QWidget* modal)>;

std::vector<Step> steps()
{
    return {
        [](QWidget* main, QWidget* modal) {
            if (main == nullptr || modal != nullptr)
                return false;
            report(QStringLiteral("started"));
            triggerLater(main, "mnuPreferences");
            return true;
        },
        [](QWidget*, QWidget* modal) {
            if (modal == nullptr || modal->objectName() != QLatin1String("frmPreferences"))
                return false;
            triggerLater(modal, "mnuFileSave");
            triggerLater(modal, "mnuFileExit");
            report(QStringLiteral("settings saved"));
            return true;
        },
        [](QWidget* main, QWidget* modal) {
            if (modal != nullptr)
                return false;
            type(main, "Text1(1)", QStringLiteral("100"));
            type(main, "Text2(1)", QStringLiteral("20"));
            triggerLater(main, "mnuParametersSaveAs");
            return true;
        },
        [](QWidget*, QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            if (input == nullptr)
                return false;
            input->setTextValue(QStringLiteral("Mine.dat"));
            input->accept();
            return true;
        },
        [](QWidget*, QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
                return false;
            report(QStringLiteral("parameters: %1").arg(box->text()));
            box->accept();
            return true;
        },
        [](QWidget* main, QWidget* modal) {
            if (modal != nullptr)
                return false;
            triggerLater(main, "mnuHelpIndex");
            return true;
        },
        [](QWidget*, QWidget* modal) {
            if (modal == nullptr || modal->objectName() != QLatin1String("frmHelp"))
                return false;
            auto* text = modal->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
            report(QStringLiteral("help characters: %1")
                       .arg(text == nullptr ? 0 : text->toPlainText().size()));
            triggerLater(modal, "mnuFileExit");
            return true;
        },
        [](QWidget* main, QWidget* modal) {
            if (modal != nullptr)
                return false;
            triggerLater(main, "mnuHelpAbout");
            return true;
        },
        [](QWidget*, QWidget* modal) {
            if (modal == nullptr || modal->objectName() != QLatin1String("frmAbout"))
                return false;
            auto* version = modal->findChild<QLabel*>(QStringLiteral("lblVersion"));
            report(
                QStringLiteral("about: %1")
                    .arg(version == nullptr ? QStringLiteral("(no lblVersion)") : version->text()));
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                QTimer::singleShot(0, dialog, &QDialog::accept);
            return true;
        },
        [](QWidget* main, QWidget* modal) {
            if (modal != nullptr)
                return false;
            report(QStringLiteral("done"));
            main->close();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return true;
        },
    };
}

void startDriving()
{
    if (qEnvironmentVariableIsEmpty("ONDARA_DRIVE_LOG"))
        return;
    auto* poller = new QTimer(qApp);
    auto remaining = std::make_shared<std::vector<Step>>(steps());
    auto next = std::make_shared<std::size_t>(0);
    auto last = std::make_shared<QWidget*>(nullptr);
    QObject::connect(poller, &QTimer::timeout, [=] {
        if (*next == remaining->size())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            *last = nullptr;
        // A window already handled may still be closing; wait until it has gone.
        if (modal != nullptr && modal == *last)
            return;
        if ((*remaining)[*next](mainWindow(), modal)) {
            ++*next;
            *last = modal;
            return;
        }
        // A modal window that the current step does not want, and no later one either, is an
        // unexpected message: record it and close it.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            report(QStringLiteral("FAIL unexpected box \"%1\": %2")
                       .arg(box->windowTitle(), box->text()));
            box->accept();
        }
    });
    poller->start(20);
    QTimer::singleShot(60000, qApp, [] {
        report(QStringLiteral("FAIL timeout"));
        QCoreApplication::exit(3);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriving)
