/*
 * Reads text and a colour from another program's clipboard or drag over a display connection of
 * its own, without blocking the window's thread for the clipboard. The reader from
 * PrepareClipboardReading answers at once from Qt when the program owns the clipboard; otherwise a
 * Job runs XRead or WaylandRead on a thread and queues the result back to its own thread, where
 * the callback runs. The reader from PrepareDropReading runs XRead in the caller's thread, with
 * the time DropTime noted from the last drop. Waits for the owner's answers go through AwaitFd and
 * share one Limit, so the deadline covers the whole read, not each step.
 */
#include "platform/ClipboardRead.h"

#include "platform/DesktopSession.h"

#include "keeper/shared/Handles.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros would clash with Qt's names.
#include <X11/Xlib.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using keeper::Fd;
using keeper::Reply;

// How often a waiting read looks whether the program is ending.
constexpr int kSliceMs = 50;

// What a read came to, off the window's thread.
struct Fetched {
    // A value of zero means no failure. With types empty as well, it means there was nothing to
    // read, which is not an error.
    std::errc failure {};
    std::vector<std::pair<std::string, std::string>> types;  // name, bytes
};

// The end of a read, and whether the program is ending meanwhile.
class Limit {
public:
    // Keeps a reference to the flag, not a copy, so the flag must outlive the Limit and a change
    // made by another thread is seen at the next look.
    Limit(Clock::time_point deadline, const std::atomic<bool>& stop) : deadline_(deadline), stop_(stop) {}

    // How long the next poll may wait; 0 once the read is over.
    int NextWaitMs() const
    {
        if (stop_)
            return 0;
        // Rounds up, so that 0.3 ms left gives a wait of 1 ms instead of a busy loop of zero
        // waits. With 2000 ms left the result is 50, and a deadline already passed gives 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return static_cast<int>(std::clamp<decltype(left)>(left, 0, kSliceMs));
    }
    bool Over() const { return stop_ || Clock::now() >= deadline_; }

private:
    Clock::time_point deadline_;
    const std::atomic<bool>& stop_;
};

