// povcolor-clipboard-keeper: keeps the picker's copied text on the X11
// CLIPBOARD after the picker has exited.
//
// Usage: povcolor-clipboard-keeper DISPLAY OWNER
//   DISPLAY          the X display to serve, as the program opened it; never
//                    empty, and the environment's DISPLAY is never used, so
//                    the keeper serves the display the program ran on
//   OWNER            decimal id of the window that must own CLIPBOARD there
//                    at the moment of the take-over, 0 for no owner at all.
//                    The keeper never takes the clipboard from anyone else,
//                    so it cannot overwrite a newer copy made meanwhile.
//   standard input   the text, UTF-8, read to its end; at most
//                    keeper::kMaxTextBytes, never empty
//   standard output  the line "owned" once the keeper owns CLIPBOARD
// Once the arguments are checked standard error, once the text is read
// standard input, and once "owned" is written standard output point at
// /dev/null: the keeper holds none of its starter's descriptors while it
// serves, so a pipe the program wrote into ends when the program does.
//
// It serves TARGETS, MULTIPLE, TIMESTAMP, UTF8_STRING, TEXT and, when every
// character lies in Latin-1, STRING; TEXT comes as STRING when it can, else
// as UTF8_STRING. A text over keeper::kChunkBytes goes in pieces (INCR); a
// requestor that takes no piece for keeper::kTransferPatience after the last
// loses the rest. Every other target is refused. It exits as soon as it no longer owns the
// clipboard, however that came about: another client took it, set no owner,
// or destroyed the keeper's window (status 0); a SelectionClear that a client
// sent rather than the server changes nothing. Status 1: bad arguments or
// text; 2: no display or the X connection broke; 3: the clipboard had
// changed hands before the take-over. Apart from a usage note on bad
// arguments it writes nothing else, and it opens no file but /dev/null.

#include "keeper/shared/Handles.h"
#include "keeper/shared/Starter.h"
#include "keeper/shared/Text.h"
#include "keeper/shared/Time.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kExitLost = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitNoDisplay = 2;
constexpr int kExitChangedHands = 3;

constexpr std::string_view kName = "povcolor-clipboard-keeper";

// A MULTIPLE request names its conversions in a property; more than this many
// is not a real client.
constexpr std::uint32_t kMaxMultiplePairs = 64;

// Transfers in pieces under way at once; beyond, the stalest is dropped, so
// requestors that never finish can neither make the keeper grow nor block it.
constexpr std::size_t kMaxTransfers = 32;

using keeper::Reply;
using Clock = std::chrono::steady_clock;

std::optional<xcb_window_t> ParseWindow(std::string_view arg)
{
    xcb_window_t window = 0;
    const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), window);
    if (error != std::errc() || end != arg.data() + arg.size())
        return std::nullopt;
    return window;
}

struct Atoms {
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t targets = XCB_NONE;
    xcb_atom_t multiple = XCB_NONE;
    xcb_atom_t timestamp = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t text = XCB_NONE;
    xcb_atom_t atomPair = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    xcb_atom_t netWmPid = XCB_NONE;
};

std::optional<Atoms> InternAtoms(xcb_connection_t* c)
{
    Atoms atoms;
    const std::array<std::pair<const char*, xcb_atom_t*>, 9> wanted {{
        {"CLIPBOARD", &atoms.clipboard},
        {"TARGETS", &atoms.targets},
        {"MULTIPLE", &atoms.multiple},
        {"TIMESTAMP", &atoms.timestamp},
        {"UTF8_STRING", &atoms.utf8String},
        {"TEXT", &atoms.text},
        {"ATOM_PAIR", &atoms.atomPair},
        {"INCR", &atoms.incr},
        {"_NET_WM_PID", &atoms.netWmPid},
    }};
    std::array<xcb_intern_atom_cookie_t, wanted.size()> cookies {};
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const char* name = wanted[i].first;
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    }
    bool complete = true;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply {xcb_intern_atom_reply(c, cookies[i], nullptr)};
        if (reply)
            *wanted[i].second = reply->atom;
        else
            complete = false;
    }
    if (!complete)
        return std::nullopt;
    return atoms;
}

