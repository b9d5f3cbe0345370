// xmeasure: times a program's window from outside the program, over X, with
// XDamage and XTest; the measured program's own clock is never used.
//
// Usage: xmeasure [OPTIONS] -- PROGRAM [ARGS...]
//   --settle MS       quiet time that ends the first frame (default 100)
//   --timeout MS      limit for the window to map and settle (default 20000)
//   --idle S          then count the program's context switches over S seconds
//   --clicks N        then click the slider's arrows N times, right and left in turn
//   --slider X,Y,W,H  the slider's client rectangle (arrows at both ends)
//   --swatch X,Y,W,H  the client rectangle whose first damage ends a click
//
// Starts PROGRAM, gives its first top-level window the focus as a window
// manager would, and prints one "name value" line per figure:
//   map_ms      exec to the window's first MapNotify
//   frame_ms    exec to the last damage before the window stayed quiet for --settle
//   rss_kb      VmRSS once settled
//   idle_wakeups, idle_wakeups_main   voluntary context switches over --idle S
//   idle_switches, idle_switches_main, idle_damage   (with --idle; switches
//               add the involuntary ones, i.e. preemption by other load)
//   click_p50_ms, click_p99_ms, clicks, clicks_missed  (with --clicks)
// Then closes the window (WM_DELETE_WINDOW, SIGKILL after 3 s). Exits 0 when
// every figure asked for was taken, 1 otherwise with the reason on stderr.
// Needs a display with no window manager and no other clients drawing.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
using std::chrono::milliseconds;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Options {
    int settleMs = 100;
    int timeoutMs = 20000;
    int idleSeconds = 0;
    int clicks = 0;
    std::optional<Rect> slider;
    std::optional<Rect> swatch;
    char** program = nullptr;
};

Display* dpy = nullptr;
Window root = None;
int damageEventBase = 0;
pid_t child = -1;
bool childGone = false;

Window top = None;
std::map<Window, Damage> damages;
std::optional<Clock::time_point> mapAt;
std::optional<Clock::time_point> lastDamage;
long damageCount = 0;
Rect watched;  // swatchHit is set by the first damage meeting it
std::optional<Clock::time_point> swatchHit;

void StopChild()
{
    if (child <= 0 || childGone)
        return;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    childGone = true;
}

