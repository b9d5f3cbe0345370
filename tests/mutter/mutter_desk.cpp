// Drives and reads a private headless mutter session (scripts/with-mutter
// -desk): pointer and keys through mutter's remote desktop D-Bus service, the
// picture through its screen cast service and PipeWire. The same verbs as the
// tool for KWin's session, so that test scripts are written once.
// Usage: mutter_desk hold
//        mutter_desk VERB ARGS...   where VERB ARGS is one of
//   move X Y                  output coordinates of the (single) monitor
//   press|release|click [left|right|middle]
//   key COMBO...              keysym names joined by "+" (ctrl+c, shift+F10,
//                             Menu, Return, s): modifiers pressed, the key
//                             pressed and released, modifiers released;
//                             ctrl, shift, alt and super name the left ones
//   type TEXT                 printable ASCII, newline and tab
//   shot FILE.png [X,Y WxH]   the monitor, or that area of it, as PNG
//   window TITLE              prints "X Y W H" of the top-level window with
//                             that title as drawn (title bar included), or
//                             exits 1 when there is none
//
// "hold" opens a remote desktop session with a screen cast of the monitor in
// it (absolute pointer motion needs that stream), presses and releases Shift
// (until a remote session has sent a key, mutter's seat has no keyboard and no
// client can use the clipboard), takes a picture of the empty desk, listens on
// the socket MUTTER_DESK and prints "ready". mutter ends the session when its
// D-Bus client goes, so the holder stays until killed; every other call hands
// its verb to it. A verb returns once mutter has answered its last D-Bus call:
// mutter has then queued the events on its seat, in order behind the earlier
// ones, so a later shot shows their effect once the client has drawn.
//
// Shots: each one links a new reader (gst-launch-1.0 with pipewiresrc) to the
// monitor's stream, which the holder's session keeps; mutter sends a reader
// the current picture when it starts. The holder needs MUTTER_DESK_PIPEWIRE,
// the runtime directory the session's pipewire listens in. The cursor is left
// out of the stream.
//
// Windows: mutter 43 without GNOME Shell has no list of windows on D-Bus.
// X11 windows (XWayland) are found through XWayland, where mutter is the window
// manager: its client list, the titles and the frame extents it keeps there
// give the window as drawn exactly. Native windows are found in mutter's log
// (MUTTER_DESK_LOG, written with MUTTER_DEBUG=stack,geometry): its window stack
// names each native window by the first 10 bytes of its title (a dump of it is
// brought about by creating an unmapped X window, whose arrival mutter logs
// with the stack as it is then), and its geometry passes give where mutter put
// the window and the size the client asked for, which is what the client
// draws, title bar included, when it draws its own decorations as Qt does on
// mutter. A shot then shows that the place is drawn: nearly all of it differs
// from the empty desk (mutter's plain desk is always drawn the same). So for a
// native window only TITLE's first 10 bytes are compared, the topmost match
// wins, and a window that another covers still counts as drawn. Under load,
// mutter 43 has been seen to show a second native window at 0,0 while its log
// placed it elsewhere; the call then fails (not drawn) rather than answer.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kScreenCast = "org.gnome.Mutter.ScreenCast";
constexpr uint kShiftL = 0xffe1;
constexpr int kTitleSeen = 10;  // bytes of a title that mutter's stack log shows

struct Result {
    int status = 0;
    QString out;
};

Result Fail(int status, const QString& text) { return {status, text}; }

int Usage()
{
    std::fprintf(stderr, "usage: mutter_desk {hold | move X Y | press|release|click [left|right|middle] |\n"
                         "                    key COMBO... | type TEXT | shot FILE.png [X,Y WxH] | window TITLE}\n");
    return 2;
}

bool Number(const QString& text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= 0;
}

