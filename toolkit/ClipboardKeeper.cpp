#include "toolkit/ClipboardKeeper.h"

#include "keeper/HandOver.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Last: Xlib's macros would clash with Qt's names.
#include <X11/Xlib.h>

namespace tk {

namespace {

// How long Qt may take to notice the keeper's take-over.
constexpr int kNoticeMs = 1000;

void ServeBriefly() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

}  // namespace

void KeepClipboardAfterExit()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !x11->display())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard())
        return;
    const QByteArray text = clipboard->text().toUtf8();
    keeper::Program program;
    program.connection = x11->connection();
    // The name Xlib opened, which is -display's when given, not $DISPLAY.
    program.display = XDisplayString(x11->display());
    program.directory = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    program.serveClipboard = ServeBriefly;
    const keeper::Kept kept =
        keeper::HandOver(program, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (kept != keeper::Kept::kByKeeper)
        return;
    // Qt offers what it still believes it owns to a clipboard manager as the
    // application object goes, and waits up to 5 s for one that never
    // answers. Letting it see the keeper's take-over, and dropping the
    // selection that dies with the program anyway, leaves it nothing to offer.
    const QDeadlineTimer notice(kNoticeMs);
    while (clipboard->ownsClipboard() && !notice.hasExpired())
        ServeBriefly();
    if (clipboard->ownsSelection())
        clipboard->clear(QClipboard::Selection);
}

}  // namespace tk