// Waits until `fd` has `events` or the limit passes; false then.
bool AwaitFd(int fd, short events, const Limit& limit)
{
    // Once the limit has passed the descriptor is not looked at any more, even if it is ready. A
    // poll that returns 0 has only used up its slice, and the loop goes on.
    while (!limit.Over()) {
        pollfd polled {fd, events, 0};
        const int ready = poll(&polled, 1, limit.NextWaitMs());
        // A hang-up or error on the descriptor also counts as ready. The caller's next read then
        // finds out which it was.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

// --- X11 -------------------------------------------------------------------

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// One conversion of an X selection over a connection of its own, so the events it drops while
// waiting are never Qt's. Used for a single Run: the atoms and the window are set there and go
// with the connection.
class XRead {
public:
    // `selection` at server time `time`: CLIPBOARD now, or XdndSelection at
    // the drop's time, as the source tells its drops apart by it.
    XRead(const std::string& display, const Limit& limit, std::size_t maxBytes, const char* selection = "CLIPBOARD",
          xcb_timestamp_t time = XCB_CURRENT_TIME)
        : c_(xcb_connect(display.c_str(), nullptr)),
          limit_(limit),
          maxBytes_(maxBytes),
          selectionName_(selection),
          time_(time)
    {}

    Fetched Run()
    {
        xcb_connection_t* c = c_.get();
        // xcb_connect never returns null; a failed connection shows only here, and counts as
        // nothing to read.
        if (xcb_connection_has_error(c))
            return {};
        clipboard_ = Atom(selectionName_);
        property_ = Atom("POVCOLOR_CLIPBOARD_READ");
        incr_ = Atom("INCR");
        const xcb_atom_t targets = Atom("TARGETS");
        // Without an owner nobody would answer, so this avoids asking an empty selection.
        const Reply<xcb_get_selection_owner_reply_t> owner {
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard_), nullptr)};
        if (!owner || owner->owner == XCB_NONE)
            return {};
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // The owner writes its answer into a property of this window and sends its notice to it.
        // It is never mapped, so nothing shows on the screen.
        window_ = xcb_generate_id(c);
        // Property changes tell when the next piece of a text in pieces is there.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

        Fetched fetched;
        // An owner that names no targets may still convert text.
        std::vector<xcb_atom_t> offered;
        // 4096 bytes hold 1024 targets. A longer list comes back as message_size with refused
        // still true, so it is treated like an owner that names no targets: the names below are
        // simply tried. Only a timeout ends the read here, as an owner that is silent now would
        // use up the limit anyway.
        const Got list = Convert(targets, 4096);
        if (list.failure == std::errc::timed_out)
            return {list.failure, {}};
        // Atoms are 4 bytes each, so 12 bytes give 3 targets; an incomplete one at the end is cut
        // off by the division. Copying with memcpy avoids reading the string's bytes through a
        // pointer of another type.
        offered.resize(list.bytes.size() / sizeof(xcb_atom_t));
        if (!offered.empty())
            std::memcpy(offered.data(), list.bytes.data(), offered.size() * sizeof(xcb_atom_t));
        const auto lists = [&](xcb_atom_t atom) {
            return list.refused || std::find(offered.begin(), offered.end(), atom) != offered.end();
        };
        // A drag source may name no targets and answer only its MIME names.
        for (const char* name : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"}) {
            // STRING is predefined in the X protocol and needs no round trip to the server.
            const xcb_atom_t target = name == std::string_view("STRING") ? xcb_atom_t {XCB_ATOM_STRING} : Atom(name);
            if (!lists(target))
                continue;
            // Only a refusal moves on to the next name. A timeout or a text over the limit ends
            // the read, since asking for the same text under another name would hardly fare
            // better.
            const Got text = Convert(target, maxBytes_);
            if (text.failure != std::errc {})
                return {text.failure, {}};
            if (!text.refused) {
                fetched.types.emplace_back(name, text.bytes);
                break;
            }
        }
        const xcb_atom_t colour = Atom("application/x-color");
        if (lists(colour)) {
            // The text, when there is one, is what counts: an owner that
            // gives it but not its colour is no reason to give up.
            const Got got = Convert(colour, static_cast<std::size_t>(kMaxColourBytes));
            // A timeout counts only while there is no text. Any other failure, such as a colour
            // over kMaxColourBytes, just leaves the colour out.
            if (got.failure == std::errc::timed_out && fetched.types.empty())
                return {got.failure, {}};
            if (got.failure == std::errc {} && !got.refused)
                fetched.types.emplace_back("application/x-color", got.bytes);
        }
        return fetched;
    }

private:
    struct Got {
        std::errc failure {};
        // True by default, so both an empty Got and one made by Failed say that there are no bytes
        // to use. Check failure first: a refusal is a Got with refused set and no failure.
        bool refused = true;
        std::string bytes;
    };
    static Got Failed(std::errc failure)
    {
        Got got;
        got.failure = failure;
        return got;
    }

    // Creates the atom if the server does not know it yet, and waits for the reply. XCB_NONE
    // stands for a failed request.
    xcb_atom_t Atom(const char* name)
    {
        xcb_connection_t* c = c_.get();
        const Reply<xcb_intern_atom_reply_t> atom {xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
        return atom ? atom->atom : XCB_NONE;
    }

    // The next event `wanted` takes, dropping others, until the limit.
    template <class Wanted> Reply<xcb_generic_event_t> Await(Wanted wanted)
    {
        xcb_connection_t* c = c_.get();
        // xcb only buffers requests. Without the flush the owner might never be asked, and the
        // wait would run to the limit.
        xcb_flush(c);
        for (;;) {
            // The queue is emptied before waiting on the socket. Events may have been read into it
            // along with an earlier reply, and the socket would not turn readable for those again.
            while (Reply<xcb_generic_event_t> event {xcb_poll_for_event(c)}) {
                if (wanted(*event))
                    return event;
            }
            if (xcb_connection_has_error(c) || !AwaitFd(xcb_get_file_descriptor(c), POLLIN, limit_))
                return nullptr;
        }
    }

    // The property as it stands, deleted once read whole; at most `limit`
    // bytes are fetched, more shows in bytes_after.
    Reply<xcb_get_property_reply_t> Take(std::size_t limit)
    {
        xcb_connection_t* c = c_.get();
        // The length is counted in units of 4 bytes, and one more is asked than fits. A limit of
        // 10 gives 3 units, or 12 bytes. The server deletes the property only when nothing is left
        // after the part returned, so one that is too long stays.
        const auto words = static_cast<std::uint32_t>(limit / 4 + 1);
        return Reply<xcb_get_property_reply_t> {xcb_get_property_reply(
            c, xcb_get_property(c, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr)};
    }

    // Asks the owner to convert the clipboard to `target` and takes the
    // answer, in pieces if it comes so, up to `limit` bytes.
    Got Convert(xcb_atom_t target, std::size_t limit)
    {
        xcb_connection_t* c = c_.get();
        // The answer comes as an event, not as a reply to this request. The time must be the
        // drop's for a drag, see the constructor.
        xcb_convert_selection(c, window_, clipboard_, target, property_, time_);
        // The mask strips the top bit, which the server sets on events another client sent, as a
        // selection's owner does with this one.
        const Reply<xcb_generic_event_t> answer = Await([&](const xcb_generic_event_t& e) {
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
            // Not the target: Qt's drag sources refuse with none, and may
            // answer with another. One conversion is asked at a time.
            return (e.response_type & 0x7F) == XCB_SELECTION_NOTIFY && notify.requestor == window_ &&
                   notify.selection == clipboard_;
        });
        if (!answer)
            return Failed(std::errc::timed_out);
        // No property in the notice is how an owner refuses a target.
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get())->property == XCB_NONE)
            return {};
        const Reply<xcb_get_property_reply_t> first = Take(limit);
        if (!first || first->type == XCB_NONE)
            return {};
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(first.get()));
        if (first->type != incr_) {
            // Both parts count, because Take may have stopped early. With a limit of 10 and a
            // property of 14 bytes, 12 are fetched and 2 remain, and 14 is over the limit.
            if (length + first->bytes_after > limit)
                return Failed(std::errc::message_size);
            return {{}, false, std::string(static_cast<const char*>(xcb_get_property_value(first.get())), length)};
        }
        // The announcement is a lower bound of the size; deleting it (Take
        // did) asks for the first piece.
        if (length >= 4) {
            // Gives up before the first piece when the owner itself announces more than the limit.
            // Since the figure is only a lower bound, the pieces are still counted below.
            std::uint32_t atLeast = 0;
            std::memcpy(&atLeast, xcb_get_property_value(first.get()), sizeof atLeast);
            if (atLeast > limit)
                return Failed(std::errc::message_size);
        }
        xcb_flush(c);
        Got whole {{}, false, {}};
        for (;;) {
            // Only new values count, as each deletion by Take raises a notice for the same
            // property too. The notice for the announcement itself came before the owner's answer,
            // so the earlier Await has already dropped it and it is not taken for a piece.
            const Reply<xcb_generic_event_t> piece = Await([&](const xcb_generic_event_t& e) {
                const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                return (e.response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify.window == window_ &&
                       notify.atom == property_ && notify.state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!piece)
                return Failed(std::errc::timed_out);
            // The difference cannot go below zero, because the check below keeps the collected
            // bytes within the limit.
            const Reply<xcb_get_property_reply_t> got = Take(limit - whole.bytes.size());
            if (!got)
                return Failed(std::errc::timed_out);
            const auto size = static_cast<std::size_t>(xcb_get_property_value_length(got.get()));
            // With a limit of 100, 60 bytes collected and a piece of 50, Take(40) fetches 44 bytes
            // and reports 6 left: 110 in all, so the read fails rather than returning a cut text.
            if (whole.bytes.size() + size + got->bytes_after > limit)
                return Failed(std::errc::message_size);
            // An empty piece ends the text.
            if (size == 0)
                return whole;
            whole.bytes.append(static_cast<const char*>(xcb_get_property_value(got.get())), size);
            xcb_flush(c);
        }
    }

    // Owns the connection. Closing it also makes the server destroy the window and its property,
    // so there is no other cleanup.
    std::unique_ptr<xcb_connection_t, Disconnect> c_;
    const Limit& limit_;
    std::size_t maxBytes_;
    // Kept as a pointer, so the name must outlive the read; string literals do.
    const char* selectionName_;
    xcb_timestamp_t time_;
    xcb_window_t window_ = XCB_NONE;
    // The atom of whichever selection is read, so for a drop it is XdndSelection's and not the
    // clipboard's.
    xcb_atom_t clipboard_ = XCB_NONE;
    xcb_atom_t property_ = XCB_NONE;
    xcb_atom_t incr_ = XCB_NONE;
};

// --- Wayland ---------------------------------------------------------------

struct DisplayDeleter {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

// "text/plain;charset=utf-8" in any case, with or without a space before the
// parameter or quotes around its value.
bool IsUtf8Text(std::string_view type)
{
    // Also drops spaces and double quotes, so Text/Plain; charset="UTF-8" becomes
    // text/plain;charset=utf-8. Only A to Z are lowered, independent of the locale.
    const auto lower = [](std::string_view s) {
        std::string out;
        for (const char ch : s)
            if (ch != ' ' && ch != '"')
                out.push_back(static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch));
        return out;
    };
    return lower(type) == "text/plain;charset=utf-8";
}

// One read of the selection through the data-control protocol, on a connection of its own. Run
// first collects the globals, then the offers with their types, and only then asks for data. The
// listeners get this object or an Offer as their data, so it can be neither copied nor moved.
class WaylandRead {
public:
    WaylandRead(const Limit& limit, std::size_t maxBytes)
        : display_(wl_display_connect(nullptr)), limit_(limit), maxBytes_(maxBytes)
    {}

    ~WaylandRead()
    {
        // The proxies must go while the connection still exists. display_ is a member and is
        // closed only after this body has run.
        for (Offer* offer : offers_) {
            zwlr_data_control_offer_v1_destroy(offer->proxy);
            delete offer;
        }
        if (device_)
            zwlr_data_control_device_v1_destroy(device_);
        if (manager_)
            zwlr_data_control_manager_v1_destroy(manager_);
        if (seat_)
            wl_seat_destroy(seat_);
        if (registry_)
            wl_registry_destroy(registry_);
    }

    WaylandRead(const WaylandRead&) = delete;
    WaylandRead& operator=(const WaylandRead&) = delete;

    Fetched Run()
    {
        if (!display_)
            return {};
        registry_ = wl_display_get_registry(display_.get());
        wl_registry_add_listener(registry_, &kRegistryListener, this);
        // The compositor announces its globals before it answers the sync, so after this round
        // trip a manager or seat still missing is one it does not have.
        if (!RoundTrip())
            return {std::errc::timed_out, {}};
        // This failure is the one Job::Deliver remembers, so that later reads are not started at
        // all.
        if (!manager_ || !seat_)
            return {std::errc::function_not_supported, {}};
        device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
        zwlr_data_control_device_v1_add_listener(device_, &kDeviceListener, this);
        // The device names the current selection at once.
        if (!RoundTrip())
            return {std::errc::timed_out, {}};
        // Set by OnSelection during the round trip; still null when the clipboard is empty.
        if (!selection_)
            return {};
        Fetched fetched;
        // A reference into the offer is enough: Receive flushes but dispatches no events, so
        // neither the list nor the selection changes during the reads below.
        const std::vector<std::string>& types = selection_->types;
        std::optional<std::string> text;
        // Keeps the owner's own spelling, because the request must name a type as it was offered.
        // The result carries that spelling too. If several match, the last one is used.
        for (const std::string& type : types)
            if (IsUtf8Text(type))
                text = type;
        // The plainer names count only without a UTF-8 type, and the first one found in this order
        // wins.
        for (const char* name : {"text/plain", "UTF8_STRING", "STRING", "TEXT"})
            if (!text && std::find(types.begin(), types.end(), name) != types.end())
                text = name;
        if (text) {
            std::string bytes;
            const std::errc failure = Receive(*text, maxBytes_, bytes);
            if (failure != std::errc {})
                return {failure, {}};
            fetched.types.emplace_back(*text, std::move(bytes));
        }
        if (std::find(types.begin(), types.end(), "application/x-color") != types.end()) {
            std::string bytes;
            const std::errc failure = Receive("application/x-color", static_cast<std::size_t>(kMaxColourBytes), bytes);
            // As on X11, a colour that fails does not spoil a text already read, and a timeout is
            // reported only when there is no text.
            if (failure == std::errc::timed_out && fetched.types.empty())
                return {failure, {}};
            if (failure == std::errc {})
                fetched.types.emplace_back("application/x-color", std::move(bytes));
        }
        return fetched;
    }

private:
    struct Offer {
        zwlr_data_control_offer_v1* proxy = nullptr;
        std::vector<std::string> types;
    };

    // Sends what is queued and dispatches what comes until `done` or the limit.
    template <class Done> bool DispatchUntil(Done done)
    {
        wl_display* d = display_.get();
        while (!done()) {
            // The read can be announced only while the queue is empty, so waiting events are
            // dispatched first. This keeps the poll below from sleeping on an event that has
            // already arrived.
            while (wl_display_prepare_read(d) != 0) {
                if (wl_display_dispatch_pending(d) < 0)
                    return false;
            }
            // The dispatching above may just have brought what was awaited. An announced read must
            // be either carried out or cancelled on each way out.
            if (done()) {
                wl_display_cancel_read(d);
                return true;
            }
            // EAGAIN means that the socket's buffer is full. The rest stays queued and is sent in
            // a later round.
            if (wl_display_flush(d) < 0 && errno != EAGAIN) {
                wl_display_cancel_read(d);
                return false;
            }
            if (!AwaitFd(wl_display_get_fd(d), POLLIN, limit_)) {
                wl_display_cancel_read(d);
                return false;
            }
            // wl_display_read_events ends the announced read even when it fails, so nothing is
            // cancelled here.
            if (wl_display_read_events(d) < 0 || wl_display_dispatch_pending(d) < 0)
                return false;
        }
        return true;
    }

    // A round trip that gives up at the limit.
    bool RoundTrip()
    {
        bool synced = false;
        wl_callback* callback = wl_display_sync(display_.get());
        wl_callback_add_listener(callback, &kSyncListener, &synced);
        const bool ok = DispatchUntil([&] { return synced; });
        // The listener writes to a local variable, so the callback must be gone before this
        // returns, also after a timeout.
        wl_callback_destroy(callback);
        return ok;
    }

    // Asks the owner to write `type` into a pipe and reads it to its end, up
    // to `limit` bytes.
    std::errc Receive(const std::string& type, std::size_t limit, std::string& bytes)
    {
        int ends[2];
        // Non-blocking, so that an owner that writes slowly or not at all leads to AwaitFd, which
        // keeps the limit, and not into a read that hangs.
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return std::errc::io_error;
        Fd readEnd(ends[0]);
        {
            // libwayland sends a duplicate; the owner's end must be ours no more.
            const Fd writeEnd(ends[1]);
            zwlr_data_control_offer_v1_receive(selection_->proxy, type.c_str(), writeEnd.get());
        }
        // The request may still be queued, and the loop below watches only the pipe, so without
        // this flush the owner might never hear of it.
        if (wl_display_flush(display_.get()) < 0 && errno != EAGAIN)
            return std::errc::io_error;
        char buffer[16384];
        for (;;) {
            const ssize_t n = read(readEnd.get(), buffer, sizeof buffer);
            // The end of the pipe is the only sign that the text is complete. An owner that closes
            // it without writing gives an empty text, not a failure.
            if (n == 0)
                return {};
            if (n > 0) {
                // Exactly the limit is still accepted. With a limit of 20000, a first read of
                // 16384 fits and another 4000 would make 20384, so the read fails.
                if (bytes.size() + static_cast<std::size_t>(n) > limit)
                    return std::errc::message_size;
                bytes.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                return std::errc::io_error;
            if (!AwaitFd(readEnd.get(), POLLIN, limit_))
                return std::errc::timed_out;
        }
    }

    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t /*version*/)
    {
        auto* self = static_cast<WaylandRead*>(data);
        const std::string_view found(interface);
        // Takes the first seat and the first manager announced. Binding a second one would
        // overwrite the pointer and leave its proxy undestroyed.
        if (found == wl_seat_interface.name && !self->seat_) {
            self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (found == zwlr_data_control_manager_v1_interface.name && !self->manager_) {
            self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
        }
    }
    // Nothing to do in so short a read, but the slot must be filled, as libwayland calls the
    // handler through it. The same goes for OnFinished.
    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

    static void OnDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy)
    {
        auto* self = static_cast<WaylandRead*>(data);
        // The offer's types follow as events of the new proxy, so its listener must be set here,
        // before the next event is dispatched.
        auto* offer = new Offer {proxy, {}};
        self->offers_.push_back(offer);
        zwlr_data_control_offer_v1_add_listener(proxy, &kOfferListener, offer);
    }

    static void OnSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy)
    {
        auto* self = static_cast<WaylandRead*>(data);
        // A null proxy announces an empty clipboard. It matches no offer, so selection_ stays
        // null; a later selection replaces an earlier one.
        self->selection_ = nullptr;
        for (Offer* offer : self->offers_)
            if (offer->proxy == proxy)
                self->selection_ = offer;
    }

    static void OnFinished(void*, zwlr_data_control_device_v1*) {}

    static void OnOfferType(void* data, zwlr_data_control_offer_v1*, const char* type)
    {
        auto* offer = static_cast<Offer*>(data);
        // A flood of types is no real owner's.
        if (offer->types.size() < 256)
            offer->types.emplace_back(type);
    }

    static void OnSynced(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }

    // libwayland keeps the address of a listener and not a copy, so these must outlive the
    // proxies, which static storage ensures.
    static constexpr wl_registry_listener kRegistryListener {OnGlobal, OnGlobalRemove};
    static constexpr zwlr_data_control_device_v1_listener kDeviceListener {OnDataOffer, OnSelection, OnFinished};
    static constexpr zwlr_data_control_offer_v1_listener kOfferListener {OnOfferType};
    static constexpr wl_callback_listener kSyncListener {OnSynced};

    std::unique_ptr<wl_display, DisplayDeleter> display_;
    const Limit& limit_;
    std::size_t maxBytes_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    zwlr_data_control_device_v1* device_ = nullptr;
    // Owns the offers. They are allocated one by one because each is its proxy's listener data,
    // and its address must hold when the vector grows.
    std::vector<Offer*> offers_;
    // Points to one of offers_ and does not own it.
    Offer* selection_ = nullptr;
};

