// An X client that owns the CLIPBOARD and serves it badly, for the picker's
// clipboard read to be tried against: prints "owned" once it owns it, and
// ends when it loses it or after a minute.
// Usage: hostile_owner MANNER [SELECTION]
//   SELECTION  the selection to own instead of CLIPBOARD: silent with
//              CLIPBOARD_MANAGER is a clipboard manager that never answers
//   silent   never answers a request
//   stall    names its targets, then announces the text in pieces (INCR)
//            and sends none
//   trickle  names its targets, then sends the text in pieces of 8 bytes,
//            one every 300 ms, without end
//   huge     names its targets, then sends 100 MB in pieces of 256 KiB as
//            fast as they are taken, announcing only "at least 1 byte"
// Every other target is refused.

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

constexpr std::size_t kHugeBytes = 100u << 20;
constexpr std::size_t kHugePiece = 256u << 10;
constexpr std::size_t kTricklePiece = 8;
constexpr auto kTrickleEvery = 300ms;
constexpr auto kLifetime = 60s;

xcb_connection_t* c = nullptr;
xcb_window_t window = XCB_NONE;

xcb_atom_t Atom(const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply {
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
    return reply ? reply->atom : XCB_NONE;
}

void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

// A transfer in pieces under way: the requestor's window and property.
struct Transfer {
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    xcb_atom_t type = XCB_NONE;
    std::size_t sent = 0;
    bool wantsPiece = false;  // the last piece was taken
    Clock::time_point next;
};

}  // namespace

int main(int argc, char* argv[])
{
    const std::string_view manner = argc == 2 || argc == 3 ? argv[1] : "";
    if (manner != "silent" && manner != "stall" && manner != "trickle" && manner != "huge") {
        std::fprintf(stderr, "usage: hostile_owner silent|stall|trickle|huge [SELECTION]\n");
        return 2;
    }
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "hostile_owner: no display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = Atom(argc == 3 ? argv[2] : "CLIPBOARD");
    const xcb_atom_t targets = Atom("TARGETS");
    const xcb_atom_t utf8 = Atom("UTF8_STRING");
    const xcb_atom_t incr = Atom("INCR");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    const Reply<xcb_get_selection_owner_reply_t> owner {
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr)};
    if (!owner || owner->owner != window) {
        std::fprintf(stderr, "hostile_owner: could not take the clipboard\n");
        return 1;
    }
    std::puts("owned");
    std::fflush(stdout);

    const std::string piece(manner == "huge" ? kHugePiece : kTricklePiece, 'x');
    std::vector<Transfer> transfers;
    const Clock::time_point end = Clock::now() + kLifetime;
    while (Clock::now() < end) {
        xcb_flush(c);
        pollfd readable {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&readable, 1, 20);
        while (const Reply<xcb_generic_event_t> event {xcb_poll_for_event(c)}) {
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_SELECTION_CLEAR)
                return 0;
            if (type == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                for (Transfer& transfer : transfers)
                    if (notify->window == transfer.requestor && notify->atom == transfer.property &&
                        notify->state == XCB_PROPERTY_DELETE)
                        transfer.wantsPiece = true;
                continue;
            }
            if (type != XCB_SELECTION_REQUEST || manner == "silent")
                continue;
            const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
            if (request.target == targets) {
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM, 32, 2,
                                    offered);
                Notify(request, request.property);
            } else if (request.target == utf8) {
                // Told of the requestor's deletions, which ask for each piece.
                const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &events);
                const std::uint32_t atLeast = 1;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, incr, 32, 1,
                                    &atLeast);
                Notify(request, request.property);
                transfers.push_back({request.requestor, request.property, utf8, 0, false, Clock::now()});
            } else {
                Notify(request, XCB_NONE);
            }
        }
        if (manner == "stall")
            continue;
        const Clock::time_point now = Clock::now();
        for (Transfer& transfer : transfers) {
            if (!transfer.wantsPiece || now < transfer.next || transfer.sent > kHugeBytes)
                continue;
            transfer.wantsPiece = false;
            // The huge text ends with the empty piece; a trickle never ends.
            const std::size_t size = manner == "huge" && transfer.sent == kHugeBytes ? 0 : piece.size();
            transfer.sent += size == 0 ? 1 : size;
            transfer.next = now + (manner == "trickle" ? Clock::duration(kTrickleEvery) : Clock::duration {});
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, transfer.type, 8,
                                static_cast<std::uint32_t>(size), piece.data());
        }
    }
    return 0;
}
