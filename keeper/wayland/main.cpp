// povcolor-wayland-keeper: keeps the picker's copied text on a Wayland seat's
// selection after the picker has exited, where the compositor offers wlroots'
// data-control protocol (sway, Hyprland, river, KWin).
//
// Usage: povcolor-wayland-keeper OWNER-TYPE
//   standard input   the text, UTF-8, read to its end; at most keeper::kMaxTextBytes,
//                    never empty
//   OWNER-TYPE       the private type the picker offers with its copy
//                    (keeper/shared/OwnerType.h). The keeper takes the selection of
//                    the first seat only while the current offer lists this
//                    type (among any number of others), so it never replaces
//                    a newer copy.
//   standard output  the line "owned" once the keeper holds the selection.
// It serves text/plain;charset=utf-8, text/plain, UTF8_STRING and TEXT as
// UTF-8, and STRING as ISO 8859-1 when every character lies in Latin-1 (TEXT
// then too, as the X11 keeper does). It exits when another client sets the
// selection (status 0) or the compositor connection breaks (2). Status 1: bad
// arguments or text; 3: the selection was no longer the picker's; 4: the
// compositor has no data-control. After the arguments are checked its
// standard streams lead to /dev/null, save stdout until its one line.
//
// The compositor drops a client whose events it cannot pass on (sway 1.7
// holds a few hundred to a few thousand requests for a client that does not
// read), so each round the keeper first reads and dispatches every event that
// has arrived (kMaxReadsPerRound reads at most), then writes one piece of at
// most kPieceBytes to the oldest requestor that takes it: requestors that
// never read, or a flood of them, cost it their place and nothing more. It
// serves kMaxTransfers requestors at once, the oldest giving way; one that
// went away (an error or hang-up on its descriptor) is let go at once. A
// keeper that is stopped (SIGSTOP, a debugger) while more requests arrive
// than the compositor holds for it is dropped all the same.

#include "keeper/shared/Handles.h"
#include "keeper/shared/OwnerType.h"
#include "keeper/shared/Starter.h"
#include "keeper/shared/Text.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kExitLost = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitNoCompositor = 2;
constexpr int kExitChangedHands = 3;
constexpr int kExitNoDataControl = 4;

// Requestors served at the same time. One that never reads keeps its place
// until this many newer ones push it out, so it cannot lock the others out.
constexpr std::size_t kMaxTransfers = 32;
// Bytes written between two looks at the compositor.
constexpr std::size_t kPieceBytes = 4096;
// Reads of the compositor's socket per round (each takes in at most 4 KiB,
// up to 28 requests), so that a flood still leaves the requestors a turn.
constexpr int kMaxReadsPerRound = 64;

using keeper::Fd;

struct DisplayDeleter {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
using Display = std::unique_ptr<wl_display, DisplayDeleter>;

// Another client's offer: only whether it lists the owner type matters, so
// an offer may list any number of types before it.
struct Offer {
    zwlr_data_control_offer_v1* proxy = nullptr;
    std::string_view ownerType;
    bool listsOwnerType = false;
};

class Keeper {
public:
    Keeper(wl_display* display, std::string ownerType, std::string utf8)
        : display_(display), ownerType_(std::move(ownerType)), utf8_(std::move(utf8)), latin1_(keeper::ToLatin1(utf8_))
    {}

    // libwayland frees no proxy on disconnecting.
    ~Keeper()
    {
        for (Offer* offer : offers_)
            Forget(offer);
        if (source_)
            zwlr_data_control_source_v1_destroy(source_);
        if (device_)
            zwlr_data_control_device_v1_destroy(device_);
        if (manager_)
            zwlr_data_control_manager_v1_destroy(manager_);
        if (seat_)
            wl_seat_destroy(seat_);
    }

    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;

    // Binds the first seat and the data-control manager; 0 or an exit status.
    int Bind()
    {
        wl_registry* registry = wl_display_get_registry(display_);
        wl_registry_add_listener(registry, &kRegistryListener, this);
        const bool answered = wl_display_roundtrip(display_) >= 0;
        wl_registry_destroy(registry);
        if (!answered)
            return kExitNoCompositor;
        if (!manager_ || !seat_)
            return kExitNoDataControl;
        device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
        zwlr_data_control_device_v1_add_listener(device_, &kDeviceListener, this);
        // The device announces the current selection at once.
        return wl_display_roundtrip(display_) >= 0 ? 0 : kExitNoCompositor;
    }