// --- The read on its thread --------------------------------------------------

// One read: its thread, and the answer handed to the receiver. A child of the
// application, so that the program's end gives up a read still going and
// joins its thread.
class Job : public QObject {
public:
    Job(QObject* receiver, ClipboardReadDone done) : QObject(qApp), receiver_(receiver), done_(std::move(done)) {}

    ~Job() override
    {
        // The flag must be set before joining, or the join could last until the read's deadline. A
        // wait in AwaitFd sees it within about kSliceMs. After Deliver the thread is already
        // joined and only the flag is set.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    template <class Work> void Start(Work work)
    {
        thread_ = std::thread([this, work = std::move(work)] {
            // The deadline counts from the moment the thread runs. The flag is a member, and the
            // destructor joins before members go, so the reference holds for the whole read.
            const Limit limit(Clock::now() + std::chrono::milliseconds(kClipboardReadDeadlineMs), stop_);
            Fetched fetched = work(limit);
            // Queued, so that Deliver runs in the thread the Job lives in. If the Job is destroyed
            // first, Qt drops the queued call.
            QMetaObject::invokeMethod(
                this, [this, fetched = std::move(fetched)] { Deliver(fetched); }, Qt::QueuedConnection);
        });
    }

private:
    void Deliver(const Fetched& fetched)
    {
        // Posting this call was the last thing the thread did, so the join hardly waits.
        thread_.join();
        // Noted before the receiver is looked at, so the finding is kept even if the receiver is
        // gone.
        if (fetched.failure == std::errc::function_not_supported)
            noDataControl() = true;
        // Null once the receiver has been destroyed; the callback is then not called, as it may
        // refer to it.
        if (receiver_) {
            if (fetched.failure != std::errc {}) {
                done_(nullptr, fetched.failure);
            } else {
                // Lives only for the callback, which must copy what it wants to keep.
                QMimeData data;
                for (const auto& [type, bytes] : fetched.types)
                    data.setData(QString::fromStdString(type),
                                 QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
                done_(&data, {});
            }
        }
        deleteLater();
    }

public:
    // Whether a read found the compositor without data-control; asked once.
    static bool& noDataControl()
    {
        static bool none = false;
        return none;
    }

private:
    QPointer<QObject> receiver_;
    ClipboardReadDone done_;
    // Atomic, because the destructor sets it while the read's thread looks at it.
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// The program's own copy is Qt's to give, at once; asking it through the
// display would only make the window's thread answer itself.
bool OwnCopy(QObject* receiver, const ClipboardReadDone& done)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard())
        return false;
    // A receiver already gone still counts as handled, so no thread is started for it. The
    // callback runs before the reader returns, unlike after a read on a thread.
    if (receiver)
        done(clipboard->mimeData(QClipboard::Clipboard), {});
    return true;
}

// The time of the last XDND drop on one of the program's windows, which a
// conversion of XdndSelection must name. Qt keeps it to itself.
class DropTime : public QObject, public QAbstractNativeEventFilter {
public:
    explicit DropTime(xcb_connection_t* connection) : QObject(qApp), connection_(connection)
    {
        qApp->installNativeEventFilter(this);
    }
    // The filter's own destructor takes it off the application, if still there.
    ~DropTime() override = default;
    DropTime(const DropTime&) = delete;
    DropTime& operator=(const DropTime&) = delete;

