// Ondara: cyclical analysis of daily commodity futures prices.
#include <QApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "main/frmMain.h"
#include "platform/Homes.h"
#include "platform/qt/Forms.h"
#include "platform/qt/QtDialogs.h"

int main(int argc, char** argv)
{
    // A write past the file-size limit then fails like a full disk and is reported as such,
    // in the window and on the command line, instead of ending the program with unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);

    // `ondara --help`, `--version` and `analyse` run without any window.
    if (const std::optional<int> status = runCommandLine(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName("Ondara");
    // Ties the windows to the menu entry ondara.desktop, whose icon the desktop then shows.
    QGuiApplication::setDesktopFileName("ondara");
    installDesignFont();

    QtDialogs dialogs;
    installDialogs(&dialogs);

    // One data set for the life of the program; every window works on it.
    auto state = std::make_unique<ProgramState>();
    state->AppName =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    const ProgramHomes homes =
        decideHomes(queryForProgram(QCoreApplication::applicationDirPath().toStdString(),
                                    state->AppName, ONDARA_SHARE_FROM_BIN));
    prepareHomes(homes);
    state->AppPath = homes.ProgramFolder;
    state->SettingsFile = homes.SettingsFile;
    state->HelpPath = homes.HelpFolder;

    frmMain mainWindow(*state);
    if (!mainWindow.Form_Load())
        return 1;
    mainWindow.show();
    return QApplication::exec();
}