// An unmapped window that owns the selection and names the keeper, so that
// `xprop` and the tests can tell whose it is. Its own destruction is watched:
// the server then drops the selection without telling the owner otherwise.
xcb_window_t CreateOwnerWindow(xcb_connection_t* c, const xcb_screen_t& screen, const Atoms& atoms)
{
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen.root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    std::array<char, 256> host {};
    if (gethostname(host.data(), host.size() - 1) == 0) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(std::strlen(host.data())), host.data());
    }
    // WM_CLASS is instance and class, each ended by a zero byte.
    const std::string wmClass = std::string(kName) + '\0' + std::string(kName) + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(kName.size()), kName.data());
    return window;
}

// Asks to hear of every change of the CLIPBOARD's owner, including those the
// server makes itself when the owner's window or client goes, for which no
// SelectionClear comes. Returns the first event code of XFixes, or 0 without
// it (then only the window's own destruction is noticed).
std::uint8_t WatchOwner(xcb_connection_t* c, xcb_window_t window, xcb_atom_t clipboard)
{
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return 0;
    const Reply<xcb_xfixes_query_version_reply_t> version {xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr)};
    if (!version)
        return 0;
    xcb_xfixes_select_selection_input(c, window, clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    return xfixes->first_event;
}

// The server's current time. Taking a selection at CurrentTime is what the
// conventions forbid, since requests stamped before the take-over could then
// not be told apart; a property change reports a real timestamp.
std::optional<xcb_timestamp_t> ServerTime(xcb_connection_t* c, xcb_window_t window)
{
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    while (const Reply<xcb_generic_event_t> event {xcb_wait_for_event(c)}) {
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->window == window && notify->atom == XCB_ATOM_WM_NAME)
            return notify->time;
    }
    return std::nullopt;
}

class Keeper {
public:
    Keeper(xcb_connection_t* c, xcb_window_t window, const Atoms& atoms, std::string utf8)
        : c_(c), window_(window), atoms_(atoms), utf8_(std::move(utf8)), latin1_(keeper::ToLatin1(utf8_))
    {
        xfixesEvent_ = WatchOwner(c_, window_, atoms_.clipboard);
    }

    enum class Taken { kYes, kChangedHands, kNoDisplay };

    // Takes CLIPBOARD if `expectedOwner` still owns it; the server is grabbed
    // so that nobody can copy between the look and the take.
    Taken TakeOver(xcb_window_t expectedOwner)
    {
        const std::optional<xcb_timestamp_t> now = ServerTime(c_, window_);
        if (!now)
            return Taken::kNoDisplay;
        since_ = *now;
        xcb_grab_server(c_);
        const Reply<xcb_get_selection_owner_reply_t> before {
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr)};
        if (before && before->owner == expectedOwner)
            xcb_set_selection_owner(c_, window_, atoms_.clipboard, since_);
        xcb_ungrab_server(c_);
        if (!before)
            return Taken::kNoDisplay;
        const std::optional<bool> owned = StillOwner();
        if (!owned)
            return Taken::kNoDisplay;
        return *owned ? Taken::kYes : Taken::kChangedHands;
    }

    // Answers requests until the clipboard is no longer the keeper's or the
    // connection breaks.
    int Serve()
    {
        const int fd = xcb_get_file_descriptor(c_);
        for (;;) {
            while (const Reply<xcb_generic_event_t> event {xcb_poll_for_event(c_)}) {
                if (Lost(*event))
                    return kExitLost;
                Handle(*event);
            }
            if (xcb_connection_has_error(c_))
                return kExitNoDisplay;
            xcb_flush(c_);
            DropStaleTransfers();
            pollfd readable {fd, POLLIN, 0};
            const int timeout =
                transfers_.empty()
                    ? -1
                    : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(keeper::kTransferPatience).count());
            if (poll(&readable, 1, timeout) < 0 && errno != EINTR)
                return kExitNoDisplay;
        }
    }