    // Sets the selection if it is still the picker's; 0 or an exit status.
    // The protocol has no compare-and-set: a copy made in the moment between
    // the compositor's last word and our request would be replaced. Reading
    // whatever has already arrived just before keeps that moment short.
    int TakeOver()
    {
        if (ReadArrived() != 0)
            return kExitNoCompositor;
        if (!SelectionIsThePickers())
            return kExitChangedHands;
        source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
        zwlr_data_control_source_v1_add_listener(source_, &kSourceListener, this);
        for (const std::string_view type : {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT"})
            zwlr_data_control_source_v1_offer(source_, std::string(type).c_str());
        if (latin1_)
            zwlr_data_control_source_v1_offer(source_, "STRING");
        zwlr_data_control_device_v1_set_selection(device_, source_);
        if (wl_display_roundtrip(display_) < 0)
            return kExitNoCompositor;
        return cancelled_ ? kExitChangedHands : 0;
    }

    // Answers requests until another client sets the selection or the
    // connection breaks.
    int Serve()
    {
        const int displayFd = wl_display_get_fd(display_);
        std::vector<pollfd> polled;
        for (;;) {
            if (ReadArrived() != 0)
                return kExitNoCompositor;
            if (cancelled_ || finished_)
                return kExitLost;
            // A full socket waits for the compositor to read: POLLOUT then.
            const bool backlog = wl_display_flush(display_) < 0;
            if (backlog && errno != EAGAIN)
                return kExitNoCompositor;
            polled.assign(1, pollfd {displayFd, static_cast<short>(backlog ? POLLIN | POLLOUT : POLLIN), 0});
            for (const Transfer& transfer : transfers_)
                polled.push_back(pollfd {transfer.fd.get(), POLLOUT, 0});
            if (poll(polled.data(), polled.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                return kExitNoCompositor;
            }
            // A requestor that went away shows as an error whether or not
            // its pipe has room; left polled, it would wake every poll.
            bool written = false;
            for (std::size_t i = 1; i < polled.size(); ++i) {
                Transfer& transfer = transfers_[i - 1];
                if ((polled[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                    transfer.fd.Reset();
                } else if ((polled[i].revents & POLLOUT) != 0 && !written) {
                    written = true;
                    if (!WritePiece(transfer))
                        transfer.fd.Reset();
                }
            }
            std::erase_if(transfers_, [](const Transfer& transfer) { return transfer.fd.get() < 0; });
        }
    }

private:
    struct Transfer {
        Fd fd;
        std::string_view bytes;
        bool nonBlocking = false;
    };

    // Dispatches what the compositor has already sent, without waiting;
    // 0, or -1 once the connection is broken.
    int ReadArrived()
    {
        // libwayland reads without waiting: a read that brought no whole
        // event ends the loop.
        for (int reads = 0; reads < kMaxReadsPerRound; ++reads) {
            while (wl_display_prepare_read(display_) != 0) {
                if (wl_display_dispatch_pending(display_) < 0)
                    return -1;
            }
            if (wl_display_read_events(display_) < 0)
                return -1;
            const int dispatched = wl_display_dispatch_pending(display_);
            if (dispatched < 0)
                return -1;
            if (dispatched == 0)
                break;
        }
        return 0;
    }

    bool SelectionIsThePickers() const { return selection_ && selection_->listsOwnerType; }

    void Forget(Offer* offer)
    {
        zwlr_data_control_offer_v1_destroy(offer->proxy);
        delete offer;
    }

    // The bytes for `type`, or nothing for a type the keeper did not offer.
    std::optional<std::string_view> Bytes(std::string_view type) const
    {
        if (type == "STRING" || (type == "TEXT" && latin1_)) {
            if (!latin1_)
                return std::nullopt;
            return std::string_view(*latin1_);
        }
        if (type == "text/plain;charset=utf-8" || type == "text/plain" || type == "UTF8_STRING" || type == "TEXT")
            return std::string_view(utf8_);
        return std::nullopt;
    }

    // Only queues the request: writing here would leave the compositor's
    // next events unread for as long as the pipe takes.
    void Queue(const char* type, int rawFd)
    {
        Fd fd(rawFd);
        const std::optional<std::string_view> bytes = Bytes(type);
        if (!bytes)
            return;
        if (transfers_.size() == kMaxTransfers)
            transfers_.pop_front();
        transfers_.push_back(Transfer {std::move(fd), *bytes, false});
    }

    // Writes one piece of what is left; false once the transfer is over,
    // done or failed (a requestor that went away is its own affair).
    static bool WritePiece(Transfer& transfer)
    {
        // Set on the first write only: most requests of a flood give way
        // before they get one.
        if (!transfer.nonBlocking) {
            const int flags = fcntl(transfer.fd.get(), F_GETFL);
            if (flags < 0 || fcntl(transfer.fd.get(), F_SETFL, flags | O_NONBLOCK) != 0)
                return false;
            transfer.nonBlocking = true;
        }
        const std::size_t size = std::min(transfer.bytes.size(), kPieceBytes);
        ssize_t n = 0;
        do {
            n = write(transfer.fd.get(), transfer.bytes.data(), size);
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        transfer.bytes.remove_prefix(static_cast<std::size_t>(n));
        return !transfer.bytes.empty();
    }

    // --- Listeners -------------------------------------------------------

    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t /*version*/)
    {
        auto* self = static_cast<Keeper*>(data);
        const std::string_view found(interface);
        if (found == wl_seat_interface.name && !self->seat_) {
            self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (found == zwlr_data_control_manager_v1_interface.name && !self->manager_) {
            self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
        }
    }
    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

    static void OnDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy)
    {
        auto* self = static_cast<Keeper*>(data);
        auto* offer = new Offer {proxy, self->ownerType_};
        self->offers_.push_back(offer);
        zwlr_data_control_offer_v1_add_listener(proxy, &kOfferListener, offer);
    }

    static void OnSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy)
    {
        // Every offer but the new selection is done with.
        auto* self = static_cast<Keeper*>(data);
        self->selection_ = nullptr;
        std::erase_if(self->offers_, [self, proxy](Offer* offer) {
            if (offer->proxy == proxy) {
                self->selection_ = offer;
                return false;
            }
            self->Forget(offer);
            return true;
        });
    }

    static void OnFinished(void* data, zwlr_data_control_device_v1*) { static_cast<Keeper*>(data)->finished_ = true; }

    static void OnOfferType(void* data, zwlr_data_control_offer_v1*, const char* type)
    {
        auto* offer = static_cast<Offer*>(data);
        if (offer->ownerType == type)
            offer->listsOwnerType = true;
    }

    static void OnSend(void* data, zwlr_data_control_source_v1*, const char* type, std::int32_t fd)
    {
        static_cast<Keeper*>(data)->Queue(type, fd);
    }

    static void OnCancelled(void* data, zwlr_data_control_source_v1*) { static_cast<Keeper*>(data)->cancelled_ = true; }

    static constexpr wl_registry_listener kRegistryListener {OnGlobal, OnGlobalRemove};
    static constexpr zwlr_data_control_device_v1_listener kDeviceListener {OnDataOffer, OnSelection, OnFinished};
    static constexpr zwlr_data_control_offer_v1_listener kOfferListener {OnOfferType};
    static constexpr zwlr_data_control_source_v1_listener kSourceListener {OnSend, OnCancelled};

    wl_display* display_;
    std::string ownerType_;
    std::string utf8_;
    std::optional<std::string> latin1_;
    wl_seat* seat_ = nullptr;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    zwlr_data_control_device_v1* device_ = nullptr;
    zwlr_data_control_source_v1* source_ = nullptr;
    std::vector<Offer*> offers_;
    Offer* selection_ = nullptr;
    std::deque<Transfer> transfers_;
    bool cancelled_ = false;
    bool finished_ = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    keeper::LeaveStarter();

    if (argc != 2 || !keeper::IsOwnerType(argv[1])) {
        static constexpr std::string_view kUsage =
            "usage: povcolor-wayland-keeper OWNER-TYPE < text\n"
            "Serves the text on the Wayland selection while the current one offers OWNER-TYPE.\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kUsage.data(), kUsage.size());
        return kExitBadInput;
    }
    std::optional<std::string> text = keeper::TakeText();
    if (!text)
        return kExitBadInput;

    const Display display {wl_display_connect(nullptr)};
    if (!display)
        return kExitNoCompositor;
    Keeper keeper(display.get(), argv[1], std::move(*text));
    if (const int failed = keeper.Bind(); failed != 0)
        return failed;
    if (const int failed = keeper.TakeOver(); failed != 0)
        return failed;

    static constexpr std::string_view kOwned = "owned\n";
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, kOwned.data(), kOwned.size());
    keeper::ToDevNull(STDOUT_FILENO);
    return keeper.Serve();
}
