// The copied text outlives the program: the keeper under a real X server with
// no clipboard manager (run through scripts/with-xvfb).
//
// Usage: clipboard_keeper_test [gtest flags] --client=PATH --keeper=PATH
//                              [--picker=PATH --points=PATH]
//   --client  the stand-in picker (keeper-client)
//   --keeper  the keeper the client is expected to start; the keeper tests
//             run this one directly
//   --picker  the real program, driven with xdotool where --points
//             (tests/desktop/picker_points) finds its controls; without
//             them that one test is skipped
//
// The test process is a child subreaper, so a keeper that its client leaves
// behind becomes the test's own child: the test can wait for its exit status
// and removes every such process after each test.

#include "keeper/handover/HandOver.h"
#include "keeper/shared/Handles.h"
#include "keeper/shared/Text.h"
#include "tests/desktop/PickerPoints.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string g_client;
std::string g_keeper;
std::string g_picker;
std::string g_points;

// The display the test runs on, as scripts/with-xvfb set it.
std::string Display()
{
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

// How long a sanitizer-built Qt program may take to start and end.
constexpr auto kProgramLimit = 30s;
// How soon the keeper must be gone once another program has copied.
constexpr auto kGoneLimit = 1s;
// How long an X request may take to be answered.
constexpr auto kAnswerLimit = 5s;

using keeper::Fd;
using keeper::Reply;

struct Child {
    pid_t pid = -1;
    Fd out;  // its stdout (and stderr), if captured
    Fd in;  // its stdin, if held open
};

enum class Output { kInherited, kCaptured, kCapturedWithErrors };

// kOwn: the child leads a session of its own, as a program started from a
// terminal leads its process group there.
enum class Session { kTheTests, kOwn };

// Starts `argv` with `input` waiting on its stdin, which then ends unless
// `holdInput`: then it ends when the test drops the child's `in`.
Child Start(const std::vector<std::string>& argv, std::string_view input, Output output, bool holdInput = false,
            Session session = Session::kTheTests)
{
    int in[2];
    int out[2] = {-1, -1};
    const bool captured = output != Output::kInherited;
    if (pipe2(in, O_CLOEXEC) != 0 || (captured && pipe2(out, O_CLOEXEC) != 0)) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    Fd inRead(in[0]), inWrite(in[1]), outRead(out[0]), outWrite(out[1]);
    // Every input here fits the pipe, so it is written before the child runs;
    // the longest text needs more than the usual 64 KiB.
    if (fcntl(inWrite.get(), F_SETPIPE_SZ, 256 * 1024) < 0 ||
        write(inWrite.get(), input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        ADD_FAILURE() << "input does not fit a pipe";
        return {};
    }
    if (!holdInput)
        inWrite.Reset();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inRead.get(), STDIN_FILENO);
    if (captured)
        posix_spawn_file_actions_adddup2(&actions, outWrite.get(), STDOUT_FILENO);
    if (output == Output::kCapturedWithErrors)
        posix_spawn_file_actions_adddup2(&actions, outWrite.get(), STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (session == Session::kOwn)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> strings = argv;
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    Child child;
    const int failed = posix_spawnp(&child.pid, pointers[0], &actions, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(failed);
        child.pid = -1;
    }
    child.out = std::move(outRead);
    child.in = std::move(inWrite);
    return child;
}

// The exit status of our child `pid`, or -1 for a signal, or nothing if it
// still runs after `limit`.
std::optional<int> AwaitExit(pid_t pid, Clock::duration limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) {
            ADD_FAILURE() << "waitpid " << pid << ": " << std::strerror(errno);
            return -1;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
}

// Reads `fd` until it ends, or until `limit` has passed.
std::string ReadToEnd(int fd, Clock::duration limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    std::string text;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd readable {fd, POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) {
            ADD_FAILURE() << "output did not end in time";
            return text;
        }
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Reads one line of `fd`, waiting at most `limit` for it.
std::string ReadLine(int fd, Clock::duration limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    std::string line;
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd readable {fd, POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0)
            break;
        char c = 0;
        if (read(fd, &c, 1) != 1)
            break;
        line.push_back(c);
    }
    return line;
}

struct Finished {
    std::optional<int> status;
    std::string out;
};

Finished RunToEnd(const std::vector<std::string>& argv, std::string_view input = {})
{
    Child child = Start(argv, input, Output::kCaptured);
    if (child.pid < 0)
        return {};
    Finished run;
    run.out = ReadToEnd(child.out.get(), kProgramLimit);
    run.status = AwaitExit(child.pid, kProgramLimit);
    return run;
}

std::string Paste()
{
    const Finished run = RunToEnd({"xclip", "-o", "-selection", "clipboard"});
    EXPECT_EQ(run.status, 0) << "xclip -o";
    return run.out;
}

// Another program copies `text` and serves it until it loses the clipboard.
Child CopyElsewhere(std::string_view text)
{
    return Start({"xclip", "-quiet", "-i", "-selection", "clipboard"}, text, Output::kInherited);
}

// Our children still running: keepers whose clients have ended, programs a
// failed test left. The test is a subreaper, so orphans land here.
std::vector<pid_t> Children()
{
    std::vector<pid_t> children;
    const std::string self = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    if (!proc)
        return children;
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...; comm may hold anything but ends at the last ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::string state, parent;
        std::istringstream rest(line.substr(close + 1));
        rest >> state >> parent;
        if (parent == self)
            children.push_back(std::stoi(name));
    }
    closedir(proc);
    return children;
}

// A child that ends hands us its own children (Xvfb's xkbcomp, say), so this
// repeats until none is left.
void EndChildren()
{
    for (std::vector<pid_t> children = Children(); !children.empty(); children = Children()) {
        for (const pid_t child : children) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
}

std::string ExecutableOf(pid_t pid)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

struct Converted {
    bool refused = true;
    xcb_atom_t type = XCB_NONE;
    std::uint8_t format = 0;
    std::string bytes;
};

// The test's own X client: a window to receive conversions, a clock, and the
// power to own selections.
class X {
public:
    explicit X(const char* display = nullptr)
    {
        c_ = xcb_connect(display, nullptr);
        if (xcb_connection_has_error(c_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_flush(c_);
    }
    X(const X&) = delete;
    X& operator=(const X&) = delete;
    ~X() { xcb_disconnect(c_); }

    bool ok() const { return xcb_connection_has_error(c_) == 0; }
    xcb_connection_t* connection() const { return c_; }
    xcb_window_t window() const { return window_; }

    xcb_atom_t Atom(const char* name) const
    {
        const Reply<xcb_intern_atom_reply_t> reply {xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
        return reply ? reply->atom : XCB_NONE;
    }

    xcb_window_t Owner(const char* selection) const
    {
        const Reply<xcb_get_selection_owner_reply_t> reply {
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, Atom(selection)), nullptr)};
        return reply ? reply->owner : XCB_NONE;
    }

    // The process that created `window`, as it says itself.
    pid_t PidOf(xcb_window_t window) const
    {
        const Reply<xcb_get_property_reply_t> reply {xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr)};
        if (!reply || reply->format != 32 || reply->value_len != 1)
            return -1;
        return static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    }

    xcb_timestamp_t Now()
    {
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c_);
        const Reply<xcb_generic_event_t> event = AwaitEvent([this](const xcb_generic_event_t& e) {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(e);
            return (e.response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify.window == window_ &&
                   notify.atom == XCB_ATOM_WM_NAME;
        });
        return event ? reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time : 0;
    }

    // Answers `request` as a selection owner does.
    void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property)
    {
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        Send(request.requestor, &notify, sizeof notify);
    }

    // Sends `event` to `window` as any client may (SendEvent).
    void Send(xcb_window_t window, const void* event, std::size_t size)
    {
        char wire[32] = {};
        std::memcpy(wire, event, std::min(size, sizeof wire));
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, wire);
        xcb_flush(c_);
    }

    // Answers `request` for `text` as a plain text owner does.
    void Serve(const xcb_selection_request_event_t& request, std::string_view text)
    {
        const xcb_atom_t utf8String = Atom("UTF8_STRING");
        xcb_atom_t property = request.property;
        if (request.target == Atom("TARGETS")) {
            const xcb_atom_t targets[] = {Atom("TARGETS"), utf8String};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, targets);
        } else if (request.target == utf8String) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8String, 8,
                                static_cast<std::uint32_t>(text.size()), text.data());
        } else {
            property = XCB_NONE;
        }
        Notify(request, property);
    }

    void Own(const char* selection) { SetOwner(selection, window_); }
    void Disown(const char* selection) { SetOwner(selection, XCB_NONE); }

    // How long AwaitEvent, and so every conversion, waits.
    void LimitWaits(Clock::duration limit) { waitLimit_ = limit; }

    // The next event that `wanted` accepts, dropping the others; nothing if
    // none comes within kAnswerLimit (or what LimitWaits set).
    Reply<xcb_generic_event_t> AwaitEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted)
    {
        const Clock::time_point deadline = Clock::now() + waitLimit_;
        for (;;) {
            while (Reply<xcb_generic_event_t> event {xcb_poll_for_event(c_)}) {
                if (wanted(*event))
                    return event;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd readable {xcb_get_file_descriptor(c_), POLLIN, 0};
            if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0)
                return nullptr;
        }
    }

    // The property of our window, deleted once read unless `keep`.
    Converted Read(xcb_atom_t property, bool keep = false)
    {
        Converted result;
        const Reply<xcb_get_property_reply_t> reply {xcb_get_property_reply(
            c_, xcb_get_property(c_, keep ? 0 : 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr)};
        if (!reply || reply->type == XCB_NONE)
            return result;
        result.refused = false;
        result.type = reply->type;
        result.format = reply->format;
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
        result.bytes.assign(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
        return result;
    }

    // Asks the CLIPBOARD's owner for `target` into `property` of our window;
    // a text in pieces is taken `pause` after each piece came.
    Converted Convert(xcb_atom_t target, xcb_timestamp_t time = XCB_CURRENT_TIME, xcb_atom_t property = XCB_NONE,
                      Clock::duration pause = {})
    {
        if (property == XCB_NONE)
            property = Atom("POVCOLOR_TEST_PASTE");
        xcb_convert_selection(c_, window_, Atom("CLIPBOARD"), target, property, time);
        xcb_flush(c_);
        const Reply<xcb_generic_event_t> event =
            AwaitEvent([](const xcb_generic_event_t& e) { return (e.response_type & 0x7F) == XCB_SELECTION_NOTIFY; });
        if (!event) {
            ADD_FAILURE() << "no answer to a conversion";
            return {};
        }
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
        EXPECT_EQ(notify->target, target);
        EXPECT_EQ(notify->requestor, window_);
        if (notify->property == XCB_NONE)
            return {};
        EXPECT_EQ(notify->property, property);
        Converted converted = Read(property);
        if (converted.type == Atom("INCR"))
            return ReadInPieces(property, pause);
        return converted;
    }

    // The rest of an INCR transfer whose announcement Read has deleted: each
    // new piece is read and, `pause` later, deleted, which asks for the next,
    // until an empty one ends it.
    Converted ReadInPieces(xcb_atom_t property, Clock::duration pause = {})
    {
        Converted whole;
        for (;;) {
            const Reply<xcb_generic_event_t> event = AwaitEvent([&](const xcb_generic_event_t& e) {
                const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                return (e.response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify.window == window_ &&
                       notify.atom == property && notify.state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event) {
                ADD_FAILURE() << "no piece came after " << whole.bytes.size() << " bytes";
                return {};
            }
            const Converted piece = Read(property, true);
            if (piece.refused) {
                ADD_FAILURE() << "a piece of the transfer vanished";
                return {};
            }
            if (!piece.bytes.empty())
                std::this_thread::sleep_for(pause);
            xcb_delete_property(c_, window_, property);
            xcb_flush(c_);
            if (piece.bytes.empty())
                return whole;
            EXPECT_LE(piece.bytes.size(), keeper::kChunkBytes);
            whole.refused = false;
            whole.type = piece.type;
            whole.format = piece.format;
            whole.bytes += piece.bytes;
        }
    }

private:
    void SetOwner(const char* selection, xcb_window_t owner)
    {
        xcb_set_selection_owner(c_, owner, Atom(selection), Now());
        xcb_flush(c_);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    Clock::duration waitLimit_ = kAnswerLimit;
};

// A second X server on a free display; ended with the test's children.
std::string StartSecondServer()
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return {};
    Fd readEnd(ready[0]), writeEnd(ready[1]);
    constexpr int kDisplayFd = 9;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), kDisplayFd);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string argv[] = {"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0", "640x480x24", "-nolisten",
                          "tcp",  "-noreset"};
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.Reset();
    if (failed != 0)
        return {};
    const std::string number = ReadLine(readEnd.get(), kProgramLimit);
    if (number.empty())
        return {};
    return ":" + number.substr(0, number.size() - 1);
}

std::string Repeat(std::string_view text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

std::vector<xcb_atom_t> AtomsIn(const Converted& converted)
{
    std::vector<xcb_atom_t> atoms(converted.bytes.size() / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), converted.bytes.data(), atoms.size() * sizeof(xcb_atom_t));
    return atoms;
}

// A clipboard manager on a thread of its own, so that it keeps answering while
// the test waits for a program or pastes. It owns CLIPBOARD_MANAGER from its
// construction to its end, and answers each request to save (SAVE_TARGETS)
// in its manner. Saving, it fetches the text as UTF8_STRING from the
// clipboard's owner, who must answer within the time the program waits for
// the manager, then serves that copy as the clipboard's new owner.
class Manager {
public:
    enum class Answer { kSaves, kRefuses, kSilent };
    // When a manager that saved takes the clipboard: the conventions for
    // managers ask for before the confirmation; some take it once the
    // requestor's window is gone, others once nobody owns it.
    enum class Takes { kBeforeConfirming, kAfterConfirming, kWhenFree };
    struct Manner {
        Answer answer = Answer::kSaves;
        bool once = false;  // ignores every request after the first
        Takes takes = Takes::kBeforeConfirming;
    };

    // What the manager went through, for the test to check.
    struct Seen {
        int asked = 0;
        std::string copy;  // the text it fetched, if it did
    };

    explicit Manager(Manner manner) : manner_(manner)
    {
        x_.LimitWaits(std::chrono::milliseconds(handover::kManagerTimeoutMs));
        x_.Own("CLIPBOARD_MANAGER");
        if (x_.Owner("CLIPBOARD_MANAGER") != x_.window()) {
            ADD_FAILURE() << "the test's manager could not take CLIPBOARD_MANAGER";
            return;
        }
        thread_ = std::thread([this] { Run(); });
    }
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    // Its connection's end frees the selections it owns.
    ~Manager() { Stop(); }

    xcb_window_t window() const { return x_.window(); }

    // Ends the manager's work; what it saw stays.
    Seen Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return seen();
    }

    Seen seen()
    {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void Run()
    {
        while (!stop_) {
            pollfd readable {xcb_get_file_descriptor(x_.connection()), POLLIN, 0};
            poll(&readable, 1, 5);
            while (const Reply<xcb_generic_event_t> event {xcb_poll_for_event(x_.connection())}) {
                if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST)
                    Respond(*reinterpret_cast<const xcb_selection_request_event_t*>(event.get()));
            }
            if (takeWhenFree_ && x_.Owner("CLIPBOARD") == XCB_NONE) {
                x_.Own("CLIPBOARD");
                takeWhenFree_ = false;
            }
        }
    }

    void Respond(const xcb_selection_request_event_t& request)
    {
        if (request.selection == x_.Atom("CLIPBOARD")) {
            x_.Serve(request, seen().copy);
            return;
        }
        if (request.selection != x_.Atom("CLIPBOARD_MANAGER") || request.target != x_.Atom("SAVE_TARGETS")) {
            x_.Notify(request, XCB_NONE);
            return;
        }
        int asked = 0;
        {
            const std::lock_guard lock(mutex_);
            asked = ++seen_.asked;
        }
        if ((manner_.once && asked > 1) || manner_.answer == Answer::kSilent)
            return;
        if (manner_.answer == Answer::kRefuses) {
            x_.Notify(request, XCB_NONE);
            return;
        }
        if (seen().copy.empty()) {
            const Converted fetched = x_.Convert(x_.Atom("UTF8_STRING"));
            if (fetched.refused) {
                x_.Notify(request, XCB_NONE);
                return;
            }
            const std::lock_guard lock(mutex_);
            seen_.copy = fetched.bytes;
        }
        const bool taken = x_.Owner("CLIPBOARD") == x_.window();
        if (!taken && manner_.takes == Takes::kBeforeConfirming)
            x_.Own("CLIPBOARD");
        x_.Notify(request, request.property);
        if (!taken && manner_.takes == Takes::kAfterConfirming)
            x_.Own("CLIPBOARD");
        takeWhenFree_ = !taken && manner_.takes == Takes::kWhenFree;
    }

    const Manner manner_;
    X x_;
    std::thread thread_;
    std::atomic<bool> stop_ = false;
    bool takeWhenFree_ = false;  // the thread's own
    std::mutex mutex_;
    Seen seen_;
};

class ClipboardKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ok()) << "no X server; run through scripts/with-xvfb";
        ASSERT_EQ(x.Owner("CLIPBOARD_MANAGER"), XCB_NONE) << "these tests need a display without a clipboard manager";
        ASSERT_EQ(Children(), std::vector<pid_t> {}) << "left over from an earlier test";
    }

    void TearDown() override { EndChildren(); }

    // The pid of the keeper that owns the clipboard, after checking that it is
    // the expected executable; -1 if it is not there.
    pid_t Keeper()
    {
        const xcb_window_t owner = x.Owner("CLIPBOARD");
        if (owner == XCB_NONE) {
            ADD_FAILURE() << "nobody owns the clipboard";
            return -1;
        }
        const pid_t pid = x.PidOf(owner);
        EXPECT_GT(pid, 0) << "the clipboard's owner does not name its process";
        if (pid <= 0)
            return -1;
        EXPECT_EQ(ExecutableOf(pid), std::filesystem::canonical(g_keeper).string());
        return pid;
    }

    // Runs the keeper with `text` on its stdin until it says it owns the
    // clipboard; returns its pid, or -1.
    pid_t StartKeeper(std::string_view text, xcb_window_t owner = XCB_NONE)
    {
        Child keeper = Start({g_keeper, Display(), std::to_string(owner)}, text, Output::kCaptured);
        if (keeper.pid < 0)
            return -1;
        EXPECT_EQ(ReadLine(keeper.out.get(), kProgramLimit), "owned\n");
        return keeper.pid;
    }

    // Runs the stand-in picker with a copy, lets it quit with a manager in
    // `manner` (or none) and checks how it ends: within the time the
    // hand-over may take, the text kept by the manager if it saves, else by
    // the keeper.
    void QuitWithManager(const std::optional<Manager::Manner>& manner)
    {
        // Qt's own wait for a manager as the application object goes is 5 s.
        constexpr auto kExitLimit = std::chrono::milliseconds(handover::kLongestHandOverMs) + 1500ms;
        const std::string text = "color rgb<0, 1, 0>";
        std::optional<Manager> manager;
        if (manner)
            manager.emplace(*manner);
        Child client = Start({g_client, "--until-input-ends", text}, {}, Output::kCaptured, true);
        ASSERT_GT(client.pid, 0);
        ASSERT_EQ(ReadLine(client.out.get(), kProgramLimit), "copied\n");
        const Clock::time_point quit = Clock::now();
        client.in.Reset();
        ASSERT_EQ(AwaitExit(client.pid, kProgramLimit), 0);
        const Clock::duration took = Clock::now() - quit;
        EXPECT_LT(took, kExitLimit) << "the exit took "
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";

        const bool saves = manner && manner->answer == Manager::Answer::kSaves;
        if (saves) {
            const Clock::time_point deadline = Clock::now() + kAnswerLimit;
            while (x.Owner("CLIPBOARD") != manager->window() && Clock::now() < deadline)
                std::this_thread::sleep_for(5ms);
            EXPECT_EQ(x.Owner("CLIPBOARD"), manager->window()) << "the manager never took the clipboard";
            EXPECT_EQ(Children(), std::vector<pid_t> {}) << "the manager saved the text, yet a keeper was started";
        } else {
            EXPECT_GT(Keeper(), 0) << "no keeper took the text";
        }
        EXPECT_EQ(Paste(), text);
        if (manager) {
            const Manager::Seen seen = manager->Stop();
            EXPECT_GE(seen.asked, 1) << "the text was never offered to the manager";
            if (saves) {
                EXPECT_EQ(seen.copy, text) << "the manager fetched something else";
                if (manner->once)
                    EXPECT_EQ(seen.asked, 1) << "asked again after its confirmation";
            }
        }
        EndChildren();
    }

    // Takes the clipboard from `keeper` and checks that it ends at once.
    void Dismiss(pid_t keeper)
    {
        x.Own("CLIPBOARD");
        EXPECT_EQ(AwaitExit(keeper, kGoneLimit), 0) << "the keeper outlived losing the clipboard";
        x.Disown("CLIPBOARD");
    }

    X x;
};

