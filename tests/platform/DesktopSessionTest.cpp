#include "platform/DesktopSession.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopSession, WaylandNativelyOrThroughXWaylandNeverElsewhere)
{
    struct Row {
        const char* platform;
        const char* waylandDisplay;
        const char* sessionType;
        bool wayland;
    };
    // Qt platform, WAYLAND_DISPLAY, XDG_SESSION_TYPE, a Wayland session
    // clang-format off
    const Row rows[] = {
        {"wayland",     "wayland-1", "wayland", true},   // native
        {"wayland",     "",          "",        true},   // native, odd environment
        {"wayland-egl", "wayland-0", "tty",     true},
        {"xcb",         "wayland-1", "wayland", true},   // XWayland
        {"xcb",         "wayland-1", "",        true},   // XWayland under a compositor started by hand
        {"xcb",         "wayland-1", "x11",     true},   // a compositor nested in an X11 login
        {"xcb",         "",          "wayland", true},   // XWayland, WAYLAND_DISPLAY removed to force X11
        {"xcb",         "",          "x11",     false},  // X11
        {"xcb",         "",          "",        false},  // X11 started by hand, Xvfb
        {"xcb",         "",          "tty",     false},
        {"offscreen",   "wayland-1", "wayland", false},  // nothing on a screen to pick from
        {"vnc",         "wayland-1", "wayland", false},
        {"",            "wayland-1", "wayland", false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.platform) + " / " + row.waylandDisplay + " / " + row.sessionType);
        const platform::SessionFacts facts {QString::fromLatin1(row.platform), QString::fromLatin1(row.waylandDisplay),
                                            QString::fromLatin1(row.sessionType)};
        EXPECT_EQ(platform::IsWaylandSession(facts), row.wayland);
    }
}

}  // namespace
