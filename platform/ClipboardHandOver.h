#pragma once
// The program's side of the clipboard hand-over: keeps the copied text on the
// clipboard after the program has ended, by handing it to a keeper.

#include <QString>

namespace platform {

// Call once, before the event loop runs. In a Wayland session (natively or
// under XWayland) it draws a private type with a number for this run
// (keeper/shared/OwnerType.h) and returns it: every copy the program makes
// must offer it from its first offer on (tk::MarkCopies), since a compositor may
// refuse a second offer for the same input. When the last window has closed,
// while the event loop still answers, the copied text is handed through a
// pipe to povcolor-wayland-keeper. That helper serves it on the compositor's
// data-control protocol (sway, Hyprland, river, KWin) until another program
// copies, and only takes it while the selection still offers that type.
// Where the compositor has no data-control (GNOME's mutter keeps the last
// selection itself, weston keeps nothing) it gives up at once. Elsewhere
// nothing is done, and the type is empty.
QString PrepareClipboardHandOver();

// Call once, after the event loop has returned and while the application
// object still exists. On X11 the clipboard is served by the program that
// copied, so the text would vanish with it. If one of this program's windows
// really owns the CLIPBOARD, a running clipboard manager is asked to save the
// text (SAVE_TARGETS) and given about a second to confirm; without a manager,
// or without its word, the text is handed through a pipe to
// povcolor-clipboard-keeper, a small helper that serves it on the same
// display until the clipboard is no longer its own. Under XWayland this
// happens only if the Wayland keeper did not take the text; natively on
// Wayland only the Wayland keeper is tried, if it was not yet. Off X11 and
// Wayland (offscreen) nothing is done.
//
// On X11 Qt is then left nothing to offer a clipboard manager as the
// application object goes (it would ask once more and wait up to 5 s, which a
// manager that confirmed may never answer): a clipboard or selection the
// server still gives the program is given up, and a take-over by the manager
// or the keeper is let reach Qt.
//
// The helpers are looked for only beside the executable (the build tree) and
// in ../libexec/povcolor relative to it (an installation). The calls return
// once a manager confirmed or a helper owns the clipboard, at the latest
// after handover::kLongestHandOverMs on X11 (handover::kHandOverTimeoutMs on
// Wayland) and a moment for Qt to hear of the take-over; they never wait for
// the helper to end. The work without Qt is in keeper/ (HandOver.h,
// Launch.h).
void KeepClipboardAfterExit();

}  // namespace platform
