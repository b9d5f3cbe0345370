// Widget tests run in one QApplication set up as the program sets itself up.
#include "platform/QtSettings.h"
#include "toolkit/Application.h"
#include "toolkit/Copy.h"
#include "toolkit/Fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    // Offscreen unless a test run asks for a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::KeepNoQtSettings();
    tk::InstallFonts();
    tk::InstallToolkit(application);
    tk::InstallCopyRoute(application);
    return RUN_ALL_TESTS();
}
