#pragma once
// Finding and starting a keeper, for the program's side of the hand-over on
// X11 (HandOver.cpp) and Wayland (platform/ClipboardHandOver.cpp). No Qt here.

#include "keeper/shared/Handles.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace handover {

using keeper::Fd;

inline constexpr std::string_view kWaylandKeeperName = "povcolor-wayland-keeper";

// The keeper `name`'s absolute path given the program's own directory: where
// an installation puts it relative to that directory, else beside the program
// (the build tree). Empty if neither holds an executable file; never PATH.
std::string FindKeeper(std::string_view programDir, std::string_view name);

// A started keeper. Its whole text was in its stdin pipe before it ran; its
// stdout is `ready`, where it says "owned" once it holds the clipboard.
struct Started {
    pid_t pid = -1;
    Fd ready;
};

// Starts `path` with `arguments` in a session of its own (closing the
// terminal the program came from does not end it), stdin the text and stderr
// /dev/null; nothing if it could not. The text must fit in the pipe before
// the keeper runs: the pipe is enlarged (to 256 KiB, for texts up to 128 KiB)
// only when the text needs it, so a short text is kept even where the user
// may not enlarge a pipe, and where the pipe is down to a single page (a user
// past the kernel's soft limit on pipe memory) texts up to that page still go.
// The keepers close whatever else they inherit themselves.
std::optional<Started> Start(const std::string& path, const std::vector<std::string>& arguments, std::string_view text);

// Reads the keeper's word once `ready` is readable: true for "owned". A
// keeper that closed its stdout without a word has given up and is reaped.
bool ReadWord(const Started& keeper);

// Waits at most `timeout` for the word, without an event loop. Past that the
// program ends regardless, and the keeper, finding the clipboard no longer
// the program's, ends too.
bool AwaitOwned(const Started& keeper, std::chrono::milliseconds timeout);

}  // namespace handover