    std::optional<xcb_timestamp_t> last() const { return last_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override
    {
        // Every path returns false, so Qt still handles the event; the filter only looks on.
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // XDND messages are sent by other clients and carry the top bit: 161 becomes 33, the
        // number of a client message.
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        // Asked on the first client message, not at start-up.
        if (drop_ == XCB_NONE) {
            // The 8 is the length of the name. If the request fails, drop_ stays XCB_NONE and the
            // next client message asks again.
            const Reply<xcb_intern_atom_reply_t> atom {
                xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, 8, "XdndDrop"), nullptr)};
            drop_ = atom ? atom->atom : XCB_NONE;
        }
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // In the XDND protocol the third value of this message is the drop's time. The five 32-bit
        // values are meaningful only with format 32.
        if (client->type == drop_ && client->format == 32)
            last_ = client->data.data32[2];
        return false;
    }

private:
    xcb_connection_t* connection_;
    xcb_atom_t drop_ = XCB_NONE;
    std::optional<xcb_timestamp_t> last_;
};

}  // namespace

// Must be called before the drop to be read, as the filter has to see its message pass. Each call
// installs a filter of its own.
DropReader PrepareDropReading()
{
    if (!qGuiApp)
        return {};
    const DisplaySystem system = CurrentDisplaySystem();
    if (system != DisplaySystem::kX11 && system != DisplaySystem::kXWayland)
        return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display() || !x11->connection())
        return {};
    std::string display = XDisplayString(x11->display());
    // The filter belongs to the application object. A reader kept longer finds the pointer null
    // and reports the read as unsupported instead of using a dead object.
    QPointer<DropTime> time = new DropTime(x11->connection());
    return [display, time](QMimeData* into, qsizetype maxBytes) {
        if (!time || !time->last())
            return std::errc::function_not_supported;
        // Nothing sets this flag: the read runs in the caller's thread, so only the deadline can
        // end it early.
        const std::atomic<bool> stop = false;
        const Limit limit(Clock::now() + std::chrono::milliseconds(kClipboardReadDeadlineMs), stop);
        const Fetched fetched =
            XRead(display, limit, static_cast<std::size_t>(maxBytes), "XdndSelection", *time->last()).Run();
        // On failure nothing is put into the caller's data. A success without types leaves it
        // unchanged too.
        if (fetched.failure != std::errc {})
            return fetched.failure;
        for (const auto& [type, bytes] : fetched.types)
            into->setData(QString::fromStdString(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return std::errc {};
    };
}

// The kind of display is decided once, here, and the returned reader keeps to it. Under XWayland
// the X11 way is used.
ClipboardReader PrepareClipboardReading()
{
    if (!qGuiApp)
        return {};
    const DisplaySystem system = CurrentDisplaySystem();
    if (system == DisplaySystem::kX11 || system == DisplaySystem::kXWayland) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->display())
            return {};
        // The name Xlib opened, which is -display's when given, not $DISPLAY.
        std::string display = XDisplayString(x11->display());
        // Captures the name by value, so a later read does not depend on Qt's display pointer.
        return [display](QObject* receiver, qsizetype maxBytes, ClipboardReadDone done) {
            if (OwnCopy(receiver, done))
                return;
            // Not freed here: the job deletes itself after delivering, or goes with the
            // application as its child.
            auto* job = new Job(receiver, std::move(done));
            job->Start([display, maxBytes](const Limit& limit) {
                return XRead(display, limit, static_cast<std::size_t>(maxBytes)).Run();
            });
        };
    }
    if (system == DisplaySystem::kWayland) {
        return [](QObject* receiver, qsizetype maxBytes, ClipboardReadDone done) {
            // Answers without starting a thread once an earlier read has found the protocol
            // lacking.
            if (Job::noDataControl()) {
                done(nullptr, std::errc::function_not_supported);
                return;
            }
            if (OwnCopy(receiver, done))
                return;
            auto* job = new Job(receiver, std::move(done));
            job->Start([maxBytes](const Limit& limit) {
                return WaylandRead(limit, static_cast<std::size_t>(maxBytes)).Run();
            });
        };
    }
    // On other display systems the reader is empty, and the caller must check for that before
    // using it.
    return {};
}

}  // namespace platform
