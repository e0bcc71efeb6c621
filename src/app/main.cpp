// Ondara: cyclical analysis of daily commodity futures prices.
#include <QApplication>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "main/frmMain.h"
#include "platform/qt/QtDialogs.h"

int main(int argc, char** argv)
{
    // `ondara --help`, `--version` and `analyse` run without any window.
    if (const std::optional<int> status = runCommandLine(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName("Ondara");

    QtDialogs dialogs;
    installDialogs(&dialogs);

    // One data set for the life of the program; every window works on it.
    auto state = std::make_unique<ProgramState>();
    state->AppPath = QCoreApplication::applicationDirPath().toStdString();
    state->AppName =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();

    frmMain mainWindow(*state);
    if (!mainWindow.Form_Load())
        return 1;
    mainWindow.show();
    return QApplication::exec();
}