private:
    // A piece-by-piece transfer to one requestor's property.
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        const std::string* bytes;
        std::size_t sent;
        Clock::time_point lastMove;
    };

    // Nothing if the connection broke meanwhile.
    std::optional<bool> StillOwner()
    {
        const Reply<xcb_get_selection_owner_reply_t> owner {
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr)};
        if (!owner)
            return std::nullopt;
        return owner->owner == window_;
    }

    // Whether `event` tells that the keeper no longer owns CLIPBOARD. Only
    // the server's word counts: an event any client sent (SendEvent) proves
    // nothing, and for XFixes news the server is asked who owns it now.
    bool Lost(const xcb_generic_event_t& event)
    {
        if (event.response_type & 0x80)
            return false;
        const std::uint8_t type = event.response_type & 0x7F;
        if (type == XCB_SELECTION_CLEAR) {
            const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
            return clear.selection == atoms_.clipboard && clear.owner == window_;
        }
        if (type == XCB_DESTROY_NOTIFY)
            return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_;
        if (xfixesEvent_ != 0 && type == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
            return notify.selection == atoms_.clipboard && StillOwner() == false;
        }
        return false;
    }

    void Handle(const xcb_generic_event_t& event)
    {
        switch (event.response_type & 0x7F) {
        case 0: {
            // A requestor that vanished before its answer was written is its
            // own affair; a transfer to it ends.
            const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
            if (error.error_code == XCB_WINDOW)
                DropTransfersTo(error.resource_id);
            break;
        }
        case XCB_SELECTION_REQUEST:
            Answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.state == XCB_PROPERTY_DELETE)
                SendNextPiece(notify.window, notify.atom);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            DropTransfersTo(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
            break;
        default:
            break;
        }
    }

    void Answer(const xcb_selection_request_event_t& request)
    {
        // Clients from before ICCCM 2 name no property; the target stands in.
        const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
        bool done = false;
        if (request.selection == atoms_.clipboard && request.owner == window_ && IsOurs(request.time)) {
            if (request.target == atoms_.multiple)
                done = request.property != XCB_NONE && ConvertMultiple(request.requestor, property);
            else
                done = Convert(request.requestor, request.target, property);
        }
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = done ? property : XCB_NONE;
        // SendEvent always takes a full 32-byte event.
        std::array<char, 32> wire {};
        static_assert(sizeof notify <= wire.size());
        std::memcpy(wire.data(), &notify, sizeof notify);
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, wire.data());
        xcb_flush(c_);
    }

    // A request stamped before the take-over was meant for the previous
    // owner.
    bool IsOurs(xcb_timestamp_t time) const { return time == XCB_CURRENT_TIME || keeper::NotBefore(time, since_); }

    bool Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property)
    {
        if (target == atoms_.targets) {
            std::vector<xcb_atom_t> targets {atoms_.targets, atoms_.multiple, atoms_.timestamp, atoms_.utf8String,
                                             atoms_.text};
            if (latin1_)
                targets.push_back(XCB_ATOM_STRING);
            Put(requestor, property, XCB_ATOM_ATOM, 32, targets.size(), targets.data());
            return true;
        }
        if (target == atoms_.timestamp) {
            Put(requestor, property, XCB_ATOM_INTEGER, 32, 1, &since_);
            return true;
        }
        if (target == atoms_.utf8String || (target == atoms_.text && !latin1_))
            return PutText(requestor, property, atoms_.utf8String, utf8_);
        if ((target == XCB_ATOM_STRING || target == atoms_.text) && latin1_)
            return PutText(requestor, property, XCB_ATOM_STRING, *latin1_);
        return false;
    }

    // MULTIPLE: the property lists (target, property) pairs; each pair whose
    // conversion fails has its property replaced by None.
    bool ConvertMultiple(xcb_window_t requestor, xcb_atom_t property)
    {
        const Reply<xcb_get_property_reply_t> list {xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxMultiplePairs * 2),
            nullptr)};
        if (!list || list->format != 32 || (list->type != atoms_.atomPair && list->type != XCB_ATOM_ATOM) ||
            list->bytes_after != 0 || list->value_len % 2 != 0)
            return false;
        const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
        std::vector<xcb_atom_t> pairs(begin, begin + list->value_len);
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            const bool converted =
                pairs[i] != atoms_.multiple && pairs[i + 1] != XCB_NONE && Convert(requestor, pairs[i], pairs[i + 1]);
            if (!converted)
                pairs[i + 1] = XCB_NONE;
        }
        Put(requestor, property, list->type, 32, pairs.size(), pairs.data());
        return true;
    }

    // The text at once if it fits one request, else its size under INCR and
    // then piece by piece each time the requestor deletes the property.
    bool PutText(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, const std::string& bytes)
    {
        if (bytes.size() <= keeper::kChunkBytes) {
            Put(requestor, property, type, 8, bytes.size(), bytes.data());
            return true;
        }
        DropTransfer(requestor, property);
        if (transfers_.size() >= kMaxTransfers) {
            // The one that waited longest gives way, so that requestors that
            // never finish cannot lock out one that would.
            const auto stalest =
                std::min_element(transfers_.begin(), transfers_.end(),
                                 [](const Transfer& a, const Transfer& b) { return a.lastMove < b.lastMove; });
            const xcb_window_t evicted = stalest->requestor;
            transfers_.erase(stalest);
            StopWatching(evicted);
        }
        // The deletions are the requestor's property events; being told of
        // its window's end lets a transfer to it stop at once.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &events);
        const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
        Put(requestor, property, atoms_.incr, 32, 1, &size);
        transfers_.push_back({requestor, property, type, &bytes, 0, Clock::now()});
        return true;
    }

    void SendNextPiece(xcb_window_t requestor, xcb_atom_t property)
    {
        const auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        if (transfer == transfers_.end())
            return;
        const std::size_t piece = std::min(keeper::kChunkBytes, transfer->bytes->size() - transfer->sent);
        Put(requestor, property, transfer->type, 8, piece, transfer->bytes->data() + transfer->sent);
        transfer->sent += piece;
        transfer->lastMove = Clock::now();
        // The empty piece marks the end.
        if (piece == 0)
            DropTransfer(requestor, property);
    }

    void DropTransfer(xcb_window_t requestor, xcb_atom_t property)
    {
        std::erase_if(transfers_,
                      [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
        StopWatching(requestor);
    }

    void DropTransfersTo(xcb_window_t requestor)
    {
        std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == requestor; });
    }

    void DropStaleTransfers()
    {
        const Clock::time_point now = Clock::now();
        std::vector<xcb_window_t> stale;
        for (const Transfer& t : transfers_) {
            if (now - t.lastMove >= keeper::kTransferPatience)
                stale.push_back(t.requestor);
        }
        for (const xcb_window_t requestor : stale) {
            DropTransfersTo(requestor);
            StopWatching(requestor);
        }
    }

    void StopWatching(xcb_window_t requestor)
    {
        const bool watched = std::any_of(transfers_.begin(), transfers_.end(),
                                         [&](const Transfer& t) { return t.requestor == requestor; });
        if (watched || requestor == window_)
            return;
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &none);
    }

    void Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, std::uint8_t format, std::size_t count,
             const void* data)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, type, format,
                            static_cast<std::uint32_t>(count), data);
    }

    xcb_connection_t* c_;
    xcb_window_t window_;
    Atoms atoms_;
    std::string utf8_;
    std::optional<std::string> latin1_;
    xcb_timestamp_t since_ = XCB_CURRENT_TIME;
    std::uint8_t xfixesEvent_ = 0;
    std::vector<Transfer> transfers_;
};

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

}  // namespace

