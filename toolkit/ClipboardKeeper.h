#pragma once
// Keeps the copied text on the clipboard after the program has ended.

namespace tk {

// Call once, before the event loop runs. In a Wayland session (natively or
// under XWayland) every copy this program makes then also offers a private
// type with a number drawn for this run (keeper/OwnerType.h), and when the
// last window has closed, while the event loop still answers, the copied
// text is handed through a pipe to povcolor-wayland-keeper. That keeper
// serves it on the compositor's data-control protocol (sway, Hyprland, river,
// KWin) until another program copies, and only if the selection still offers
// that type. Where the compositor has no data-control (GNOME's mutter keeps
// the last selection itself, weston keeps nothing) the keeper gives up at once.
// Elsewhere nothing is done.
void PrepareClipboardKeeper();

// Call once, after the event loop has returned and while the application
// object still exists. On X11 the clipboard is served by the program that
// copied, so the text would vanish with it. If this program owns the
// CLIPBOARD and no clipboard manager runs, the text is handed through a pipe
// to povcolor-clipboard-keeper, a small helper that serves it until another
// program copies. With a manager running nothing is done here: Qt's xcb
// plugin offers the text to the manager (SAVE_TARGETS) when the application
// object is destroyed. Under XWayland this happens only if the Wayland keeper
// did not take the text; natively on Wayland only the Wayland keeper is
// tried, if it was not yet. Off X11 and Wayland (offscreen) nothing is done.
//
// The helpers are looked for only beside the executable (the build tree) and
// in ../libexec/povcolor relative to it (an installation). The calls return
// once a helper owns the clipboard, or at the latest after
// keeper::kHandOverTimeoutMs; they never wait for the helper to end. The work
// without Qt is in keeper/ (HandOver.h, Launch.h).
void KeepClipboardAfterExit();

}  // namespace tk