TEST_F(ClipboardKeeperTest, CopiedTextOutlivesTheProgramUntilAnotherProgramCopies)
{
    const struct {
        const char* name;
        std::string text;
        // clang-format off
    } rows[] = {
        {"rgb expression", "color rgb<1, 0.501961, 0>"},
        {"rgbft expression", "color rgbft<0, 0, 0, 0, 0>"},
        {"Japanese", "むにゃこカラーピッカー color rgb<0, 0, 0>"},
        {"Latin-1 beyond ASCII", "café ±½"},
        {"four-byte characters", "🎨 rgb<0.2, 0.4, 0.6>"},
        {"one byte past one piece", std::string(keeper::kChunkBytes + 1, 'x')},
        {"longest the field holds", Repeat("あ", 32767)},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(RunToEnd({g_client, row.text}).status, 0);
        const pid_t keeper = Keeper();
        ASSERT_GT(keeper, 0);
        EXPECT_EQ(Paste(), row.text);

        Child newer = CopyElsewhere("newer");
        ASSERT_GT(newer.pid, 0);
        EXPECT_EQ(AwaitExit(keeper, kGoneLimit), 0) << "the keeper outlived a newer copy";
        EXPECT_EQ(Paste(), "newer");
        EndChildren();
    }
}

// The real program: check F:, press コピー, then 終了, and paste afterwards.
TEST_F(ClipboardKeeperTest, ThePickersCopiedExpressionOutlivesIt)
{
    if (g_picker.empty() || g_points.empty())
        GTEST_SKIP() << "no --picker and --points given";
    Child picker = Start({g_picker}, {}, Output::kInherited);
    ASSERT_GT(picker.pid, 0);
    std::string window;
    const Clock::time_point deadline = Clock::now() + kProgramLimit;
    while (window.empty() && Clock::now() < deadline) {
        window = RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^むにゃこカラーピッカー$"}).out;
        if (window.empty())
            std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(window.empty()) << "the picker's window never showed";
    window = window.substr(0, window.find('\n'));
    std::istringstream geometry(RunToEnd({"xdotool", "getwindowgeometry", "--shell", window}).out);
    int left = -1, top = -1;
    for (std::string line; std::getline(geometry, line);) {
        if (line.starts_with("X="))
            left = std::stoi(line.substr(2));
        else if (line.starts_with("Y="))
            top = std::stoi(line.substr(2));
    }
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    const auto click = [&](int across, int down) {
        EXPECT_EQ(RunToEnd({"xdotool", "mousemove", "--sync", std::to_string(left + across), std::to_string(top + down),
                            "click", "1"})
                      .status,
                  0);
    };
    const auto points = picker_points::PickerPoints(RunToEnd({g_points, "0"}).out);
    ASSERT_TRUE(points.contains("filter_box") && points.contains("copy") && points.contains("quit"))
        << "picker_points gave no control points";
    const std::string expression = "color rgbf<0, 0, 0, 0>";
    click(points.at("filter_box").x, points.at("filter_box").y);  // F:
    click(points.at("copy").x, points.at("copy").y);  // コピー
    const Clock::time_point copied = Clock::now() + kAnswerLimit;
    while (x.Owner("CLIPBOARD") == XCB_NONE && Clock::now() < copied)
        std::this_thread::sleep_for(5ms);
    ASSERT_NE(x.Owner("CLIPBOARD"), XCB_NONE) << "コピー put nothing on the clipboard";
    EXPECT_EQ(Paste(), expression);
    click(points.at("quit").x, points.at("quit").y);  // 終了
    ASSERT_EQ(AwaitExit(picker.pid, kProgramLimit), 0);

    const pid_t keeper = Keeper();
    ASSERT_GT(keeper, 0);
    EXPECT_EQ(Paste(), expression);
    Child newer = CopyElsewhere("newer");
    ASSERT_GT(newer.pid, 0);
    EXPECT_EQ(AwaitExit(keeper, kGoneLimit), 0) << "the keeper outlived a newer copy";
}

TEST_F(ClipboardKeeperTest, NoKeeperWhenNothingWasCopied)
{
    ASSERT_EQ(RunToEnd({g_client}).status, 0);
    EXPECT_EQ(Children(), std::vector<pid_t> {});
    EXPECT_EQ(x.Owner("CLIPBOARD"), XCB_NONE);
}

TEST_F(ClipboardKeeperTest, NoKeeperWhenAnotherProgramCopiedBeforeTheEnd)
{
    Child client = Start({g_client, "--until-lost", "color rgb<0, 0, 1>"}, {}, Output::kCaptured);
    ASSERT_GT(client.pid, 0);
    ASSERT_EQ(ReadLine(client.out.get(), kProgramLimit), "copied\n");
    Child newer = CopyElsewhere("newer");
    ASSERT_GT(newer.pid, 0);
    ASSERT_EQ(AwaitExit(client.pid, kProgramLimit), 0);
    EXPECT_EQ(Children(), std::vector<pid_t> {newer.pid});
    EXPECT_EQ(Paste(), "newer");
}

// A clipboard manager in each of its manners, or none: the exit waits no
// longer than the hand-over may take, and the text is the manager's if it
// confirmed, else the keeper's.
TEST_F(ClipboardKeeperTest, AClipboardManagerNeitherDelaysTheExitNorLosesTheText)
{
    using Answer = Manager::Answer;
    const struct {
        const char* name;
        std::optional<Manager::Manner> manner;
        // clang-format off
    } rows[] = {
        // name             manner: answer, once; none: no manager
        {"manager saves",   Manager::Manner {Answer::kSaves,   false}},
        {"manager refuses", Manager::Manner {Answer::kRefuses, false}},
        {"manager silent",  Manager::Manner {Answer::kSilent,  false}},
        {"no manager",      std::nullopt},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QuitWithManager(row.manner);
    }
}

// A manager that confirmed the program's request and then ignored the next
// held the exit up for 5 s more: Qt, still believing it owned the clipboard,
// asked it again as its application object went, and waited for the answer.
TEST_F(ClipboardKeeperTest, RegressionAManagerThatConfirmedAndIgnoredTheNextRequestDelayedTheExit)
{
    using Takes = Manager::Takes;
    const struct {
        const char* name;
        Takes takes;
        // clang-format off
    } rows[] = {
        // name                                     when the manager takes the clipboard
        {"takes the clipboard before confirming",   Takes::kBeforeConfirming},
        {"takes the clipboard after confirming",    Takes::kAfterConfirming},
        {"takes the clipboard once it is free",     Takes::kWhenFree},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QuitWithManager(Manager::Manner {Manager::Answer::kSaves, true, row.takes});
    }
}

TEST_F(ClipboardKeeperTest, KeeperServesEachTargetAsItsEncodingAllows)
{
    const struct {
        const char* name;
        std::string utf8;
        std::optional<std::string> latin1;
        // clang-format off
    } rows[] = {
        {"ASCII", "color rgbf<1, 0.501961, 0, 0.5>", "color rgbf<1, 0.501961, 0, 0.5>"},
        {"Latin-1", "café ±½", "caf\xE9 \xB1\xBD"},
        {"Japanese", "むにゃこ color rgb<0, 0, 0>", std::nullopt},
        {"four-byte characters", "🎨", std::nullopt},
        {"longest in one piece", std::string(keeper::kChunkBytes, 'x'), std::string(keeper::kChunkBytes, 'x')},
        {"one byte past one piece", std::string(keeper::kChunkBytes + 1, 'x'), std::string(keeper::kChunkBytes + 1, 'x')},
        {"longest accepted, ASCII", std::string(keeper::kMaxTextBytes, 'x'), std::string(keeper::kMaxTextBytes, 'x')},
        {"longest the field holds", Repeat("あ", 32767), std::nullopt},
        {"longest Latin-1 the field holds", Repeat("é", 32767), std::string(32767, '\xE9')},
    };
    // clang-format on
    const xcb_atom_t utf8String = x.Atom("UTF8_STRING");
    const xcb_atom_t text = x.Atom("TEXT");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const pid_t keeper = StartKeeper(row.utf8);
        ASSERT_GT(keeper, 0);

        const Converted targets = x.Convert(x.Atom("TARGETS"));
        ASSERT_FALSE(targets.refused);
        EXPECT_EQ(targets.type, XCB_ATOM_ATOM);
        EXPECT_EQ(targets.format, 32);
        std::set<xcb_atom_t> expected {x.Atom("TARGETS"), x.Atom("MULTIPLE"), x.Atom("TIMESTAMP"), utf8String, text};
        if (row.latin1)
            expected.insert(XCB_ATOM_STRING);
        const std::vector<xcb_atom_t> offered = AtomsIn(targets);
        EXPECT_EQ(std::set<xcb_atom_t>(offered.begin(), offered.end()), expected);
        EXPECT_EQ(offered.size(), expected.size()) << "a target offered twice";

        const Converted asUtf8 = x.Convert(utf8String);
        EXPECT_FALSE(asUtf8.refused);
        EXPECT_EQ(asUtf8.type, utf8String);
        EXPECT_EQ(asUtf8.format, 8);
        EXPECT_EQ(asUtf8.bytes, row.utf8);

        const Converted asString = x.Convert(XCB_ATOM_STRING);
        const Converted asText = x.Convert(text);
        EXPECT_FALSE(asText.refused);
        EXPECT_EQ(asText.format, 8);
        if (row.latin1) {
            EXPECT_FALSE(asString.refused);
            EXPECT_EQ(asString.type, XCB_ATOM_STRING);
            EXPECT_EQ(asString.format, 8);
            EXPECT_EQ(asString.bytes, *row.latin1);
            EXPECT_EQ(asText.type, XCB_ATOM_STRING);
            EXPECT_EQ(asText.bytes, *row.latin1);
        } else {
            EXPECT_TRUE(asString.refused) << "STRING cannot carry this text";
            EXPECT_EQ(asText.type, utf8String);
            EXPECT_EQ(asText.bytes, row.utf8);
        }

        const xcb_timestamp_t before = x.Now();
        const Converted timestamp = x.Convert(x.Atom("TIMESTAMP"));
        EXPECT_FALSE(timestamp.refused);
        EXPECT_EQ(timestamp.type, XCB_ATOM_INTEGER);
        EXPECT_EQ(timestamp.format, 32);
        ASSERT_EQ(timestamp.bytes.size(), 4u);
        std::uint32_t since = 0;
        std::memcpy(&since, timestamp.bytes.data(), sizeof since);
        EXPECT_GT(since, 0u);
        EXPECT_LE(since, before) << "owned since a time still to come";

        EXPECT_TRUE(x.Convert(x.Atom("image/png")).refused);
        EXPECT_TRUE(x.Convert(x.Atom("text/plain")).refused);
        EXPECT_TRUE(x.Convert(x.Atom("MULTIPLE")).refused) << "MULTIPLE without its list of pairs";

        Dismiss(keeper);
    }
}

