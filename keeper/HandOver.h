#pragma once
// The program's side of the clipboard hand-over at exit, without Qt: the
// caller says what only its toolkit knows, this does the rest over X.

#include <xcb/xcb.h>

#include <string>
#include <string_view>

namespace keeper {

// The keeper's file name; keeper/Launch.h finds it.
inline constexpr std::string_view kKeeperName = "povcolor-clipboard-keeper";

// What the program knows about itself at exit.
struct Program {
    // Its own X connection: the windows it created carry this connection's
    // resource id base.
    xcb_connection_t* connection = nullptr;
    // The directory of its executable.
    std::string directory;
};

// Hands `text`, which the program believes it owns on CLIPBOARD, to the
// keeper, unless a clipboard manager runs or the CLIPBOARD is in fact no
// longer one of the program's windows. Returns once the keeper owns the
// clipboard, or at the latest after kHandOverTimeoutMs; never waits for the
// keeper to end.
void HandOver(const Program& program, std::string_view text);

inline constexpr int kHandOverTimeoutMs = 2000;

}  // namespace keeper