// "X,Y WxH" in one or two arguments.
std::optional<QRect> Area(const QStringList& parts)
{
    const QString text = parts.join(QLatin1Char(' '));
    const QStringList halves = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (halves.size() != 2)
        return std::nullopt;
    const QStringList at = halves.at(0).split(QLatin1Char(','));
    const QStringList size = halves.at(1).split(QLatin1Char('x'));
    int x, y, w, h;
    if (at.size() != 2 || size.size() != 2 || !Number(at.at(0), &x) || !Number(at.at(1), &y) ||
        !Number(size.at(0), &w) || !Number(size.at(1), &h) || w == 0 || h == 0)
        return std::nullopt;
    return QRect(x, y, w, h);
}

uint Keysym(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("ctrl") || lower == QLatin1String("control"))
        return 0xffe3;  // Control_L
    if (lower == QLatin1String("shift"))
        return kShiftL;
    if (lower == QLatin1String("alt"))
        return 0xffe9;  // Alt_L
    if (lower == QLatin1String("super") || lower == QLatin1String("meta"))
        return 0xffeb;  // Super_L
    return static_cast<uint>(XStringToKeysym(name.toLatin1().constData()));
}

// Takes the stream's PipeWire node from mutter's signal.
class Receiver : public QObject {
    Q_OBJECT
public:
    explicit Receiver(QEventLoop* loop) : loop_(loop) {}
    std::optional<uint> node;
public slots:
    void added(uint id)
    {
        node = id;
        loop_->quit();
    }

private:
    QEventLoop* loop_;
};

class Holder {
public:
    bool start(QString* error)
    {
        const QDBusMessage created =
            call(kRemoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                 QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession"), {});
        if (created.type() != QDBusMessage::ReplyMessage)
            return failed(created, error);
        remote_ = created.arguments().value(0).value<QDBusObjectPath>().path();
        const QDBusMessage id =
            call(kRemoteDesktop, remote_, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), QStringLiteral("SessionId")});
        if (id.type() != QDBusMessage::ReplyMessage)
            return failed(id, error);
        const QString session_id = id.arguments().value(0).value<QDBusVariant>().variant().toString();

        QVariantMap cast_options;
        cast_options.insert(QStringLiteral("remote-desktop-session-id"), session_id);
        const QDBusMessage cast =
            call(kScreenCast, QStringLiteral("/org/gnome/Mutter/ScreenCast"),
                 QStringLiteral("org.gnome.Mutter.ScreenCast"), QStringLiteral("CreateSession"), {cast_options});
        if (cast.type() != QDBusMessage::ReplyMessage)
            return failed(cast, error);
        const QString cast_path = cast.arguments().value(0).value<QDBusObjectPath>().path();
        QVariantMap stream_options;
        stream_options.insert(QStringLiteral("cursor-mode"), QVariant::fromValue(0u));  // hidden
        const QDBusMessage stream = call(kScreenCast, cast_path, QStringLiteral("org.gnome.Mutter.ScreenCast.Session"),
                                         QStringLiteral("RecordMonitor"), {QString(), stream_options});
        if (stream.type() != QDBusMessage::ReplyMessage)
            return failed(stream, error);
        stream_ = stream.arguments().value(0).value<QDBusObjectPath>().path();

        // The stream's PipeWire node comes as a signal once the session starts.
        QEventLoop loop;
        Receiver receiver(&loop);
        QDBusConnection::sessionBus().connect(kScreenCast, stream_,
                                              QStringLiteral("org.gnome.Mutter.ScreenCast.Stream"),
                                              QStringLiteral("PipeWireStreamAdded"), &receiver, SLOT(added(uint)));
        const QDBusMessage started =
            call(kRemoteDesktop, remote_, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"),
                 QStringLiteral("Start"), {});
        if (started.type() != QDBusMessage::ReplyMessage)
            return failed(started, error);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (!receiver.node)
            loop.exec();
        if (!receiver.node) {
            *error = QStringLiteral("mutter announced no PipeWire stream for the monitor");
            return false;
        }
        node_ = *receiver.node;
        QDBusConnection::sessionBus().connect(kRemoteDesktop, remote_,
                                              QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"),
                                              QStringLiteral("Closed"), QCoreApplication::instance(), SLOT(quit()));

