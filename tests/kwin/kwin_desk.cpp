// Drives and reads a KWin Wayland session (scripts/with-kwin) as a person at
// the desk would: input through KWin's fake-input protocol, which KWin treats
// as one more real input device, and pictures and window places from KWin
// itself over D-Bus. Debian has no command-line tool for either.
// Usage: kwin_desk VERB ARGS...   one verb a call:
//   move X Y                       the pointer to output point X Y
//   click|press|release [left|right|middle]
//   key COMBO...                   each COMBO is key names joined by "+"
//                                  (ctrl+c, shift+F10, Menu, Tab, Return, s):
//                                  modifiers down, key down and up, modifiers
//                                  up; xkb's names, those in the table below
//                                  and single characters
//   type TEXT                      printable ASCII, on KWin's US layout
//   shot FILE.png [X,Y WxH]        a picture of the output, or of that area
//   window TITLE                   prints "X Y W H" of the top-level window
//                                  captioned exactly TITLE, as KWin draws it
//                                  (title bar and frame, no shadow), in output
//                                  coordinates; exits 1 if there is none
//   hold SOCKET                    the holder (below): prints "ready" once it
//                                  listens at SOCKET, then serves until killed
// Exit status 2 is a mistake in the arguments (nothing is sent), 1 any other
// failure. Input has reached KWin when the call returns (a round trip after
// the last request).
//
// KWin shows fake input to a program only with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1, and even then not to a program of
// another user (it looks the program up by its process, which it cannot
// read): root's calls get none. And it adds an input device for each fake-input connection and
// drops it when the connection ends; the seat has a pointer only while some
// device is there, so between two calls of their own clients would lose the
// pointer and miss the first events after it comes back. Hence the holder:
// scripts/with-kwin -desk runs "kwin_desk hold" as KWin's user for the whole
// session and exports KWIN_DESK, the holder's socket; a call with KWIN_DESK
// set hands its input verb to the holder there and reports the holder's
// answer. Without it a call uses a device of its own.
//
// Pictures come from org.kde.KWin.ScreenShot2 (CaptureWorkspace, CaptureArea;
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 lets any program ask) as raw pixels
// through a pipe. Windows are found by caption with KWin's own window search
// (org.kde.krunner1.Match on /WindowsRunner, whose match ids carry the
// windows' internal ids) and placed with org.kde.KWin.getWindowInfo, whose x,
// y, width and height are the frame's. KWin tells two windows with the same
// caption apart by appending " <2>" to the second one's.

#include "fake-input-client.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QRegularExpression>
#include <QVariantMap>

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

bool Number(const char* text, int* value)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < 0 || v > 100000)
        return false;
    *value = static_cast<int>(v);
    return true;
}

constexpr const char* kUsage = "usage: kwin_desk {move X Y | click|press|release [left|right|middle] | key COMBO... |\n"
                               "                  type TEXT | shot FILE.png [X,Y WxH] | window TITLE | hold SOCKET}";

int Usage()
{
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
}

// Fake input ----------------------------------------------------------------

