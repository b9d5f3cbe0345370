#pragma once
// Keeps the copied text on the clipboard after the program has ended.

namespace tk {

// Call once, after the event loop has returned and while the application
// object still exists. On X11 the clipboard is served by the program that
// copied, so the text would vanish with it. If one of this program's windows
// really owns the CLIPBOARD, a running clipboard manager is asked to save the
// text (SAVE_TARGETS) and given about a second to confirm; without a manager,
// or without its word, the text is handed through a pipe to
// povcolor-clipboard-keeper, a small helper that serves it on the same
// display until the clipboard is no longer its own. Off X11 (Wayland,
// offscreen) nothing is done.
//
// The helper is looked for only beside the executable (the build tree) and
// in ../libexec/povcolor relative to it (an installation). The call returns
// once the helper owns the clipboard, or at the latest after
// keeper::kHandOverTimeoutMs; it never waits for the helper to end. The work
// without Qt is keeper::HandOver (keeper/HandOver.h).
void KeepClipboardAfterExit();

}  // namespace tk
