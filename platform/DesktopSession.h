#pragma once
// Whether the program shows on a Wayland desktop, natively or through
// XWayland. There an X11 screen grab sees only X windows, so whatever reads
// the screen has to go through the desktop portal instead.

#include <QString>

namespace platform {

struct SessionFacts {
    QString platform;  // QGuiApplication::platformName()
    QString waylandDisplay;  // $WAYLAND_DISPLAY
    QString sessionType;  // $XDG_SESSION_TYPE
    static SessionFacts current();
};

bool IsWaylandSession(const SessionFacts& facts);

}  // namespace platform