int main(int argc, char* argv[])
{
    keeper::LeaveStarter();

    const char* display = argc == 3 && argv[1][0] != '\0' ? argv[1] : nullptr;
    const std::optional<xcb_window_t> expectedOwner = display ? ParseWindow(argv[2]) : std::optional<xcb_window_t>();
    if (!expectedOwner) {
        static constexpr std::string_view kUsage =
            "usage: povcolor-clipboard-keeper DISPLAY OWNER < text\n"
            "Serves the text on DISPLAY's CLIPBOARD if window OWNER (0: none) still owns it.\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kUsage.data(), kUsage.size());
        return kExitBadInput;
    }
    std::optional<std::string> text = keeper::TakeText();
    if (!text)
        return kExitBadInput;

    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> c {xcb_connect(display, &screenNumber)};
    if (xcb_connection_has_error(c.get()))
        return kExitNoDisplay;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const std::optional<Atoms> atoms = InternAtoms(c.get());
    if (screens.rem == 0 || !atoms)
        return kExitNoDisplay;

    const xcb_window_t window = CreateOwnerWindow(c.get(), *screens.data, *atoms);
    Keeper keeper(c.get(), window, *atoms, std::move(*text));
    switch (keeper.TakeOver(*expectedOwner)) {
    case Keeper::Taken::kYes:
        break;
    case Keeper::Taken::kChangedHands:
        return kExitChangedHands;
    case Keeper::Taken::kNoDisplay:
        return kExitNoDisplay;
    }

    static constexpr std::string_view kOwned = "owned\n";
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, kOwned.data(), kOwned.size());
    keeper::ToDevNull(STDOUT_FILENO);
    return keeper.Serve();
}
