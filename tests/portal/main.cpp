// The eyedropper tests run on a real X server (scripts/with-xvfb) and a
// session bus of their own, started here before Qt first connects to one,
// so that no desktop's real portal ever answers them. With --no-session-bus
// they run with none at all.

#include "platform/QtSettings.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

#include <QApplication>
#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    QProcess bus;
    if (argc > 1 && std::strcmp(argv[argc - 1], "--no-session-bus") == 0) {
        --argc;
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    } else {
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=" SESSION_BUS_CONFIG),
                                                  QStringLiteral("--print-address=1"), QStringLiteral("--nofork")});
        if (!bus.waitForReadyRead(10000)) {
            std::fprintf(stderr, "eyedropper tests: no private session bus: %s\n", qPrintable(bus.errorString()));
            return 1;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
    }
    int status = 0;
    {
        QApplication application(argc, argv);
        platform::KeepNoQtSettings();
        tk::InstallFonts();
        tk::InstallToolkit(application);
        status = RUN_ALL_TESTS();
    }
    if (bus.state() != QProcess::NotRunning) {
        bus.terminate();
        bus.waitForFinished();
    }
    return status;
}
