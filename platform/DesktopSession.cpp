#include "platform/DesktopSession.h"

#include <QGuiApplication>

namespace platform {

SessionFacts SessionFacts::current()
{
    return {QGuiApplication::platformName(), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("XDG_SESSION_TYPE")};
}

bool IsWaylandSession(const SessionFacts& facts)
{
    // "wayland", "wayland-egl", "wayland-xcomposite-glx", ...
    if (facts.platform.startsWith(QLatin1String("wayland"))) {
        return true;
    }
    if (facts.platform != QLatin1String("xcb")) {
        return false;  // offscreen, vnc, eglfs: no desktop to read
    }
    // An X client whose compositor handed it WAYLAND_DISPLAY is an XWayland
    // client; a login that logind records as Wayland is one too, even when
    // the program was started with WAYLAND_DISPLAY removed to force X11.
    return !facts.waylandDisplay.isEmpty() || facts.sessionType == QLatin1String("wayland");
}

}  // namespace platform
