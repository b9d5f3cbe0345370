#pragma once
// Which display system the program shows on: the one answer every part of the
// program asks (the clipboard hand-over, the Wayland start-up choices and the
// way out, the colour dialog's eyedropper).
//
// - kWayland: natively on a Wayland compositor (Qt's platform "wayland",
//   "wayland-egl", "wayland-xcomposite-glx", ...).
// - kXWayland: an X client of a Wayland compositor ("xcb" with
//   WAYLAND_DISPLAY set, or in a login that logind records as Wayland).
// - kX11: an X server of its own (Xorg, Xvfb).
// - kNone: no desktop session ("offscreen", "vnc", "eglfs", "linuxfb",
//   "minimal", ...): nothing to keep, nothing on a screen to pick from.
//
// Before the application object exists, SessionFacts::requested() gives the
// platform Qt will try first: the first name in QT_QPA_PLATFORM ("wayland" of
// "wayland;xcb"), else "wayland" where WAYLAND_DISPLAY names a compositor
// (Qt 6.4 tries it first then, on every desktop) and "xcb" elsewhere.

#include <QString>

namespace platform {

enum class DisplaySystem { kNone, kX11, kXWayland, kWayland };

struct SessionFacts {
    QString platform;  // Qt's platform name
    QString waylandDisplay;  // $WAYLAND_DISPLAY
    QString sessionType;  // $XDG_SESSION_TYPE
    static SessionFacts current();  // QGuiApplication::platformName()
    static SessionFacts requested();  // before the application object
};

// The platform Qt tries first for QT_QPA_PLATFORM and WAYLAND_DISPLAY.
QString RequestedPlatform(const QString& qtQpaPlatform, const QString& waylandDisplay);

DisplaySystem DisplaySystemOf(const SessionFacts& facts);

// DisplaySystemOf(SessionFacts::current()).
DisplaySystem CurrentDisplaySystem();

// Natively or through XWayland: an X11 screen grab sees only X windows there.
inline bool IsWaylandSession(DisplaySystem system)
{
    return system == DisplaySystem::kWayland || system == DisplaySystem::kXWayland;
}

// What an X11 client can be: natively on X11 or through XWayland.
inline bool IsX11Client(DisplaySystem system)
{
    return system == DisplaySystem::kX11 || system == DisplaySystem::kXWayland;
}

}  // namespace platform
