// Ondara: cyclical analysis of daily commodity futures prices.
#include <QApplication>
#include <QFileInfo>
#include <memory>

#include "main/frmMain.h"
#include "platform/qt/Forms.h"
#include "platform/qt/QtDialogs.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ondara");
    installDesignFont();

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
