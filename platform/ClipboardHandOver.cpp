#include "platform/ClipboardHandOver.h"

#include "platform/DesktopSession.h"

#include "keeper/handover/HandOver.h"
#include "keeper/handover/Launch.h"
#include "keeper/shared/OwnerType.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>
#include <QtGui/qguiapplication_platform.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

// Last: Xlib's macros would clash with Qt's names.
#include <X11/Xlib.h>

namespace platform {

namespace {

// How long Qt may take to notice the keeper's take-over.
constexpr int kNoticeMs = 1000;

void ServeBriefly() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

struct WaylandHandOver {
    QString ownerType;  // empty: not a Wayland session
    bool tried = false;
    bool kept = false;
};

WaylandHandOver& Wayland()
{
    static WaylandHandOver state;
    return state;
}

bool OnWayland() { return CurrentDisplaySystem() == DisplaySystem::kWayland; }

bool UnderXWayland() { return CurrentDisplaySystem() == DisplaySystem::kXWayland; }

std::string ProgramDirectory() { return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(); }

// Starts the Wayland keeper and runs the event loop until it has said it
// owns the selection, or given up, or kHandOverTimeoutMs have passed.
bool HandOverOnWayland()
{
    WaylandHandOver& state = Wayland();
    if (state.ownerType.isEmpty() || std::exchange(state.tried, true))
        return state.kept;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* copied = clipboard->ownsClipboard() ? clipboard->mimeData() : nullptr;
    if (!copied || !copied->hasFormat(state.ownerType))
        return false;
    const QByteArray text = copied->text().toUtf8();
    const std::string keeper = handover::FindKeeper(ProgramDirectory(), handover::kWaylandKeeperName);
    if (text.isEmpty() || keeper.empty())
        return false;
    const std::optional<handover::Started> started =
        handover::Start(keeper, {state.ownerType.toStdString()},
                        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!started)
        return false;

    QEventLoop loop;
    bool said = false;
    QSocketNotifier notifier(started->ready.get(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        said = true;
        notifier.setEnabled(false);
        loop.quit();
    });
    QTimer::singleShot(handover::kHandOverTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    state.kept = said && handover::ReadWord(*started);
    return state.kept;
}

// Lets Qt hear that someone else took the clipboard.
void AwaitQtsNotice()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QDeadlineTimer notice(kNoticeMs);
    while (clipboard->ownsClipboard() && !notice.hasExpired())
        ServeBriefly();
}

// Qt's xcb plugin offers what it still believes it owns to a clipboard
// manager as the application object goes, and waits up to 5 s for one that
// never answers. Letting it see a keeper's take-over (under XWayland the
// compositor takes the X side over from the Wayland keeper), and dropping the
// selection that dies with the program anyway, leaves it nothing to offer.
void LetQtSeeTheTakeOver()
{
    AwaitQtsNotice();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsSelection())
        clipboard->clear(QClipboard::Selection);
}

// On X11 the hand-over has asked the manager already, and one that confirmed
// may never answer Qt's own request (see LetQtSeeTheTakeOver). What the
// server still gives the program is given up, as the program's end would give
// it up (a manager that saved the text and waits for that takes it then). A
// take-over by the manager or the keeper Qt is let hear of instead: its
// clear() would set no owner at all, ending the new owner's copy.
void LeaveQtNothingToOffer(xcb_connection_t* connection, bool handedOver)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (handover::OwnsSelection(connection, "CLIPBOARD"))
        clipboard->clear(QClipboard::Clipboard);
    if (handover::OwnsSelection(connection, "PRIMARY"))
        clipboard->clear(QClipboard::Selection);
    if (handedOver)
        AwaitQtsNotice();
}

}  // namespace

QString PrepareClipboardHandOver()
{
    if (!qGuiApp || !(OnWayland() || UnderXWayland()))
        return {};
    const std::optional<std::string> type = keeper::NewOwnerType();
    if (!type)
        return {};
    Wayland().ownerType = QString::fromStdString(*type);
    // The keeper looks only at the offer's types, but a paste or, under
    // XWayland, the compositor's own request for them may come meanwhile.
    QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, qGuiApp, &HandOverOnWayland);
    return Wayland().ownerType;
}

void KeepClipboardAfterExit()
{
    if (!qGuiApp)
        return;
    if (OnWayland()) {
        HandOverOnWayland();
        return;
    }
    if (UnderXWayland() && HandOverOnWayland()) {
        LetQtSeeTheTakeOver();
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !x11->display())
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    bool handedOver = false;
    if (clipboard->ownsClipboard()) {
        const QByteArray text = clipboard->text().toUtf8();
        handover::Program program;
        program.connection = x11->connection();
        // The name Xlib opened, which is -display's when given, not $DISPLAY.
        program.display = XDisplayString(x11->display());
        program.directory = ProgramDirectory();
        program.serveClipboard = ServeBriefly;
        const std::string_view copied(text.constData(), static_cast<std::size_t>(text.size()));
        handedOver = handover::HandOver(program, copied) != handover::Kept::kNo;
    }
    LeaveQtNothingToOffer(x11->connection(), handedOver);
}

}  // namespace platform
