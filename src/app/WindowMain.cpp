// The window's part of the program (see app/main.cpp): the window, and every command line but
// the file commands.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "main/frmMain.h"
#include "platform/Homes.h"
#include "platform/qt/Forms.h"
#include "platform/qt/QtDialogs.h"

extern "C" __attribute__((visibility("default"))) int ondaraWindowMain(int argc, char** argv)
{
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
