// An X client that drops text on a window by XDND, as a drag source does,
// and serves the drop badly or plainly, for the picker's drop read to be
// tried against. It owns XdndSelection, enters the window, moves to the
// point, and drops once the window accepts; it prints "finished N" with the
// milliseconds from its XdndDrop to the window's XdndFinished and "accepted"
// or "refused" as the window said, or "no answer" after 20 s.
// Usage: hostile_drag WINDOW X Y MANNER [TEXT]
//   WINDOW  the top-level window's id; X Y the point in it
//   silent  never answers a conversion
//   plain   answers UTF8_STRING with TEXT, refuses the rest

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

constexpr auto kGiveUp = 20s;

xcb_connection_t* c = nullptr;

xcb_atom_t Atom(const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply {
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
    return reply ? reply->atom : XCB_NONE;
}

void Send(xcb_window_t to, xcb_atom_t type, std::uint32_t a, std::uint32_t b, std::uint32_t c2, std::uint32_t d,
          std::uint32_t e)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = type;
    message.data.data32[0] = a;
    message.data.data32[1] = b;
    message.data.data32[2] = c2;
    message.data.data32[3] = d;
    message.data.data32[4] = e;
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 5 || (std::string_view(argv[4]) != "silent" && std::string_view(argv[4]) != "plain")) {
        std::fprintf(stderr, "usage: hostile_drag WINDOW X Y silent|plain [TEXT]\n");
        return 2;
    }
    const auto target = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto x = static_cast<std::int16_t>(std::atoi(argv[2]));
    const auto y = static_cast<std::int16_t>(std::atoi(argv[3]));
    const bool answers = std::string_view(argv[4]) == "plain";
    const std::string text = argc > 5 ? argv[5] : "";
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "hostile_drag: no display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t source = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t selection = Atom("XdndSelection");
    const xcb_atom_t utf8 = Atom("UTF8_STRING");
    const xcb_atom_t plain = Atom("text/plain");
    const xcb_atom_t copy = Atom("XdndActionCopy");

    // A server time for the drag, as the conventions want: a property change's.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, source, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (time == XCB_CURRENT_TIME) {
        const Reply<xcb_generic_event_t> event {xcb_wait_for_event(c)};
        if (!event)
            return 1;
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
            time = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
    }
    xcb_set_selection_owner(c, source, selection, time);

    // The point in root coordinates.
    const Reply<xcb_translate_coordinates_reply_t> at {
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, target, screen->root, x, y), nullptr)};
    if (!at)
        return 1;
    const auto root = static_cast<std::uint32_t>((static_cast<std::uint16_t>(at->dst_x) << 16) |
                                                 static_cast<std::uint16_t>(at->dst_y));

    // Version 5, up to three types in the message itself.
    Send(target, Atom("XdndEnter"), source, 5u << 24, utf8, plain, XCB_NONE);
    Send(target, Atom("XdndPosition"), source, 0, root, time, copy);

    const xcb_atom_t status = Atom("XdndStatus");
    const xcb_atom_t finished = Atom("XdndFinished");
    bool dropped = false;
    Clock::time_point droppedAt;
    const Clock::time_point end = Clock::now() + kGiveUp;
    while (Clock::now() < end) {
        pollfd readable {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&readable, 1, 20);
        while (const Reply<xcb_generic_event_t> event {xcb_poll_for_event(c)}) {
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_SELECTION_REQUEST && answers) {
                const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
                xcb_atom_t property = XCB_NONE;
                if (request.target == utf8 || request.target == plain) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target,
                                        8, static_cast<std::uint32_t>(text.size()), text.data());
                    property = request.property;
                }
                xcb_selection_notify_event_t notify {};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request.time;
                notify.requestor = request.requestor;
                notify.selection = request.selection;
                notify.target = request.target;
                notify.property = property;
                xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(c);
            }
            if (type != XCB_CLIENT_MESSAGE)
                continue;
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            if (message->type == status && !dropped) {
                if ((message->data.data32[1] & 1) == 0) {
                    std::puts("the window does not take the drop");
                    return 1;
                }
                Send(target, Atom("XdndDrop"), source, 0, time, 0, 0);
                dropped = true;
                droppedAt = Clock::now();
            } else if (message->type == finished && dropped) {
                const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - droppedAt);
                std::printf("finished %lld %s\n", static_cast<long long>(took.count()),
                            (message->data.data32[1] & 1) != 0 ? "accepted" : "refused");
                std::fflush(stdout);
                return 0;
            }
        }
    }
    std::puts("no answer");
    return 1;
}