TEST_F(ClipboardKeeperTest, KeeperAnswersSeveralConversionsAtOnce)
{
    const pid_t keeper = StartKeeper("café");
    ASSERT_GT(keeper, 0);
    const xcb_atom_t first = x.Atom("POVCOLOR_TEST_FIRST");
    const xcb_atom_t second = x.Atom("POVCOLOR_TEST_SECOND");
    const xcb_atom_t third = x.Atom("POVCOLOR_TEST_THIRD");
    const xcb_atom_t pairs = x.Atom("POVCOLOR_TEST_PAIRS");
    const xcb_atom_t asked[] = {x.Atom("UTF8_STRING"), first, x.Atom("image/png"), second, XCB_ATOM_STRING, third};
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, x.window(), pairs, x.Atom("ATOM_PAIR"), 32, 6, asked);

    const Converted answer = x.Convert(x.Atom("MULTIPLE"), XCB_CURRENT_TIME, pairs);
    ASSERT_FALSE(answer.refused);
    EXPECT_EQ(answer.type, x.Atom("ATOM_PAIR"));
    const std::vector<xcb_atom_t> expected {x.Atom("UTF8_STRING"), first, x.Atom("image/png"), XCB_NONE,
                                            XCB_ATOM_STRING,       third};
    EXPECT_EQ(AtomsIn(answer), expected) << "the refused pair's property becomes None";
    EXPECT_EQ(x.Read(first).bytes, "café");
    EXPECT_TRUE(x.Read(second).refused);
    EXPECT_EQ(x.Read(third).bytes, "caf\xE9");
    Dismiss(keeper);
}

