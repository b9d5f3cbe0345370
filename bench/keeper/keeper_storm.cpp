// A hostile-request storm against the clipboard keeper, for the figures of
// its memory and whether it still serves afterwards; a report, not a test.
// Usage (under an X server without other clipboard users):
//   keeper_storm KEEPER [REQUESTS]   (default 100000)
// Starts KEEPER with the longest text the program holds, then sends a mix of
// good and bad requests: every target, unknown targets, stale timestamps,
// MULTIPLE lists of odd length, wrong type or no property, transfers in
// pieces left unfinished or whose requestor vanishes, requests forged by
// SendEvent, SelectionClear forged likewise. Prints the keeper's resident
// size before and after and checks that it still hands out the whole text.

#include "keeper/shared/Handles.h"
#include "keeper/shared/Text.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using keeper::Reply;

xcb_connection_t* c = nullptr;
xcb_window_t root = XCB_NONE;

xcb_atom_t Atom(const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply {
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
    return reply ? reply->atom : XCB_NONE;
}

xcb_window_t NewWindow()
{
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

long RssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

Reply<xcb_generic_event_t> AwaitNotify(xcb_window_t requestor)
{
    for (;;) {
        Reply<xcb_generic_event_t> event {xcb_wait_for_event(c)};
        if (!event)
            return nullptr;
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
        if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY && notify->requestor == requestor)
            return event;
    }
}

// The whole text by the book, INCR included.
std::string Paste(xcb_window_t window, xcb_atom_t clipboard, xcb_atom_t target, xcb_atom_t property)
{
    xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
    xcb_flush(c);
    const Reply<xcb_generic_event_t> event = AwaitNotify(window);
    if (!event || reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property == XCB_NONE)
        return {};
    const auto take = [&](xcb_atom_t& type) {
        const Reply<xcb_get_property_reply_t> reply {xcb_get_property_reply(
            c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr)};
        type = reply ? reply->type : XCB_NONE;
        if (!reply)
            return std::string();
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    };
    xcb_atom_t type = XCB_NONE;
    std::string first = take(type);
    xcb_flush(c);
    if (type != Atom("INCR"))
        return first;
    std::string whole;
    for (;;) {
        Reply<xcb_generic_event_t> next {xcb_wait_for_event(c)};
        if (!next)
            return {};
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(next.get());
        if ((next->response_type & 0x7F) != XCB_PROPERTY_NOTIFY || notify->window != window ||
            notify->atom != property || notify->state != XCB_PROPERTY_NEW_VALUE)
            continue;
        const std::string piece = take(type);
        xcb_flush(c);
        if (piece.empty())
            return whole;
        whole += piece;
    }
}

void SendTo(xcb_window_t window, const void* event, std::size_t size)
{
    char wire[32] = {};
    std::memcpy(wire, event, size < sizeof wire ? size : sizeof wire);
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, wire);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: keeper_storm KEEPER [REQUESTS]\n");
        return 2;
    }
    const long requests = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 100000;
    const char* display = std::getenv("DISPLAY");
    c = xcb_connect(display, nullptr);
    if (!display || xcb_connection_has_error(c)) {
        std::fprintf(stderr, "keeper_storm: no X display\n");
        return 2;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    std::string text;
    while (text.size() + 3 <= keeper::kMaxTextBytes)
        text += "\xE3\x81\x82";  // あ
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0 || fcntl(in[1], F_SETPIPE_SZ, 256 * 1024) < 0 ||
        write(in[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return 2;
    close(in[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string keeperPath = argv[1], displayArgument = display, owner = "0";
    char* keeperArgv[] = {keeperPath.data(), displayArgument.data(), owner.data(), nullptr};
    pid_t keeper = -1;
    const int failed = posix_spawn(&keeper, keeperPath.c_str(), &actions, nullptr, keeperArgv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return 2;
    close(in[0]);
    close(out[1]);
    char owned[8] = {};
    if (read(out[0], owned, sizeof owned) <= 0) {
        std::fprintf(stderr, "keeper_storm: the keeper never owned the clipboard\n");
        return 1;
    }

    const xcb_atom_t clipboard = Atom("CLIPBOARD");
    const xcb_atom_t utf8 = Atom("UTF8_STRING");
    const xcb_atom_t multiple = Atom("MULTIPLE");
    const xcb_atom_t atomPair = Atom("ATOM_PAIR");
    const xcb_atom_t targets[] = {Atom("TARGETS"),   Atom("TIMESTAMP"),  Atom("TEXT"), XCB_ATOM_STRING, utf8,
                                  Atom("image/png"), Atom("text/plain"), multiple};
    const xcb_atom_t property = Atom("STORM");
    const xcb_window_t checker = NewWindow();
    const xcb_window_t requestor = NewWindow();
    const xcb_window_t keeperWindow = [&] {
        const Reply<xcb_get_selection_owner_reply_t> reply {
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr)};
        return reply ? reply->owner : xcb_window_t {XCB_NONE};
    }();
    xcb_flush(c);
    const long before = RssKiB(keeper);
    const auto start = std::chrono::steady_clock::now();

    long bad = 0;
    for (long i = 0; i < requests; ++i) {
        switch (i % 10) {
        case 0:
        case 1:  // every target, good and unknown
            xcb_convert_selection(c, requestor, clipboard, targets[(i / 10) % 8], property, XCB_CURRENT_TIME);
            break;
        case 2: {  // MULTIPLE of odd length, of the wrong type, or with no list
            const xcb_atom_t list[] = {utf8, property, utf8};
            const std::uint32_t length = (i / 10) % 3 == 0 ? 3 : 2;
            const xcb_atom_t type = (i / 10) % 3 == 1 ? XCB_ATOM_INTEGER : atomPair;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, type, 32, length, list);
            xcb_convert_selection(c, requestor, clipboard, multiple, (i / 10) % 3 == 2 ? XCB_NONE : property,
                                  XCB_CURRENT_TIME);
            ++bad;
            break;
        }
        case 3:  // stamped long before the keeper took over
            xcb_convert_selection(c, requestor, clipboard, utf8, property, 1);
            ++bad;
            break;
        case 4: {  // a transfer in pieces whose requestor vanishes at once
            const xcb_window_t gone = NewWindow();
            xcb_convert_selection(c, gone, clipboard, utf8, property, XCB_CURRENT_TIME);
            xcb_destroy_window(c, gone);
            ++bad;
            break;
        }
        case 5:  // a transfer in pieces never taken up
            xcb_convert_selection(c, requestor, clipboard, utf8, Atom(("STALL" + std::to_string(i % 50)).c_str()),
                                  XCB_CURRENT_TIME);
            ++bad;
            break;
        case 6: {  // a request forged with SendEvent, naming another owner
            xcb_selection_request_event_t forged {};
            forged.response_type = XCB_SELECTION_REQUEST;
            forged.owner = static_cast<xcb_window_t>(i);
            forged.requestor = requestor;
            forged.selection = clipboard;
            forged.target = utf8;
            forged.property = property;
            SendTo(keeperWindow, &forged, sizeof forged);
            ++bad;
            break;
        }
        case 7: {  // a SelectionClear forged with SendEvent
            xcb_selection_clear_event_t forged {};
            forged.response_type = XCB_SELECTION_CLEAR;
            forged.owner = keeperWindow;
            forged.selection = clipboard;
            SendTo(keeperWindow, &forged, sizeof forged);
            ++bad;
            break;
        }
        default:  // a request into a property of the root window
            xcb_convert_selection(c, root, clipboard, targets[(i / 10) % 8], property, XCB_CURRENT_TIME);
            break;
        }
        // Keep step with the keeper, so that the server's queue stays short.
        if (i % 200 == 199) {
            xcb_convert_selection(c, checker, clipboard, Atom("TIMESTAMP"), property, XCB_CURRENT_TIME);
            xcb_flush(c);
            if (!AwaitNotify(checker)) {
                std::fprintf(stderr, "keeper_storm: the X connection broke\n");
                return 1;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool alive = waitpid(keeper, nullptr, WNOHANG) == 0;
    const bool whole = alive && Paste(checker, clipboard, utf8, Atom("STORM_CHECK")) == text;
    const long after = RssKiB(keeper);
    std::printf("requests %ld (hostile %ld) in %.1f s; keeper RSS %ld KiB before, %ld KiB after; %s; whole text "
                "(%zu bytes) after: %s\n",
                requests, bad, seconds, before, after, alive ? "still running" : "ENDED", text.size(),
                whole ? "yes" : "NO");
    kill(keeper, SIGTERM);
    waitpid(keeper, nullptr, 0);
    xcb_disconnect(c);
    return alive && whole ? 0 : 1;
}
