#pragma once
// The program's side of the clipboard hand-over at exit, without Qt: the
// caller says what only its toolkit knows, this does the rest over X.

#include <xcb/xcb.h>

#include <functional>
#include <string>
#include <string_view>

namespace handover {

// The keeper's file name; keeper/handover/Launch.h finds it.
inline constexpr std::string_view kKeeperName = "povcolor-clipboard-keeper";

// What the program knows about itself at exit.
struct Program {
    // Its own X connection: the windows it created carry this connection's
    // resource id base.
    xcb_connection_t* connection = nullptr;
    // The display as the program opened it, which need not be $DISPLAY.
    std::string display;
    // The directory of its executable.
    std::string directory;
    // Lets the program answer requests for its clipboard for a moment, as a
    // clipboard manager fetches the text from it while saving.
    std::function<void()> serveClipboard;
};

enum class Kept {
    kNo,  // not the program's to hand over, or no keeper could start
    kByManager,  // a clipboard manager confirmed that it saved the text
    kByKeeper,  // the keeper owns the clipboard now
};

// Hands `text`, which the program believes it owns on CLIPBOARD, on: unless
// the CLIPBOARD is in fact no longer one of the program's windows, a running
// clipboard manager is asked to save it, and if none confirms within
// kManagerTimeoutMs the keeper is started. Returns once the keeper owns the
// clipboard, or at the latest after kHandOverTimeoutMs more; never waits for
// the keeper to end.
Kept HandOver(const Program& program, std::string_view text);

// Whether one of the windows of `connection`'s client owns `selection`
// ("CLIPBOARD", "PRIMARY") as the server sees it now, whatever the client's
// toolkit believes.
bool OwnsSelection(xcb_connection_t* connection, const char* selection);

inline constexpr int kManagerTimeoutMs = 1000;
inline constexpr int kHandOverTimeoutMs = 2000;
// The longest HandOver keeps the program from ending, whichever way it goes.
inline constexpr int kLongestHandOverMs = kManagerTimeoutMs + kHandOverTimeoutMs;

}  // namespace handover
