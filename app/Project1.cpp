// The program: takes its place on the desktop, starts the toolkit, shows the
// one window, runs until it closes. It reads no arguments, environment or
// files of its own and writes nothing, but one line when it cannot open its
// display.

#include "platform/ClipboardHandOver.h"
#include "platform/ClipboardRead.h"
#include "platform/DesktopSession.h"
#include "platform/DisplayOpening.h"
#include "platform/QtSettings.h"
#include "platform/QtTranslations.h"
#include "platform/WaylandStartup.h"
#include "platform/WindowLoss.h"
#include "toolkit/Application.h"
#include "toolkit/ColourWell.h"
#include "toolkit/Copy.h"
#include "toolkit/Fonts.h"
#include "ui/Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    platform::DisplayOpening opening(argv[0]);
    platform::PrepareWayland();
    QApplication application(argc, argv);
    opening.done();
    platform::KeepNoQtSettings();
    // The title of the error box and the task bar: the window's caption.
    QApplication::setApplicationDisplayName(QStringLiteral("むにゃこカラーピッカー"));
    // On Wayland the window's app_id: docks find the menu entry's icon and name by it.
    QApplication::setDesktopFileName(QStringLiteral(PACKAGE_APP_ID));
    const bool nativelyOnWayland = platform::CurrentDisplaySystem() == platform::DisplaySystem::kWayland;
    tk::InstallFonts();
    tk::InstallToolkit(application, nativelyOnWayland);
    platform::CloseWindowsDestroyedByOthers(application);
    platform::InstallQtTranslations(application);

    ui::TForm1 form;
    ui::Form1 = &form;
    form.show();
    tk::InstallCopyRoute(application);
    tk::MarkCopies(platform::PrepareClipboardHandOver());
    tk::FetchClipboardWith(platform::PrepareClipboardReading());
    tk::FetchDropsWith(platform::PrepareDropReading());
    const int status = QApplication::exec();
    ui::Form1 = nullptr;
    platform::KeepClipboardAfterExit();
    platform::EndBeforeWaylandTeardown(status);
    return status;
}
