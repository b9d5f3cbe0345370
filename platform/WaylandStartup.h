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
// Where the compositor leaves title bars to its clients (GNOME's mutter,
// weston), Qt's own has maximise and minimise buttons and resize edges on the
// fixed-size window and declares a size that leaves the title bar out: where
// Qt would choose Wayland by itself (QT_QPA_PLATFORM unset) and XWayland is
// there (DISPLAY), Qt is told to take XWayland first ("xcb;wayland"), where
// the compositor draws the title bar the window asks for. A choice the user
// made in QT_QPA_PLATFORM or Qt's Wayland variables is kept.
void PrepareWayland();

// Qt 6.4's Wayland plugin now and then deadlocks while it disconnects at exit
// (QWaylandDisplay's destructor waits for an event thread stuck in
// wl_display_read_events): about one exit in thirty under sway, leaving an
// invisible process behind for good. Natively on Wayland this ends the
// program with STATUS at once; call it when everything done at exit is done.
// Elsewhere it returns.
void EndBeforeWaylandTeardown(int status);

}  // namespace platform
