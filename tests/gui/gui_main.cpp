// One QApplication on the offscreen platform for every GUI test.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/qt/Forms.h"

int main(int argc, char** argv)
{
    // Offscreen unless a platform is asked for (screenshots run the tests under Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's windows in the program's font.
    installDesignFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