        const QDBusMessage parameters =
            call(kScreenCast, stream_, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.gnome.Mutter.ScreenCast.Stream"), QStringLiteral("Parameters")});
        if (parameters.type() != QDBusMessage::ReplyMessage)
            return failed(parameters, error);
        // a{sv} with "size" (ii): unpacked from the D-Bus argument by hand.
        const QDBusArgument map_argument =
            parameters.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
        QVariantMap map;
        map_argument >> map;
        const QDBusArgument size_argument = map.value(QStringLiteral("size")).value<QDBusArgument>();
        size_argument.beginStructure();
        int width = 0, height = 0;
        size_argument >> width >> height;
        size_argument.endStructure();
        size_ = QSize(width, height);
        if (size_.isEmpty()) {
            *error = QStringLiteral("the monitor's stream has no size");
            return false;
        }

        const Result shift = key({QStringLiteral("shift")});
        if (shift.status != 0) {
            *error = shift.out;
            return false;
        }
        std::optional<QImage> desk = shot(error);
        if (!desk)
            return false;
        desk_ = *desk;
        return true;
    }

    Result handle(const QStringList& words)
    {
        const QString verb = words.value(0);
        const QStringList rest = words.mid(1);
        if (verb == QLatin1String("move"))
            return move(rest);
        if (verb == QLatin1String("press") || verb == QLatin1String("release") || verb == QLatin1String("click"))
            return button(verb, rest);
        if (verb == QLatin1String("key"))
            return key(rest);
        if (verb == QLatin1String("type"))
            return type(rest);
        if (verb == QLatin1String("shot"))
            return save(rest);
        if (verb == QLatin1String("window"))
            return window(rest);
        return Fail(2, QStringLiteral("unknown verb ") + verb);
    }

private:
    static QDBusMessage call(const char* service, const QString& path, const QString& interface, const QString& method,
                             const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(service), path, interface, method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
    }

    static bool failed(const QDBusMessage& reply, QString* error)
    {
        *error = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return false;
    }

