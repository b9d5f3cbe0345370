#include "keeper/HandOver.h"

#include "keeper/Handles.h"
#include "keeper/Launch.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

namespace keeper {

namespace {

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

}  // namespace

void HandOver(const Program& program, std::string_view text)
{
    xcb_connection_t* c = program.connection;
    if (!c || text.empty())
        return;
    // A manager gets the text from Qt itself as the application object goes.
    if (SelectionOwner(c, "CLIPBOARD_MANAGER") != XCB_NONE)
        return;
    // The toolkit may not yet have seen that someone else copied after its
    // event loop ended.
    const xcb_window_t owner = SelectionOwner(c, "CLIPBOARD");
    if (owner == XCB_NONE || !CreatedBy(c, owner))
        return;
    const std::string keeper = FindKeeper(program.directory, kKeeperName);
    if (keeper.empty())
        return;
    if (const std::optional<Started> started = Start(keeper, {std::to_string(owner)}, text))
        AwaitOwned(*started, std::chrono::milliseconds(kHandOverTimeoutMs));
}

}  // namespace keeper
