#pragma once
// Keeps the copied text on the clipboard after the program has ended.

namespace tk {

// Call once, after the event loop has returned and while the application
// object still exists. On X11 the clipboard is served by the program that
// copied, so the text would vanish with it. If this program owns the
// CLIPBOARD and no clipboard manager runs, the text is handed through a pipe
// to povcolor-clipboard-keeper, a small helper that serves it until another
// program copies. With a manager running nothing is done here: Qt's xcb
// plugin offers the text to the manager (SAVE_TARGETS) when the application
// object is destroyed. Off X11 (Wayland, offscreen) nothing is done.
//
// The helper is looked for only beside the executable (the build tree) and
// in ../libexec/povcolor relative to it (an installation). The call returns
// once the helper owns the clipboard, or at the latest after
// keeper::kHandOverTimeoutMs; it never waits for the helper to end. The work
// without Qt is keeper::HandOver (keeper/HandOver.h).
void KeepClipboardAfterExit();

}  // namespace tk