TEST_F(ClipboardKeeperTest, KeeperRefusesRequestsMeantForThePreviousOwner)
{
    const pid_t keeper = StartKeeper("color rgb<0, 0, 0>");
    ASSERT_GT(keeper, 0);
    EXPECT_TRUE(x.Convert(x.Atom("UTF8_STRING"), 1).refused) << "stamped before the take-over";
    EXPECT_EQ(x.Convert(x.Atom("UTF8_STRING"), x.Now()).bytes, "color rgb<0, 0, 0>");
    Dismiss(keeper);
}

TEST_F(ClipboardKeeperTest, KeeperRefusesBadArgumentsAndText)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string text;
        // clang-format off
    } rows[] = {
        // name                          arguments ("D": the display)  text
        {"empty text",                   {"D", "0"},      ""},
        {"text one byte too long",       {"D", "0"},      std::string(keeper::kMaxTextBytes + 1, 'x')},
        {"text not UTF-8",               {"D", "0"},      "caf\xE9"},
        {"text with an overlong form",   {"D", "0"},      "\xC0\xAF"},
        {"no owner",                     {"D"},           "x"},
        {"nothing",                      {},              "x"},
        {"empty display",                {"", "0"},       "x"},
        {"display and owner swapped",    {"0", "D"},      "x"},
        {"owner not decimal",            {"D", "0x1"},    "x"},
        {"owner negative",               {"D", "-1"},     "x"},
        {"owner beyond 32 bits",         {"D", "4294967296"}, "x"},
        {"two owners",                   {"D", "0", "0"}, "x"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> argv {g_keeper};
        for (const std::string& argument : row.arguments)
            argv.push_back(argument == "D" ? Display() : argument);
        const Finished run = RunToEnd(argv, row.text);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(x.Owner("CLIPBOARD"), XCB_NONE);
    }
}

