#include "platform/QtSettings.h"
#include "toolkit/Application.h"
#include "toolkit/Copy.h"
#include "toolkit/Fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // ctest lists the tests at build time, where there is no display to open.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("toolkit tests"));
    platform::KeepNoQtSettings();
    tk::InstallFonts();
    tk::InstallToolkit(app);
    tk::InstallCopyRoute(app);
    return RUN_ALL_TESTS();
}