[[noreturn]] void Fail(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("xmeasure: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    StopChild();
    std::exit(1);
}

// Windows of an exiting client vanish under us; those errors are expected.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool ParseRect(const char* text, Rect& rect)
{
    return std::sscanf(text, "%d,%d,%d,%d", &rect.x, &rect.y, &rect.w, &rect.h) == 4 && rect.w > 0 && rect.h > 0;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    int i = 1;
    auto value = [&](const char* name) -> const char* {
        if (i + 1 >= argc)
            Fail("%s needs a value", name);
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        Rect rect;
        if (arg == "--settle") {
            options.settleMs = std::atoi(value("--settle"));
        } else if (arg == "--timeout") {
            options.timeoutMs = std::atoi(value("--timeout"));
        } else if (arg == "--idle") {
            options.idleSeconds = std::atoi(value("--idle"));
        } else if (arg == "--clicks") {
            options.clicks = std::atoi(value("--clicks"));
        } else if (arg == "--slider" && ParseRect(value("--slider"), rect)) {
            options.slider = rect;
        } else if (arg == "--swatch" && ParseRect(value("--swatch"), rect)) {
            options.swatch = rect;
        } else {
            Fail("bad argument '%s'; usage: xmeasure [--settle MS] [--timeout MS] [--idle S] "
                 "[--clicks N --slider X,Y,W,H --swatch X,Y,W,H] -- PROGRAM [ARGS...]",
                 arg.c_str());
        }
    }
    if (i >= argc)
        Fail("no program given");
    if (options.clicks > 0 && (!options.slider || !options.swatch))
        Fail("--clicks needs --slider and --swatch");
    options.program = argv + i;
    return options;
}

std::optional<long> WindowPid(Window window)
{
    static const Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(dpy, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

void Watch(Window window)
{
    if (!damages.contains(window))
        damages[window] = XDamageCreate(dpy, window, XDamageReportRawRectangles);
}

void Dispatch(const XEvent& event)
{
    if (event.type == CreateNotify) {
        const XCreateWindowEvent& created = event.xcreatewindow;
        // Watched from birth so that no drawing slips in before the map.
        if (created.parent == root && !created.override_redirect)
            Watch(created.window);
    } else if (event.type == DestroyNotify) {
        damages.erase(event.xdestroywindow.window);
    } else if (event.type == MapNotify) {
        const XMapEvent& mapped = event.xmap;
        if (top == None && mapped.event == root && !mapped.override_redirect && WindowPid(mapped.window) == child) {
            top = mapped.window;
            mapAt = Clock::now();
            Watch(top);
            XSetInputFocus(dpy, top, RevertToPointerRoot, CurrentTime);
            XFlush(dpy);
        }
    } else if (event.type == damageEventBase + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (top == None || damage.drawable != top)
            return;
        const auto now = Clock::now();
        lastDamage = now;
        ++damageCount;
        const XRectangle& area = damage.area;
        if (!swatchHit && area.x < watched.x + watched.w && watched.x < area.x + area.width &&
            area.y < watched.y + watched.h && watched.y < area.y + area.height)
            swatchHit = now;
    }
}

void CheckChild()
{
    if (childGone)
        return;
    if (waitpid(child, nullptr, WNOHANG) == child)
        childGone = true;
}

// Takes the next event, waiting until `until` at most; false on time-out or
// when the program has exited.
bool NextEvent(XEvent& event, Clock::time_point until)
{
    while (!XPending(dpy)) {
        CheckChild();
        const auto now = Clock::now();
        if (childGone || now >= until)
            return false;
        // Wakes at least every 50 ms to notice the program's exit.
        const auto wait = std::min(std::chrono::ceil<milliseconds>(until - now), milliseconds(50));
        pollfd fd {ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(wait.count()));
    }
    XNextEvent(dpy, &event);
    return true;
}

void PumpUntil(Clock::time_point until)
{
    XEvent event;
    while (NextEvent(event, until))
        Dispatch(event);
}

// Handles events until the window has drawn nothing for `quiet`, or until `limit`.
void PumpUntilQuiet(Clock::duration quiet, Clock::time_point limit)
{
    XEvent event;
    for (;;) {
        const auto since = lastDamage.value_or(Clock::now());
        const auto until = std::min(limit, std::max(since, Clock::now() - quiet) + quiet);
        if (NextEvent(event, until)) {
            Dispatch(event);
            continue;
        }
        if (childGone || Clock::now() >= limit)
            return;
        if (Clock::now() - lastDamage.value_or(Clock::time_point {}) >= quiet)
            return;
    }
}

std::string ProcField(const std::filesystem::path& status, const char* name)
{
    std::ifstream in(status);
    std::string line;
    const std::size_t length = std::strlen(name);
    while (std::getline(in, line))
        if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':')
            return line.substr(length + 1);
    return {};
}

long ProcNumber(const std::filesystem::path& status, const char* name)
{
    return std::atol(ProcField(status, name).c_str());
}

struct Switches {
    long voluntary = 0;  // the thread blocked and was woken again
    long all = 0;  // also preempted by other load
};

Switches ThreadSwitches(const std::filesystem::path& status)
{
    const long voluntary = ProcNumber(status, "voluntary_ctxt_switches");
    return {voluntary, voluntary + ProcNumber(status, "nonvoluntary_ctxt_switches")};
}

// Every thread's switches (the toolkit reads X and D-Bus on threads of its own);
// a thread that ends during the count takes its share with it.
Switches AllThreadSwitches()
{
    Switches sum;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/task", error)) {
        const Switches one = ThreadSwitches(task.path() / "status");
        sum.voluntary += one.voluntary;
        sum.all += one.all;
    }
    return sum;
}

void Launch(char** program)
{
    const pid_t parent = getpid();
    child = fork();
    if (child < 0)
        Fail("fork: %s", std::strerror(errno));
    if (child == 0) {
        // The program must not outlive a killed measurer.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        execvp(program[0], program);
        std::fprintf(stderr, "xmeasure: cannot run %s: %s\n", program[0], std::strerror(errno));
        _exit(127);
    }
}

void MovePointerAway()
{
    XTestFakeMotionEvent(dpy, -1, DisplayWidth(dpy, DefaultScreen(dpy)) - 1, DisplayHeight(dpy, DefaultScreen(dpy)) - 1,
                         CurrentTime);
    XFlush(dpy);
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

void MeasureStartup(const Options& options)
{
    const auto start = Clock::now();
    Launch(options.program);
    const auto deadline = start + milliseconds(options.timeoutMs);
    const auto settle = milliseconds(options.settleMs);
    XEvent event;
    for (;;) {
        auto until = deadline;
        if (lastDamage)
            until = std::min(deadline, *lastDamage + settle);
        if (NextEvent(event, until)) {
            Dispatch(event);
            continue;
        }
        if (childGone)
            Fail("%s exited before its window settled", options.program[0]);
        if (lastDamage && Clock::now() >= *lastDamage + settle)
            break;
        if (Clock::now() >= deadline)
            Fail(top == None ? "%s mapped no window in time" : "%s's window did not settle in time",
                 options.program[0]);
    }
    const auto status = std::filesystem::path("/proc") / std::to_string(child) / "status";
    std::printf("map_ms %.2f\n", Ms(*mapAt - start).count());
    std::printf("frame_ms %.2f\n", Ms(*lastDamage - start).count());
    std::printf("rss_kb %ld\n", ProcNumber(status, "VmRSS"));
    std::fflush(stdout);
}

void MeasureIdle(const Options& options)
{
    const auto status = std::filesystem::path("/proc") / std::to_string(child) / "status";
    const Switches allBefore = AllThreadSwitches();
    const Switches mainBefore = ThreadSwitches(status);
    damageCount = 0;
    PumpUntil(Clock::now() + std::chrono::seconds(options.idleSeconds));
    if (childGone)
        Fail("%s exited while idle", options.program[0]);
    const Switches allAfter = AllThreadSwitches();
    const Switches mainAfter = ThreadSwitches(status);
    std::printf("idle_wakeups %ld\n", allAfter.voluntary - allBefore.voluntary);
    std::printf("idle_wakeups_main %ld\n", mainAfter.voluntary - mainBefore.voluntary);
    std::printf("idle_switches %ld\n", allAfter.all - allBefore.all);
    std::printf("idle_switches_main %ld\n", mainAfter.all - mainBefore.all);
    std::printf("idle_damage %ld\n", damageCount);
    std::fflush(stdout);
}

void MeasureClicks(const Options& options)
{
    int originX = 0, originY = 0;
    Window unused = None;
    XTranslateCoordinates(dpy, top, root, 0, 0, &originX, &originY, &unused);
    watched = *options.swatch;
    const Rect& slider = *options.slider;
    // 5 px inside either end lies on the arrow whatever the style's arrow width.
    const int y = originY + slider.y + slider.h / 2;
    const int right = originX + slider.x + slider.w - 5;
    const int left = originX + slider.x + 5;
    const auto quiet = milliseconds(4);
    std::vector<double> latencies;
    int missed = 0, missedInARow = 0;
    for (int i = 0; i < options.clicks; ++i) {
        XTestFakeMotionEvent(dpy, -1, i % 2 == 0 ? right : left, y, CurrentTime);
        XFlush(dpy);
        // The hover repaint is done before the click is timed.
        PumpUntilQuiet(quiet, Clock::now() + milliseconds(500));
        swatchHit.reset();
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        const auto sent = Clock::now();
        XFlush(dpy);
        XEvent event;
        while (!swatchHit && NextEvent(event, sent + std::chrono::seconds(1)))
            Dispatch(event);
        if (childGone)
            Fail("%s exited while being clicked", options.program[0]);
        if (swatchHit) {
            latencies.push_back(Ms(*swatchHit - sent).count());
            missedInARow = 0;
        } else {
            ++missed;
            if (++missedInARow == 5)
                Fail("five clicks in a row left the swatch of %s untouched", options.program[0]);
        }
        PumpUntilQuiet(quiet, Clock::now() + milliseconds(500));
    }
    MovePointerAway();
    if (latencies.empty())
        Fail("no click repainted the swatch of %s", options.program[0]);
    std::printf("click_p50_ms %.3f\n", Percentile(latencies, 0.50));
    std::printf("click_p99_ms %.3f\n", Percentile(latencies, 0.99));
    std::printf("clicks %zu\n", latencies.size());
    std::printf("clicks_missed %d\n", missed);
    std::fflush(stdout);
}

void Close(const char* name)
{
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = top;
    message.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, top, False, NoEventMask, &message);
    XFlush(dpy);
    const auto limit = Clock::now() + std::chrono::seconds(3);
    while (!childGone && Clock::now() < limit) {
        CheckChild();
        std::this_thread::sleep_for(milliseconds(10));
    }
    if (!childGone)
        std::fprintf(stderr, "xmeasure: %s ignored WM_DELETE_WINDOW; killed\n", name);
    StopChild();
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    dpy = XOpenDisplay(nullptr);
    if (!dpy)
        Fail("cannot open display '%s'", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);
    XSetErrorHandler(IgnoreXError);
    int damageErrorBase = 0, xtest = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(dpy, &damageEventBase, &damageErrorBase))
        Fail("the display has no DAMAGE");
    if (!XTestQueryExtension(dpy, &xtest, &xtest, &major, &minor))
        Fail("the display has no XTEST");
    root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    // A pointer left on the last window would hover the next one from its start.
    MovePointerAway();
    XSync(dpy, False);

    MeasureStartup(options);
    if (options.idleSeconds > 0)
        MeasureIdle(options);
    if (options.clicks > 0)
        MeasureClicks(options);
    Close(options.program[0]);
    XCloseDisplay(dpy);
    return 0;
}
