// The program: starts the toolkit, shows the one window, runs until it closes.
// It reads no arguments, environment or files of its own and writes nothing,
// but one line when it cannot open its display.

#include "toolkit/Application.h"
#include "toolkit/ClipboardKeeper.h"
#include "toolkit/DisplayOpening.h"
#include "toolkit/WaylandStartup.h"
#include "ui/Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    tk::DisplayOpening opening(argv[0]);
    tk::PrepareWayland();
    QApplication application(argc, argv);
    opening.done();
    // The title of the error box and the task bar: the window's caption.
    QApplication::setApplicationDisplayName(QStringLiteral("むにゃこカラーピッカー"));
    // On Wayland the window's app_id: docks find the menu entry's icon and name by it.
    QApplication::setDesktopFileName(QStringLiteral(PACKAGE_APP_ID));
    tk::InstallFonts();
    tk::InstallToolkit(application);
    tk::InstallQtTranslations(application);

    TForm1 form;
    Form1 = &form;
    form.show();
    tk::PrepareClipboardKeeper();
    const int status = QApplication::exec();
    Form1 = nullptr;
    tk::KeepClipboardAfterExit();
    tk::EndBeforeWaylandTeardown(status);
    return status;
}