TEST_F(ClipboardKeeperTest, KeeperNeverTakesTheClipboardFromANewerCopy)
{
    Child newer = CopyElsewhere("newer");
    ASSERT_GT(newer.pid, 0);
    // xclip owns the clipboard once it answers.
    const Clock::time_point deadline = Clock::now() + kAnswerLimit;
    while (x.Owner("CLIPBOARD") == XCB_NONE && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    const xcb_window_t xclip = x.Owner("CLIPBOARD");
    ASSERT_NE(xclip, XCB_NONE);

    for (const xcb_window_t stated : {xcb_window_t {XCB_NONE}, x.window()}) {
        SCOPED_TRACE(stated);
        const Finished run = RunToEnd({g_keeper, Display(), std::to_string(stated)}, "older");
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(x.Owner("CLIPBOARD"), xclip);
    }
    EXPECT_EQ(Paste(), "newer");
}

TEST_F(ClipboardKeeperTest, KeeperTakesOverFromTheOwnerItWasGiven)
{
    x.Own("CLIPBOARD");
    ASSERT_EQ(x.Owner("CLIPBOARD"), x.window());
    const pid_t keeper = StartKeeper("handed over", x.window());
    ASSERT_GT(keeper, 0);
    EXPECT_EQ(Keeper(), keeper);
    EXPECT_EQ(Paste(), "handed over");
    Dismiss(keeper);
}

TEST_F(ClipboardKeeperTest, KeeperEndsWhenItsXConnectionBreaks)
{
    const std::string second = StartSecondServer();
    ASSERT_FALSE(second.empty()) << "no second X server";
    Child keeper = Start({g_keeper, second, "0"}, "color rgb<1, 1, 1>", Output::kCaptured);
    ASSERT_GT(keeper.pid, 0);
    ASSERT_EQ(ReadLine(keeper.out.get(), kProgramLimit), "owned\n");
    // Killed outright, the server says nothing more: the connection just ends.
    for (const pid_t child : Children()) {
        if (child != keeper.pid)
            kill(child, SIGKILL);
    }
    EXPECT_EQ(AwaitExit(keeper.pid, kAnswerLimit), 2);
}

// `povcolor 2>&1 | cat` did not finish after Quit: the keeper held the pipe.
TEST_F(ClipboardKeeperTest, KeeperHoldsNoneOfTheProgramsDescriptors)
{
    const std::string text = "color rgb<0.5, 0.5, 0.5>";
    Child client = Start({g_client, text}, {}, Output::kCapturedWithErrors);
    ASSERT_GT(client.pid, 0);
    ASSERT_EQ(AwaitExit(client.pid, kProgramLimit), 0);
    ReadToEnd(client.out.get(), kGoneLimit);

    const pid_t keeper = Keeper();
    ASSERT_GT(keeper, 0);
    EXPECT_EQ(Paste(), text);
    int sockets = 0;
    const std::filesystem::path fds = "/proc/" + std::to_string(keeper) + "/fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds)) {
        const std::string target = std::filesystem::read_symlink(fd.path()).string();
        SCOPED_TRACE(fd.path().filename().string() + " -> " + target);
        if (target.starts_with("socket:"))
            ++sockets;
        else
            EXPECT_EQ(target, "/dev/null");
    }
    EXPECT_EQ(sockets, 1) << "anything but its X connection";
}