struct Input {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    org_kde_kwin_fake_input* fake = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* input = static_cast<Input*>(data);
    // Absolute motion came with version 3, keys with 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        input->fake = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

bool Connect(Input* input, std::string* error)
{
    input->display = wl_display_connect(nullptr);
    if (input->display == nullptr) {
        *error = "cannot connect to the Wayland display";
        return false;
    }
    input->registry = wl_display_get_registry(input->display);
    wl_registry_add_listener(input->registry, &kRegistryListener, input);
    wl_display_roundtrip(input->display);
    if (input->fake == nullptr) {
        *error = "the compositor offers no fake input (version 4): KWin shows it only with "
                 "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 and only to its own user's programs";
        return false;
    }
    // KWin ignores everything a fake-input client sends before this.
    org_kde_kwin_fake_input_authenticate(input->fake, "kwin_desk", "drives the session's tests");
    if (wl_display_roundtrip(input->display) < 0) {
        *error = "lost the Wayland display";
        return false;
    }
    return true;
}

void Disconnect(Input* input)
{
    if (input->fake != nullptr)
        org_kde_kwin_fake_input_destroy(input->fake);
    if (input->registry != nullptr)
        wl_registry_destroy(input->registry);
    if (input->display != nullptr) {
        wl_display_roundtrip(input->display);
        wl_display_disconnect(input->display);
    }
}

bool Button(const std::string& name, uint32_t* code)
{
    static const struct {
        const char* name;
        uint32_t code;
    } buttons[] = {{"left", BTN_LEFT}, {"right", BTN_RIGHT}, {"middle", BTN_MIDDLE}};
    for (const auto& b : buttons) {
        if (name == b.name) {
            *code = b.code;
            return true;
        }
    }
    return false;
}

// The key names the tests use (xkb keysym names; modifiers also by their
// short names) and their evdev codes.
struct Key {
    const char* name;
    uint32_t code;
};

const Key kKeys[] = {
    {"ctrl", KEY_LEFTCTRL},
    {"control", KEY_LEFTCTRL},
    {"Control_L", KEY_LEFTCTRL},
    {"Control_R", KEY_RIGHTCTRL},
    {"shift", KEY_LEFTSHIFT},
    {"Shift_L", KEY_LEFTSHIFT},
    {"Shift_R", KEY_RIGHTSHIFT},
    {"alt", KEY_LEFTALT},
    {"Alt_L", KEY_LEFTALT},
    {"Alt_R", KEY_RIGHTALT},
    {"super", KEY_LEFTMETA},
    {"Super_L", KEY_LEFTMETA},
    {"Return", KEY_ENTER},
    {"KP_Enter", KEY_KPENTER},
    {"Escape", KEY_ESC},
    {"Tab", KEY_TAB},
    {"BackSpace", KEY_BACKSPACE},
    {"Delete", KEY_DELETE},
    {"Insert", KEY_INSERT},
    {"Menu", KEY_COMPOSE},
    {"space", KEY_SPACE},
    {"Home", KEY_HOME},
    {"End", KEY_END},
    {"Page_Up", KEY_PAGEUP},
    {"Prior", KEY_PAGEUP},
    {"Page_Down", KEY_PAGEDOWN},
    {"Next", KEY_PAGEDOWN},
    {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT},
    {"Up", KEY_UP},
    {"Down", KEY_DOWN},
    {"F1", KEY_F1},
    {"F2", KEY_F2},
    {"F3", KEY_F3},
    {"F4", KEY_F4},
    {"F5", KEY_F5},
    {"F6", KEY_F6},
    {"F7", KEY_F7},
    {"F8", KEY_F8},
    {"F9", KEY_F9},
    {"F10", KEY_F10},
    {"F11", KEY_F11},
    {"F12", KEY_F12},
    {"minus", KEY_MINUS},
    {"equal", KEY_EQUAL},
    {"comma", KEY_COMMA},
    {"period", KEY_DOT},
    {"slash", KEY_SLASH},
    {"semicolon", KEY_SEMICOLON},
    {"apostrophe", KEY_APOSTROPHE},
    {"bracketleft", KEY_LEFTBRACE},
    {"bracketright", KEY_RIGHTBRACE},
    {"backslash", KEY_BACKSLASH},
    {"grave", KEY_GRAVE},
};

// A printable ASCII character on a US layout (KWin's default): its key, and
// whether it takes shift.
bool CharacterKey(char c, uint32_t* code, bool* shift)
{
    static const char* const kPlain[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./ "};
    static const char* const kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>? "};
    static const uint32_t kCodes[4][12] = {
        {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0, KEY_MINUS, KEY_EQUAL},
        {KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I, KEY_O, KEY_P, KEY_LEFTBRACE, KEY_RIGHTBRACE},
        {KEY_A, KEY_S, KEY_D, KEY_F, KEY_G, KEY_H, KEY_J, KEY_K, KEY_L, KEY_SEMICOLON, KEY_APOSTROPHE, KEY_GRAVE},
        {KEY_BACKSLASH, KEY_Z, KEY_X, KEY_C, KEY_V, KEY_B, KEY_N, KEY_M, KEY_COMMA, KEY_DOT, KEY_SLASH, KEY_SPACE},
    };
    if (c == '\0')
        return false;
    for (int row = 0; row < 4; ++row) {
        for (const char* const* table : {kPlain, kShifted}) {
            if (const char* found = std::strchr(table[row], c)) {
                *code = kCodes[row][found - table[row]];
                *shift = table == kShifted && c != ' ';
                return true;
            }
        }
    }
    return false;
}

// A key name: from the table (the short lower-case names in any case), or
// a character key ("s", "S", "1", "+").
bool KeyCode(const std::string& name, uint32_t* code, bool* shift)
{
    *shift = false;
    for (const Key& key : kKeys) {
        if (name == key.name ||
            (std::islower(static_cast<unsigned char>(key.name[0])) && strcasecmp(name.c_str(), key.name) == 0)) {
            *code = key.code;
            return true;
        }
    }
    if (name == "plus")
        return CharacterKey('+', code, shift);
    return name.size() == 1 && CharacterKey(name[0], code, shift);
}

void SendKey(Input* input, uint32_t code, bool down)
{
    org_kde_kwin_fake_input_keyboard_key(input->fake, code,
                                         down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

// The keys of COMBO in the order they go down.
bool Combo(const std::string& combo, std::vector<uint32_t>* codes, std::string* error)
{
    size_t start = 0;
    for (;;) {
        // A "+" that follows a "+" or starts the combo names the plus key.
        size_t end = combo.find('+', combo.compare(start, 1, "+") == 0 ? start + 1 : start);
        const std::string name = combo.substr(start, end == std::string::npos ? std::string::npos : end - start);
        uint32_t code = 0;
        bool shift = false;
        if (!KeyCode(name, &code, &shift)) {
            *error = "no key named '" + name + "' in '" + combo + "'";
            return false;
        }
        if (shift)
            codes->push_back(KEY_LEFTSHIFT);
        codes->push_back(code);
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

bool Type(Input* input, const std::string& text, std::string* error)
{
    // Nothing goes out for a text with a character the layout lacks.
    for (char c : text) {
        uint32_t code = 0;
        bool shift = false;
        if (!CharacterKey(c, &code, &shift)) {
            *error = std::string("cannot type '") + c + "'";
            return false;
        }
    }
    for (char c : text) {
        uint32_t code = 0;
        bool shift = false;
        CharacterKey(c, &code, &shift);
        if (shift)
            SendKey(input, KEY_LEFTSHIFT, true);
        SendKey(input, code, true);
        SendKey(input, code, false);
        if (shift)
            SendKey(input, KEY_LEFTSHIFT, false);
    }
    return true;
}

// Does the input verb ARGS[0] with ARGS[1...] on INPUT and waits until KWin
// has it: 0, 2 for a mistake in ARGS (nothing sent) or 1 for a lost
// display, with the reason in ERROR.
int Act(Input* input, const std::vector<std::string>& args, std::string* error)
{
    const std::string& verb = args.at(0);
    const size_t n = args.size();
    int x = 0;
    int y = 0;
    uint32_t button = BTN_LEFT;
    if (verb == "move" && n == 3 && Number(args[1].c_str(), &x) && Number(args[2].c_str(), &y)) {
        org_kde_kwin_fake_input_pointer_motion_absolute(input->fake, wl_fixed_from_int(x), wl_fixed_from_int(y));
    } else if ((verb == "click" || verb == "press" || verb == "release") &&
               (n == 1 || (n == 2 && Button(args[1], &button)))) {
        if (verb != "release")
            org_kde_kwin_fake_input_button(input->fake, button, WL_POINTER_BUTTON_STATE_PRESSED);
        if (verb != "press")
            org_kde_kwin_fake_input_button(input->fake, button, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (verb == "key" && n >= 2) {
        std::vector<std::vector<uint32_t>> combos(n - 1);
        for (size_t i = 1; i < n; ++i) {
            if (!Combo(args[i], &combos[i - 1], error))
                return 2;
        }
        // Each combo's keys go down in order and up in reverse.
        for (const auto& codes : combos) {
            for (uint32_t code : codes)
                SendKey(input, code, true);
            for (auto it = codes.rbegin(); it != codes.rend(); ++it)
                SendKey(input, *it, false);
        }
    } else if (verb == "type" && n == 2) {
        if (!Type(input, args[1], error))
            return 2;
    } else {
        *error = kUsage;
        return 2;
    }
    if (wl_display_roundtrip(input->display) < 0) {
        *error = "lost the Wayland display";
        return 1;
    }
    return 0;
}

// The holder: keeps one fake-input device for the session and does what
// each call hands to it through the socket at PATH. A call writes its
// arguments, each ended by a NUL, and shuts its writing side; the holder
// answers with the status, a line feed and what went wrong, once KWin has
// the input.
int Hold(const char* path)
{
    std::string error;
    Input input;
    if (!Connect(&input, &error)) {
        std::fprintf(stderr, "kwin_desk: %s\n", error.c_str());
        Disconnect(&input);
        return 1;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (std::strlen(path) >= sizeof address.sun_path || listener < 0) {
        std::fprintf(stderr, "kwin_desk: no socket at %s\n", path);
        return 1;
    }
    std::strcpy(address.sun_path, path);
    ::unlink(path);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0) {
        std::fprintf(stderr, "kwin_desk: cannot listen at %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);

    for (;;) {
        pollfd fds[2] = {{wl_display_get_fd(input.display), POLLIN, 0}, {listener, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // KWin went away.
        if (fds[0].revents != 0 && wl_display_dispatch(input.display) < 0)
            break;
        if ((fds[1].revents & POLLIN) == 0)
            continue;
        const int call = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (call < 0)
            continue;
        // A call that stalls must not stall the session's other calls.
        const timeval limit = {5, 0};
        ::setsockopt(call, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string request;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(call, buffer, sizeof buffer)) > 0 && request.size() < 65536)
            request.append(buffer, static_cast<size_t>(got));
        std::vector<std::string> args;
        for (size_t start = 0; start < request.size();) {
            const size_t end = request.find('\0', start);
            if (end == std::string::npos)
                break;
            args.push_back(request.substr(start, end - start));
            start = end + 1;
        }
        error.clear();
        int status = 2;
        if (got < 0 || args.empty())
            error = "a call that sent no whole request";
        else
            status = Act(&input, args, &error);
        const std::string answer = std::to_string(status) + "\n" + error;
        ::send(call, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::close(call);
        if (status == 1)
            break;
    }
    ::close(listener);
    Disconnect(&input);
    return 1;
}

// Hands an input verb to the holder at PATH and reports its answer.
int HandOver(const std::string& path, int argc, char* argv[])
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const int holder = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (path.size() >= sizeof address.sun_path || holder < 0) {
        std::fprintf(stderr, "kwin_desk: no socket for %s\n", path.c_str());
        return 1;
    }
    std::strcpy(address.sun_path, path.c_str());
    if (::connect(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "kwin_desk: no holder answers at %s: %s\n", path.c_str(), std::strerror(errno));
        ::close(holder);
        return 1;
    }
    std::string request;
    for (int i = 1; i < argc; ++i)
        request.append(argv[i]).push_back('\0');
    const bool sent =
        ::send(holder, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    ::shutdown(holder, SHUT_WR);
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(holder, buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<size_t>(got));
    ::close(holder);
    const size_t line = answer.find('\n');
    if (!sent || got < 0 || line == std::string::npos || line == 0) {
        std::fprintf(stderr, "kwin_desk: the holder at %s gave no answer\n", path.c_str());
        return 1;
    }
    const int status = std::atoi(answer.substr(0, line).c_str());
    if (line + 1 < answer.size())
        std::fprintf(stderr, "kwin_desk: %s\n", answer.c_str() + line + 1);
    return status;
}

int RunInput(int argc, char* argv[])
{
    if (std::strcmp(argv[1], "hold") == 0) {
        if (argc != 3)
            return Usage();
        return Hold(argv[2]);
    }
    const char* holder = std::getenv("KWIN_DESK");
    if (holder != nullptr && *holder != '\0')
        return HandOver(holder, argc, argv);
    // No holder: a device of this call's own, which KWin drops again as the
    // call ends.
    std::string error;
    Input input;
    int status = 1;
    if (Connect(&input, &error))
        status = Act(&input, std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!error.empty())
        std::fprintf(stderr, "kwin_desk: %s\n", error.c_str());
    Disconnect(&input);
    return status;
}

// Pictures ------------------------------------------------------------------

bool ReadAll(int fd, char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int Shot(int argc, char* argv[])
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    if (argc == 5) {
        const QRegularExpression point(QStringLiteral("^(\\d+),(\\d+)$"));
        const QRegularExpression size(QStringLiteral("^(\\d+)x(\\d+)$"));
        const auto p = point.match(QString::fromLocal8Bit(argv[3]));
        const auto s = size.match(QString::fromLocal8Bit(argv[4]));
        if (!p.hasMatch() || !s.hasMatch())
            return Usage();
        x = p.captured(1).toInt();
        y = p.captured(2).toInt();
        w = s.captured(1).toInt();
        h = s.captured(2).toInt();
        if (w <= 0 || h <= 0)
            return Usage();
    } else if (argc != 3) {
        return Usage();
    }

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("kwin_desk: pipe");
        return 1;
    }
    const QVariantMap options {{QStringLiteral("include-cursor"), false}, {QStringLiteral("native-resolution"), true}};
    QDBusMessage call;
    if (argc == 5) {
        call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
        call << x << y << static_cast<uint>(w) << static_cast<uint>(h);
    } else {
        call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureWorkspace"));
    }
    call << options << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
    ::close(fds[1]);
    // KWin answers once it has the picture and only then writes the pixels
    // to the pipe, from a thread of its own: the answer says how many.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        std::fprintf(stderr, "kwin_desk: no picture: %s\n", qPrintable(reply.errorMessage()));
        ::close(fds[0]);
        return 1;
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().at(0));
    const int width = results.value(QStringLiteral("width")).toInt();
    const int height = results.value(QStringLiteral("height")).toInt();
    const int stride = results.value(QStringLiteral("stride")).toInt();
    const int format = results.value(QStringLiteral("format")).toInt();
    if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw") || width <= 0 || height <= 0 ||
        stride < width * 4 || format <= QImage::Format_Invalid || format >= QImage::NImageFormats) {
        std::fprintf(stderr, "kwin_desk: a picture of a kind not known here (type %s, %dx%d, stride %d, format %d)\n",
                     qPrintable(results.value(QStringLiteral("type")).toString()), width, height, stride, format);
        ::close(fds[0]);
        return 1;
    }
    std::vector<char> pixels(static_cast<size_t>(stride) * static_cast<size_t>(height));
    const bool read = ReadAll(fds[0], pixels.data(), pixels.size());
    ::close(fds[0]);
    if (!read) {
        std::fprintf(stderr, "kwin_desk: the picture's pixels ended early\n");
        return 1;
    }
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, stride,
                       static_cast<QImage::Format>(format));
    if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "kwin_desk: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// Windows -------------------------------------------------------------------

QDBusMessage CallKWin(const QString& path, const QString& interface, const QString& method, const QVariant& argument)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), path, interface, method);
    call << argument;
    return QDBusConnection::sessionBus().call(call);
}

int Window(int argc, char* argv[])
{
    if (argc != 3)
        return Usage();
    const QString title = QString::fromUtf8(argv[2]);
    const QDBusMessage matches =
        CallKWin(QStringLiteral("/WindowsRunner"), QStringLiteral("org.kde.krunner1"), QStringLiteral("Match"), title);
    if (matches.type() != QDBusMessage::ReplyMessage || matches.arguments().size() != 1) {
        std::fprintf(stderr, "kwin_desk: KWin's window search failed: %s\n", qPrintable(matches.errorMessage()));
        return 2;
    }
    // Each match is (id, text, icon, type, relevance, properties); the id is
    // an action number, "_" and the window's internal id.
    QStringList ids;
    const auto list = matches.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString id;
        QString text;
        QString icon;
        uint type = 0;
        double relevance = 0;
        QVariantMap properties;
        list.beginStructure();
        list >> id >> text >> icon >> type >> relevance >> properties;
        list.endStructure();
        const qsizetype brace = id.indexOf(QLatin1Char('{'));
        if (text == title && brace >= 0 && !ids.contains(id.mid(brace)))
            ids << id.mid(brace);
    }
    list.endArray();
    for (const QString& id : ids) {
        const QDBusMessage info =
            CallKWin(QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"), QStringLiteral("getWindowInfo"), id);
        if (info.type() != QDBusMessage::ReplyMessage || info.arguments().size() != 1)
            continue;
        const QVariantMap window = qdbus_cast<QVariantMap>(info.arguments().at(0));
        if (window.value(QStringLiteral("caption")).toString() != title ||
            window.value(QStringLiteral("minimized")).toBool())
            continue;
        const auto edge = [&](const char* name) {
            return static_cast<long>(std::lround(window.value(QLatin1String(name)).toDouble()));
        };
        std::printf("%ld %ld %ld %ld\n", edge("x"), edge("y"), edge("width"), edge("height"));
        return 0;
    }
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return Usage();
    const std::string verb = argv[1];
    if (verb == "shot" || verb == "window") {
        QCoreApplication application(argc, argv);
        return verb == "shot" ? Shot(argc, argv) : Window(argc, argv);
    }
    if (verb == "move" || verb == "click" || verb == "press" || verb == "release" || verb == "key" || verb == "type" ||
        verb == "hold")
        return RunInput(argc, argv);
    return Usage();
}