    Result input(const QString& method, const QVariantList& arguments)
    {
        const QDBusMessage reply =
            call(kRemoteDesktop, remote_, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), method, arguments);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return Fail(1, method + QStringLiteral(": ") + reply.errorMessage());
        return {};
    }

    Result move(const QStringList& rest)
    {
        int x, y;
        if (rest.size() != 2 || !Number(rest.at(0), &x) || !Number(rest.at(1), &y) || x >= size_.width() ||
            y >= size_.height())
            return Fail(2, QStringLiteral("move X Y, inside %1x%2").arg(size_.width()).arg(size_.height()));
        return input(QStringLiteral("NotifyPointerMotionAbsolute"), {stream_, double(x), double(y)});
    }

    Result button(const QString& verb, const QStringList& rest)
    {
        const QString name = rest.value(0, QStringLiteral("left"));
        int code;  // evdev button codes
        if (name == QLatin1String("left"))
            code = 0x110;
        else if (name == QLatin1String("right"))
            code = 0x111;
        else if (name == QLatin1String("middle"))
            code = 0x112;
        else
            return Fail(2, QStringLiteral("no button ") + name);
        if (rest.size() > 1)
            return Fail(2, QStringLiteral("one button at a time"));
        if (verb != QLatin1String("release")) {
            Result r = input(QStringLiteral("NotifyPointerButton"), {code, true});
            if (r.status != 0)
                return r;
        }
        if (verb != QLatin1String("press"))
            return input(QStringLiteral("NotifyPointerButton"), {code, false});
        return {};
    }

    Result keysym(uint sym, bool down) { return input(QStringLiteral("NotifyKeyboardKeysym"), {sym, down}); }

    Result key(const QStringList& combos)
    {
        if (combos.isEmpty())
            return Fail(2, QStringLiteral("key COMBO..."));
        std::vector<std::vector<uint>> all;
        for (const QString& combo : combos) {
            std::vector<uint> syms;
            for (const QString& name : combo.split(QLatin1Char('+'))) {
                const uint sym = Keysym(name);
                if (sym == NoSymbol)
                    return Fail(2, QStringLiteral("no keysym ") + name);
                syms.push_back(sym);
            }
            all.push_back(syms);
        }
        for (const std::vector<uint>& syms : all) {
            for (uint sym : syms) {
                Result r = keysym(sym, true);
                if (r.status != 0)
                    return r;
            }
            for (auto it = syms.rbegin(); it != syms.rend(); ++it) {
                Result r = keysym(*it, false);
                if (r.status != 0)
                    return r;
            }
        }
        return {};
    }

    Result type(const QStringList& rest)
    {
        if (rest.size() != 1)
            return Fail(2, QStringLiteral("type TEXT"));
        std::vector<uint> syms;
        for (QChar c : rest.at(0)) {
            const ushort u = c.unicode();
            if (u == '\n')
                syms.push_back(0xff0d);  // Return
            else if (u == '\t')
                syms.push_back(0xff09);  // Tab
            else if (u >= 0x20 && u < 0x7f)
                syms.push_back(u);  // printable ASCII keysyms are the characters themselves
            else
                return Fail(2, QStringLiteral("type takes ASCII only"));
        }
        for (uint sym : syms) {
            Result r = keysym(sym, true);
            if (r.status == 0)
                r = keysym(sym, false);
            if (r.status != 0)
                return r;
        }
        return {};
    }

    // One picture of the monitor from a new reader of its stream.
    std::optional<QImage> shot(QString* error) const
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("frame"));
        QProcess gst;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("MUTTER_DESK_PIPEWIRE"));
        gst.setProcessEnvironment(env);
        gst.setProcessChannelMode(QProcess::MergedChannels);
        gst.start(QStringLiteral("gst-launch-1.0"),
                  {QStringLiteral("-q"), QStringLiteral("pipewiresrc"), QStringLiteral("path=%1").arg(node_),
                   QStringLiteral("num-buffers=1"), QStringLiteral("!"), QStringLiteral("videoconvert"),
                   QStringLiteral("!"), QStringLiteral("video/x-raw,format=BGRx"), QStringLiteral("!"),
                   QStringLiteral("filesink"), QStringLiteral("location=") + raw});
        if (!gst.waitForFinished(15000)) {
            gst.kill();
            gst.waitForFinished();
            *error = QStringLiteral("no picture from the monitor's stream: ") + QString::fromLocal8Bit(gst.readAll());
            return std::nullopt;
        }
        QFile file(raw);
        const qsizetype bytes = qsizetype(size_.width()) * size_.height() * 4;
        if (gst.exitCode() != 0 || !file.open(QIODevice::ReadOnly) || file.size() != bytes) {
            *error = QStringLiteral("no picture from the monitor's stream: ") + QString::fromLocal8Bit(gst.readAll());
            return std::nullopt;
        }
        const QByteArray data = file.readAll();
        // BGRx bytes are Qt's RGB32 on a little-endian machine.
        return QImage(reinterpret_cast<const uchar*>(data.constData()), size_.width(), size_.height(),
                      size_.width() * 4, QImage::Format_RGB32)
            .copy();
    }

    Result save(const QStringList& rest)
    {
        if (rest.isEmpty() || rest.size() > 3)
            return Fail(2, QStringLiteral("shot FILE.png [X,Y WxH]"));
        QRect area(QPoint(0, 0), size_);
        if (rest.size() > 1) {
            const std::optional<QRect> asked = Area(rest.mid(1));
            if (!asked || !area.contains(*asked))
                return Fail(
                    2, QStringLiteral("the area must be X,Y WxH inside %1x%2").arg(size_.width()).arg(size_.height()));
            area = *asked;
        }
        QString error;
        const std::optional<QImage> image = shot(&error);
        if (!image)
            return Fail(1, error);
        if (!image->copy(area).save(rest.at(0), "PNG"))
            return Fail(1, QStringLiteral("cannot write ") + rest.at(0));
        return {};
    }

    Result window(const QStringList& rest)
    {
        if (rest.size() != 1 || rest.at(0).isEmpty())
            return Fail(2, QStringLiteral("window TITLE"));
        const QString title = rest.at(0);
        QString error;
        const std::optional<std::vector<X11Window>> x11 = x11Windows(&error);
        if (!x11)
            return Fail(1, error);
        for (auto it = x11->rbegin(); it != x11->rend(); ++it)  // the topmost first
            if (it->title == title)
                return {0, Rect(it->drawn)};

        const QByteArray seen = title.toUtf8().left(kTitleSeen);
        const std::optional<std::vector<NativeWindow>> native = nativeWindows(&error);
        if (!native)
            return Fail(1, error);
        const NativeWindow* wanted = nullptr;
        for (const NativeWindow& window : *native)  // bottom to top: the topmost wins
            if (window.title == seen)
                wanted = &window;
        if (wanted == nullptr)
            return Fail(1, QStringLiteral("no window titled ") + title);
        if (!wanted->place || wanted->place->isEmpty() || !QRect(QPoint(0, 0), size_).contains(*wanted->place))
            return Fail(1, QStringLiteral("mutter has not placed %1 on the monitor").arg(title));
        // It is drawn: (nearly) all of it differs from the empty desk.
        const std::optional<QImage> image = shot(&error);
        if (!image)
            return Fail(1, error);
        const QRect r = *wanted->place;
        qint64 drawn = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb* now = reinterpret_cast<const QRgb*>(image->constScanLine(y));
            const QRgb* was = reinterpret_cast<const QRgb*>(desk_.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                if (std::max({std::abs(qRed(now[x]) - qRed(was[x])), std::abs(qGreen(now[x]) - qGreen(was[x])),
                              std::abs(qBlue(now[x]) - qBlue(was[x]))}) > 2)
                    ++drawn;
        }
        if (drawn * 10 < qint64(r.width()) * r.height() * 9)
            return Fail(1, QStringLiteral("window %1 is not drawn").arg(title));
        return {0, Rect(r)};
    }

    static QString Rect(const QRect& r)
    {
        return QStringLiteral("%1 %2 %3 %4\n").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    struct X11Window {
        QString title;
        QRect drawn;
    };

    // XWayland's managed, shown windows, bottom to top.
    static std::optional<std::vector<X11Window>> x11Windows(QString* error)
    {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            *error = QStringLiteral("cannot open the X display");
            return std::nullopt;
        }
        std::vector<X11Window> windows;
        const Window root = DefaultRootWindow(display);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        for (Window w : property<Window>(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable)
                continue;
            const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
            const std::vector<Atom> state = property<Atom>(display, w, "_NET_WM_STATE", XA_ATOM);
            if (std::find(state.begin(), state.end(), hidden) != state.end())
                continue;
            std::vector<unsigned char> name = property<unsigned char>(display, w, "_NET_WM_NAME", utf8);
            QString title = QString::fromUtf8(reinterpret_cast<const char*>(name.data()), qsizetype(name.size()));
            if (name.empty()) {
                name = property<unsigned char>(display, w, "WM_NAME", XA_STRING);
                title = QString::fromLatin1(reinterpret_cast<const char*>(name.data()), qsizetype(name.size()));
            }
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates(display, w, root, 0, 0, &x, &y, &child);
            QRect drawn(x, y, attributes.width, attributes.height);
            const std::vector<long> extents = property<long>(display, w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
            if (extents.size() == 4)  // left, right, top, bottom
                drawn.adjust(int(-extents[0]), int(-extents[2]), int(extents[1]), int(extents[3]));
            windows.push_back({title, drawn});
        }
        XCloseDisplay(display);
        return windows;
    }

    template <typename T> static std::vector<T> property(Display* display, Window w, const char* name, Atom type)
    {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<T> values;
        if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 1 << 16, False, type, &actual, &format,
                               &count, &after, &data) == Success &&
            data != nullptr && actual == type) {
            // Xlib hands 32-bit items as longs.
            const T* items = reinterpret_cast<const T*>(data);
            values.assign(items, items + count);
        }
        if (data != nullptr)
            XFree(data);
        return values;
    }

    // mutter's log, from its start to a dump of its window stack that came
    // after this call: mutter logs its stack when it changes, which a new
    // window's title need not do, and when an X window is created, which a
    // short-lived unmapped one here does.
    static std::optional<QList<QByteArray>> freshLog(QString* error)
    {
        const QString path = qEnvironmentVariable("MUTTER_DESK_LOG");
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read mutter's log (MUTTER_DESK_LOG)");
            return std::nullopt;
        }
        const QByteArray before = log.readAll();
        log.close();
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            *error = QStringLiteral("cannot open the X display");
            return std::nullopt;
        }
        const Window probe = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent,
                                           InputOnly, CopyFromParent, 0, nullptr);
        XSync(display, False);
        // "Stack op event received: ADD(0x400003; 245)", then the dump, which
        // ends with its predictions: "unverified_predictions: [" ... "]".
        const QByteArray added = "ADD(0x" + QByteArray::number(qulonglong(probe), 16) + ";";
        std::optional<QList<QByteArray>> lines;
        QElapsedTimer clock;
        clock.start();
        while (!lines && clock.elapsed() < 5000) {
            QFile more(path);
            QByteArray after;
            if (more.open(QIODevice::ReadOnly) && more.seek(before.size()))
                after = more.readAll();
            const qsizetype at = after.indexOf(added);
            const qsizetype dump = at < 0 ? -1 : after.indexOf("unverified_predictions: [", at);
            const qsizetype end = dump < 0 ? -1 : after.indexOf("]\n", dump);
            if (end >= 0)
                lines = (before + after.left(end)).split('\n');
            else
                QThread::msleep(10);
        }
        XDestroyWindow(display, probe);
        XCloseDisplay(display);
        if (!lines)
            *error = QStringLiteral("mutter logged no window stack (MUTTER_DEBUG=stack)");
        return lines;
    }

    struct NativeWindow {
        QByteArray title;  // its first kTitleSeen bytes
        std::optional<QRect> place;  // as drawn, where mutter last put it
    };

    // The native windows in mutter's last logged stack, bottom to top, with the
    // places its logged geometry passes gave them.
    static std::optional<std::vector<NativeWindow>> nativeWindows(QString* error)
    {
        const std::optional<QList<QByteArray>> logged = freshLog(error);
        if (!logged)
            return std::nullopt;
        const QList<QByteArray>& lines = *logged;
        // A pass "GEOMETRY: Constraining W1 in move from 0,0 546x469 to 0,0
        // 546x469" for the native window W1 asks for the size the client draws
        // (its buffer, decorations included, which Qt draws itself); the pass's
        // last line "GEOMETRY: info->current is 93,28 +540,436 after
        // constrain_partially_onscreen" has where mutter puts it. (The size
        // there is what mutter makes of the client's limits, which Qt gives
        // without its decorations.)
        std::map<qulonglong, QRect> places;
        std::optional<qulonglong> passing;
        QSize asked;
        qsizetype stack = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray& line = lines.at(i);
            if (line.contains("STACK:   verified_stack:"))
                stack = i + 1;  // the last one is the fresh one
            qsizetype at = line.indexOf("GEOMETRY: Constraining W");
            if (at >= 0) {
                const QList<QByteArray> words = line.mid(at + 24).split(' ');
                const QList<QByteArray> size = words.value(words.size() - 1).split('x');
                bool number_ok = false, width_ok = false, height_ok = false;
                const qulonglong number = words.value(0).toULongLong(&number_ok);
                asked = QSize(size.value(0).toInt(&width_ok), size.value(1).toInt(&height_ok));
                const bool ok = number_ok && width_ok && height_ok && words.value(1) == "in";
                passing = ok ? std::optional<qulonglong>(number) : std::nullopt;
                continue;
            }
            at = line.indexOf("GEOMETRY: info->current is ");
            if (at >= 0 && passing && line.endsWith("after constrain_partially_onscreen")) {
                const QList<QByteArray> corner = line.mid(at + 27).split(' ').value(0).split(',');
                bool x_ok = false, y_ok = false;
                const int x = corner.value(0).toInt(&x_ok), y = corner.value(1).toInt(&y_ok);
                if (x_ok && y_ok)
                    places[*passing] = QRect(QPoint(x, y), asked);
            }
        }
        if (stack < 0) {
            *error = QStringLiteral("mutter's log has no window stack (MUTTER_DEBUG=stack)");
            return std::nullopt;
        }
        // "STACK:     0x100000001 (colour pee)": ids from 2^32 up are native
        // windows, the one above 2^32 by n being Wn.
        std::vector<NativeWindow> windows;
        for (qsizetype i = stack; i < lines.size(); ++i) {
            const QByteArray& line = lines.at(i);
            const qsizetype at = line.indexOf("STACK:     0x");
            if (at < 0)
                break;
            const QByteArray entry = line.mid(at + 11);
            const qsizetype space = entry.indexOf(' ');
            bool ok = false;
            const qulonglong id = entry.left(space < 0 ? entry.size() : space).toULongLong(&ok, 16);
            if (!ok || id < (1ull << 32))
                continue;
            NativeWindow window;
            if (space >= 0 && entry.endsWith(')') && entry.at(space + 1) == '(')
                window.title = entry.mid(space + 2, entry.size() - space - 3);
            const auto place = places.find(id - (1ull << 32));
            if (place != places.end())
                window.place = place->second;
            windows.push_back(window);
        }
        return windows;
    }

    QString remote_;
    QString stream_;
    uint node_ = 0;
    QSize size_;
    QImage desk_;
};