// When another client destroyed the keeper's window the server sent no
// SelectionClear, and the keeper lived on with no clipboard.
TEST_F(ClipboardKeeperTest, KeeperEndsWhenItsWindowIsDestroyedOrItsOwnershipCleared)
{
    const struct {
        const char* name;
        std::function<void(X&, xcb_window_t)> take;
        std::set<int> statuses;
        // clang-format off
    } rows[] = {
        {"window destroyed by another client",
         [](X& other, xcb_window_t keeper) { xcb_destroy_window(other.connection(), keeper); }, {0}},
        {"no owner set by another client",
         [](X& other, xcb_window_t) { other.Disown("CLIPBOARD"); }, {0}},
        // Killed, it may hear of its window's end before its connection's.
        {"its client killed by another client",
         [](X& other, xcb_window_t keeper) { xcb_kill_client(other.connection(), keeper); }, {0, 2}},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const pid_t keeper = StartKeeper("color rgb<0, 0, 0>");
        ASSERT_GT(keeper, 0);
        row.take(x, x.Owner("CLIPBOARD"));
        xcb_flush(x.connection());
        const std::optional<int> status = AwaitExit(keeper, kGoneLimit);
        ASSERT_TRUE(status) << "the keeper outlived its clipboard";
        EXPECT_TRUE(row.statuses.contains(*status)) << "status " << *status;
        EXPECT_EQ(x.Owner("CLIPBOARD"), XCB_NONE);
    }
}

// Started with `-display :B` while DISPLAY named A, the keeper served A.
TEST_F(ClipboardKeeperTest, KeeperServesTheDisplayTheProgramRanOnNotDISPLAY)
{
    const std::string second = StartSecondServer();
    ASSERT_FALSE(second.empty()) << "no second X server";
    // Another program's copy on the display DISPLAY names.
    x.Own("CLIPBOARD");
    ASSERT_EQ(x.Owner("CLIPBOARD"), x.window());

    const std::string text = "color rgb<0.25, 0.5, 0.75>";
    ASSERT_EQ(RunToEnd({g_client, "-display", second, text}).status, 0);
    EXPECT_EQ(x.Owner("CLIPBOARD"), x.window()) << "the keeper took DISPLAY's clipboard";
    {
        const X there(second.c_str());
        ASSERT_TRUE(there.ok());
        const pid_t keeper = there.PidOf(there.Owner("CLIPBOARD"));
        ASSERT_GT(keeper, 0) << "nothing keeps the copy on the program's display";
        EXPECT_EQ(ExecutableOf(keeper), std::filesystem::canonical(g_keeper).string());
    }
    const Finished paste = RunToEnd({"xclip", "-display", second, "-o", "-selection", "clipboard"});
    EXPECT_EQ(paste.status, 0);
    EXPECT_EQ(paste.out, text);
    x.Disown("CLIPBOARD");
}

// A SelectionClear, or news of its window's end, that any client can send
// made the keeper drop the text.
TEST_F(ClipboardKeeperTest, KeeperIgnoresEventsAClientSentInTheServersName)
{
    const pid_t keeper = StartKeeper("kept");
    ASSERT_GT(keeper, 0);
    const xcb_window_t owner = x.Owner("CLIPBOARD");
    xcb_selection_clear_event_t clear {};
    clear.response_type = XCB_SELECTION_CLEAR;
    clear.time = x.Now();
    clear.owner = owner;
    clear.selection = x.Atom("CLIPBOARD");
    x.Send(owner, &clear, sizeof clear);
    xcb_destroy_notify_event_t destroyed {};
    destroyed.response_type = XCB_DESTROY_NOTIFY;
    destroyed.event = owner;
    destroyed.window = owner;
    x.Send(owner, &destroyed, sizeof destroyed);

    // The keeper reads its events in order, so by its answer it has seen both.
    EXPECT_EQ(x.Convert(x.Atom("UTF8_STRING")).bytes, "kept");
    EXPECT_EQ(AwaitExit(keeper, 0s), std::nullopt) << "the keeper ended";
    EXPECT_EQ(x.Owner("CLIPBOARD"), owner);
    Dismiss(keeper);
}

TEST_F(ClipboardKeeperTest, KeeperServesOthersWhileATransferInPiecesStallsOrItsRequestorVanishes)
{
    const std::string text = Repeat("0123456789", keeper::kMaxTextBytes / 10);
    const pid_t keeper = StartKeeper(text);
    ASSERT_GT(keeper, 0);
    // Asks for the text into `property` and leaves the announcement of its
    // size unread: `takeFirst` deletes it, so the keeper sends a first piece.
    const auto begin = [&](X& requestor, bool takeFirst, xcb_atom_t property) {
        xcb_convert_selection(requestor.connection(), requestor.window(), x.Atom("CLIPBOARD"), x.Atom("UTF8_STRING"),
                              property, XCB_CURRENT_TIME);
        xcb_flush(requestor.connection());
        ASSERT_TRUE(requestor.AwaitEvent(
            [](const xcb_generic_event_t& e) { return (e.response_type & 0x7F) == XCB_SELECTION_NOTIFY; }));
        const Converted announced = requestor.Read(property);
        EXPECT_EQ(announced.type, x.Atom("INCR"));
        if (!takeFirst) {
            // Read deleted it; put it back, as a requestor that never reads.
            xcb_change_property(requestor.connection(), XCB_PROP_MODE_REPLACE, requestor.window(), property,
                                announced.type, 32, 1, announced.bytes.data());
        }
        xcb_flush(requestor.connection());
    };
    // More stalled transfers than the keeper follows at once.
    X stalled;
    for (int i = 0; i < 40; ++i)
        begin(stalled, false, x.Atom(("POVCOLOR_TEST_STALLED_" + std::to_string(i)).c_str()));
    {
        X vanishing;
        begin(vanishing, true, x.Atom("POVCOLOR_TEST_PASTE"));
    }
    EXPECT_EQ(Paste(), text);
    EXPECT_EQ(x.Convert(x.Atom("UTF8_STRING")).bytes, text);
    EXPECT_EQ(AwaitExit(keeper, 0s), std::nullopt) << "the keeper ended";
    Dismiss(keeper);
}

