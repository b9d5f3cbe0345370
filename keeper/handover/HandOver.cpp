#include "keeper/handover/HandOver.h"

#include "keeper/handover/Launch.h"
#include "keeper/shared/Handles.h"

#include <poll.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace handover {

using keeper::Reply;

namespace {

using Clock = std::chrono::steady_clock;

// How long the program may go without answering requests while it waits.
constexpr int kServeSliceMs = 10;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> atom {
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)};
    return atom ? atom->atom : XCB_NONE;
}

xcb_window_t SelectionOwner(xcb_connection_t* c, const char* selection)
{
    const Reply<xcb_intern_atom_reply_t> atom {xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(selection)), selection), nullptr)};
    if (!atom)
        return XCB_NONE;
    const Reply<xcb_get_selection_owner_reply_t> owner {
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr)};
    return owner ? owner->owner : XCB_NONE;
}

// Every resource a client creates carries its connection's id base, so this
// tells whether the window is one of the program's without asking its toolkit.
bool CreatedBy(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// Asks the clipboard manager to save the CLIPBOARD (SAVE_TARGETS, all
// targets) and waits at most kManagerTimeoutMs for its word, letting the
// program serve the manager's requests meanwhile. True if the manager says it
// saved. A connection of its own, since the answer is an event the toolkit's
// connection would take for itself.
bool ManagerSaved(const Program& program)
{
    const std::unique_ptr<xcb_connection_t, Disconnect> own {xcb_connect(program.display.c_str(), nullptr)};
    xcb_connection_t* c = own.get();
    if (xcb_connection_has_error(c))
        return false;
    const xcb_window_t window = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t manager = Atom(c, "CLIPBOARD_MANAGER");
    const xcb_atom_t saveTargets = Atom(c, "SAVE_TARGETS");
    const xcb_atom_t property = Atom(c, "POVCOLOR_SAVED");
    xcb_convert_selection(c, window, manager, saveTargets, property, XCB_CURRENT_TIME);
    xcb_flush(c);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kManagerTimeoutMs);
    while (Clock::now() < deadline) {
        while (const Reply<xcb_generic_event_t> event {xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor == window && notify->selection == manager && notify->target == saveTargets)
                return notify->property != XCB_NONE;
        }
        if (xcb_connection_has_error(c))
            return false;
        if (program.serveClipboard)
            program.serveClipboard();
        pollfd readable {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&readable, 1, kServeSliceMs);
    }
    return false;
}

// The program's window that owns `selection`, or none.
xcb_window_t OwnWindowOwning(xcb_connection_t* c, const char* selection)
{
    const xcb_window_t owner = SelectionOwner(c, selection);
    return owner != XCB_NONE && CreatedBy(c, owner) ? owner : xcb_window_t {XCB_NONE};
}

}  // namespace

bool OwnsSelection(xcb_connection_t* connection, const char* selection)
{
    return OwnWindowOwning(connection, selection) != XCB_NONE;
}

Kept HandOver(const Program& program, std::string_view text)
{
    xcb_connection_t* c = program.connection;
    if (!c || text.empty() || program.display.empty())
        return Kept::kNo;
    // The toolkit may not yet have seen that someone else copied after its
    // event loop ended.
    if (!OwnsSelection(c, "CLIPBOARD"))
        return Kept::kNo;
    if (SelectionOwner(c, "CLIPBOARD_MANAGER") != XCB_NONE && ManagerSaved(program))
        return Kept::kByManager;
    // Asked again: someone may have copied while the manager was asked.
    const xcb_window_t owner = OwnWindowOwning(c, "CLIPBOARD");
    if (owner == XCB_NONE)
        return Kept::kNo;
    const std::string keeper = FindKeeper(program.directory, kKeeperName);
    if (keeper.empty())
        return Kept::kNo;
    const std::optional<Started> started = Start(keeper, {program.display, std::to_string(owner)}, text);
    return started && AwaitOwned(*started, std::chrono::milliseconds(kHandOverTimeoutMs)) ? Kept::kByKeeper : Kept::kNo;
}

}  // namespace handover