int Hold()
{
    const QString path = qEnvironmentVariable("MUTTER_DESK");
    if (path.isEmpty()) {
        std::fprintf(stderr, "mutter_desk: MUTTER_DESK names no socket\n");
        return 1;
    }
    Holder holder;
    QString error;
    if (!holder.start(&error)) {
        std::fprintf(stderr, "mutter_desk: %s\n", qPrintable(error));
        return 1;
    }
    QLocalServer server;
    QLocalServer::removeServer(path);
    if (!server.listen(path)) {
        std::fprintf(stderr, "mutter_desk: cannot listen on %s\n", qPrintable(path));
        return 1;
    }
    // One call at a time: a call reads its words (separated by 0x1f, ended by
    // a newline) and gets back its status, a newline and its output.
    QObject::connect(&server, &QLocalServer::newConnection, [&server, &holder] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, &holder] {
                if (!socket->canReadLine())
                    return;
                const QString line = QString::fromUtf8(socket->readLine()).chopped(1);
                const Result result = holder.handle(line.split(QChar(0x1f)));
                socket->write(QByteArray::number(result.status) + '\n' + result.out.toUtf8());
                socket->disconnectFromServer();
            });
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int Ask(QStringList words)
{
    const QString path = qEnvironmentVariable("MUTTER_DESK");
    if (path.isEmpty()) {
        std::fprintf(stderr, "mutter_desk: MUTTER_DESK is not set (scripts/with-mutter -desk)\n");
        return 1;
    }
    if (words.value(0) == QLatin1String("shot") && words.size() > 1)
        words[1] = QFileInfo(words.at(1)).absoluteFilePath();  // the holder has its own directory
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000)) {
        std::fprintf(stderr, "mutter_desk: no holder on %s\n", qPrintable(path));
        return 1;
    }
    socket.write(words.join(QChar(0x1f)).toUtf8() + '\n');
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(60000))
        answer += socket.readAll();
    answer += socket.readAll();
    const qsizetype newline = answer.indexOf('\n');
    bool ok = false;
    const int status = newline < 0 ? -1 : answer.left(newline).toInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "mutter_desk: the holder did not answer\n");
        return 1;
    }
    const QByteArray out = answer.mid(newline + 1);
    std::fputs(out.constData(), status == 0 ? stdout : stderr);
    if (status != 0 && !out.endsWith('\n'))
        std::fputc('\n', stderr);
    return status;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty())
        return Usage();
    if (words.at(0) == QLatin1String("hold"))
        return words.size() == 1 ? Hold() : Usage();
    return Ask(words);
}

#include "mutter_desk.moc"
