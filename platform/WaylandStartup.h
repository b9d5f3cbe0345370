#pragma once
// Start-up choices for Qt's Wayland platform, made before the application
// object exists, and the way out of it.

namespace platform {

// Qt 6.4's Wayland plugin loads EGL and the system's GL driver when it shows
// the first window, only to ask whether it may draw its own title bar, though
// the window is drawn into shared memory and never with GL: 50 MB more
// resident and twice the time to the first frame. Where the compositor draws
// title bars itself (it offers xdg-decoration: sway and other wlroots
// compositors, KDE), Qt's own would never show, so Qt is told not to ask.
// Elsewhere (GNOME, weston) Qt needs the answer to draw the title bar, and
// nothing changes. A choice the user made in Qt's Wayland variables is kept.
void PrepareWayland();

// Qt 6.4's Wayland plugin now and then deadlocks while it disconnects at exit
// (QWaylandDisplay's destructor waits for an event thread stuck in
// wl_display_read_events): about one exit in thirty under sway, leaving an
// invisible process behind for good. Natively on Wayland this ends the
// program with STATUS at once; call it when everything done at exit is done.
// Elsewhere it returns.
void EndBeforeWaylandTeardown(int status);

}  // namespace platform