// A requestor that takes its time over each piece gets the whole text and
// the empty piece that ends it, as long as no single piece waits longer than
// the keeper's patience, however long they take together.
TEST_F(ClipboardKeeperTest, KeeperWaitsForASlowRequestorPieceByPiece)
{
    const std::string text = Repeat("0123456789", keeper::kMaxTextBytes / 10);
    const std::size_t pieces = (text.size() + keeper::kChunkBytes - 1) / keeper::kChunkBytes;
    ASSERT_GE(pieces, 3u);
    const struct {
        const char* name;
        Clock::duration pause;
        // clang-format off
    } rows[] = {
        // name                                      pause over each piece
        {"a piece every 50 ms",                      50ms},
        // The last piece goes out more than the patience after the first.
        {"together longer than the patience",
         std::chrono::milliseconds(keeper::kTransferPatience) / (pieces - 1) + 100ms},
    };
    // clang-format on
    const pid_t keeper = StartKeeper(text);
    ASSERT_GT(keeper, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Converted got = x.Convert(x.Atom("UTF8_STRING"), XCB_CURRENT_TIME, XCB_NONE, row.pause);
        EXPECT_EQ(got.bytes.size(), text.size());
        EXPECT_TRUE(got.bytes == text) << "the pieces do not make up the text";
    }
    Dismiss(keeper);
}

// Closing the terminal the program was started from hung up its process
// group, and a keeper started in that group went with it, the copy too.
TEST_F(ClipboardKeeperTest, KeeperOutlivesTheTerminalTheProgramWasStartedFrom)
{
    const std::string text = "color rgb<0, 0.5, 1>";
    Child client = Start({g_client, text}, {}, Output::kInherited, false, Session::kOwn);
    ASSERT_GT(client.pid, 0);
    ASSERT_EQ(AwaitExit(client.pid, kProgramLimit), 0);
    const pid_t keeper = Keeper();
    ASSERT_GT(keeper, 0);
    // The program led its group; nobody left in it is fine too.
    ASSERT_TRUE(kill(-client.pid, SIGHUP) == 0 || errno == ESRCH) << std::strerror(errno);
    ASSERT_EQ(AwaitExit(keeper, kGoneLimit), std::nullopt) << "the hang-up ended the keeper";
    EXPECT_EQ(Paste(), text);
    Dismiss(keeper);
}

// Guards against reading past a list that names a target without its
// property.
TEST_F(ClipboardKeeperTest, KeeperRefusesAMultipleListOfOddLength)
{
    const pid_t keeper = StartKeeper("café");
    ASSERT_GT(keeper, 0);
    const xcb_atom_t first = x.Atom("POVCOLOR_TEST_FIRST");
    const xcb_atom_t pairs = x.Atom("POVCOLOR_TEST_PAIRS");
    const xcb_atom_t asked[] = {x.Atom("UTF8_STRING"), first, XCB_ATOM_STRING};
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, x.window(), pairs, x.Atom("ATOM_PAIR"), 32, 3, asked);

    EXPECT_TRUE(x.Convert(x.Atom("MULTIPLE"), XCB_CURRENT_TIME, pairs).refused);
    EXPECT_TRUE(x.Read(first).refused) << "part of a malformed list converted";
    EXPECT_EQ(AwaitExit(keeper, 0s), std::nullopt) << "the keeper ended";
    Dismiss(keeper);
}

// Only the keeper's own check stood behind the program's: the program must
// not start a keeper when the clipboard is no longer its window's, even
// while Qt still believes it owns it.
TEST_F(ClipboardKeeperTest, NoKeeperWhenTheProgramOnlyBelievesItOwnsTheClipboard)
{
    Child client = Start({g_client, "--until-input-ends", "color rgb<1, 0, 0>"}, {}, Output::kCaptured, true);
    ASSERT_GT(client.pid, 0);
    ASSERT_EQ(ReadLine(client.out.get(), kProgramLimit), "copied\n");
    const xcb_window_t program = x.Owner("CLIPBOARD");
    ASSERT_NE(program, XCB_NONE);
    const Converted stamp = x.Convert(x.Atom("TIMESTAMP"));
    ASSERT_EQ(stamp.bytes.size(), 4u);
    xcb_timestamp_t copied = 0;
    std::memcpy(&copied, stamp.bytes.data(), sizeof copied);
    // Taken at the very time of the program's copy: the server allows it,
    // and Qt, taking the notice for one older than its copy, ignores it.
    xcb_set_selection_owner(x.connection(), x.window(), x.Atom("CLIPBOARD"), copied);
    ASSERT_EQ(x.Owner("CLIPBOARD"), x.window());

    // A keeper shows itself by its window. Meanwhile the test serves its copy
    // as any owner does, to Qt too.
    const xcb_setup_t* setup = xcb_get_setup(x.connection());
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.connection(), root, XCB_CW_EVENT_MASK, &events);
    x.Now();
    client.in.Reset();
    std::vector<xcb_window_t> strangers;
    std::optional<int> status;
    const Clock::time_point deadline = Clock::now() + kProgramLimit;
    for (bool last = false; !last;) {
        last = status || Clock::now() >= deadline;
        // A round trip: every event the server sent so far is in.
        free(xcb_get_input_focus_reply(x.connection(), xcb_get_input_focus(x.connection()), nullptr));
        pollfd readable {xcb_get_file_descriptor(x.connection()), POLLIN, 0};
        poll(&readable, 1, 5);
        while (const Reply<xcb_generic_event_t> event {xcb_poll_for_event(x.connection())}) {
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_SELECTION_REQUEST) {
                x.Serve(*reinterpret_cast<const xcb_selection_request_event_t*>(event.get()), "theirs");
            } else if (type == XCB_CREATE_NOTIFY) {
                const xcb_window_t created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get())->window;
                if ((created & ~setup->resource_id_mask) != (program & ~setup->resource_id_mask))
                    strangers.push_back(created);
            }
        }
        if (!status)
            status = AwaitExit(client.pid, 0s);
    }
    EXPECT_EQ(status, 0);
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(x.connection(), root, XCB_CW_EVENT_MASK, &none);
    EXPECT_EQ(strangers, std::vector<xcb_window_t> {}) << "a keeper was started";
    EXPECT_EQ(x.Owner("CLIPBOARD"), x.window());
    x.Disown("CLIPBOARD");
}

}  // namespace

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--client="))
            g_client = arg.substr(9);
        else if (arg.starts_with("--keeper="))
            g_keeper = arg.substr(9);
        else if (arg.starts_with("--picker="))
            g_picker = arg.substr(9);
        else if (arg.starts_with("--points="))
            g_points = arg.substr(9);
    }
    if (g_client.empty() || g_keeper.empty()) {
        std::fprintf(stderr, "usage: %s [gtest flags] --client=PATH --keeper=PATH\n", argv[0]);
        return 2;
    }
    // Keepers outlive the clients that start them; as a subreaper the test
    // inherits them and can see how they end.
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("prctl");
        return 2;
    }
    // The X server resets whenever its last client leaves, and refuses
    // connections meanwhile; one connection held throughout prevents that.
    const X anchor;
    return RUN_ALL_TESTS();
}
