#include "platform/DesktopSession.h"

#include <gtest/gtest.h>

namespace {

using platform::DisplaySystem;

std::string Facts(const char* platform, const char* display, const char* session)
{
    return std::string(platform) + " / " + display + " / " + session;
}

TEST(DesktopSession, OneAnswerForEveryPlatformNameQtAccepts)
{
    struct Row {
        const char* platform;
        const char* waylandDisplay;
        const char* sessionType;
        DisplaySystem system;
    };
    constexpr DisplaySystem kNone = DisplaySystem::kNone, kX11 = DisplaySystem::kX11,
                            kXWayland = DisplaySystem::kXWayland, kWayland = DisplaySystem::kWayland;
    // Qt platform, WAYLAND_DISPLAY, XDG_SESSION_TYPE, the display system
    // clang-format off
    const Row rows[] = {
        {"wayland",                "wayland-1", "wayland", kWayland},   // native
        {"wayland",                "",          "",        kWayland},   // native, odd environment
        {"wayland-egl",            "wayland-0", "tty",     kWayland},   // Qt's own list of Wayland names
        {"wayland-brcm",           "wayland-0", "wayland", kWayland},
        {"wayland-xcomposite-egl", "wayland-0", "wayland", kWayland},
        {"wayland-xcomposite-glx", "wayland-0", "wayland", kWayland},
        {"xcb",                    "wayland-1", "wayland", kXWayland},  // XWayland
        {"xcb",                    "wayland-1", "",        kXWayland},  // under a compositor started by hand
        {"xcb",                    "wayland-1", "x11",     kXWayland},  // a compositor nested in an X11 login
        {"xcb",                    "",          "wayland", kXWayland},  // WAYLAND_DISPLAY removed to force X11
        {"xcb",                    "",          "x11",     kX11},       // X11
        {"xcb",                    "",          "",        kX11},       // X11 started by hand, Xvfb
        {"xcb",                    "",          "tty",     kX11},
        {"offscreen",              "wayland-1", "wayland", kNone},      // nothing on a screen
        {"minimal",                "wayland-1", "wayland", kNone},
        {"minimalegl",             "",          "",        kNone},
        {"vnc",                    "wayland-1", "wayland", kNone},
        {"eglfs",                  "",          "wayland", kNone},
        {"linuxfb",                "",          "",        kNone},
        {"vkkhrdisplay",           "",          "",        kNone},
        {"",                       "wayland-1", "wayland", kNone},
        {"xcbx",                   "",          "",        kNone},      // no prefix match for X11
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(Facts(row.platform, row.waylandDisplay, row.sessionType));
        const platform::SessionFacts facts {QString::fromLatin1(row.platform), QString::fromLatin1(row.waylandDisplay),
                                            QString::fromLatin1(row.sessionType)};
        EXPECT_EQ(platform::DisplaySystemOf(facts), row.system);
        const bool wayland = row.system == kWayland || row.system == kXWayland;
        EXPECT_EQ(platform::IsWaylandSession(row.system), wayland);
        EXPECT_EQ(platform::IsX11Client(row.system), row.system == kX11 || row.system == kXWayland);
    }
}

TEST(DesktopSession, BeforeTheApplicationTheFirstPlatformQtWillTry)
{
    struct Row {
        const char* qtQpaPlatform;
        const char* waylandDisplay;
        const char* platform;
    };
    // QT_QPA_PLATFORM, WAYLAND_DISPLAY, the platform Qt tries first
    // clang-format off
    const Row rows[] = {
        {"",                  "wayland-1", "wayland"},      // Qt 6.4's choice on every desktop
        {"",                  "",          "xcb"},
        {"wayland",           "",          "wayland"},      // asked for, even without a compositor
        {"wayland-egl",       "wayland-1", "wayland-egl"},
        {"wayland;xcb",       "wayland-1", "wayland"},
        {"xcb;wayland",       "wayland-1", "xcb"},
        {"xcb",               "wayland-1", "xcb"},
        {"xcb:display=:1",    "",          "xcb"},
        {" wayland ; xcb",    "wayland-1", "wayland"},
        {"offscreen",         "wayland-1", "offscreen"},
        {";",                 "wayland-1", "wayland"},      // no name: Qt's own choice
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.qtQpaPlatform) + " / " + row.waylandDisplay);
        EXPECT_EQ(platform::RequestedPlatform(QString::fromLatin1(row.qtQpaPlatform),
                                              QString::fromLatin1(row.waylandDisplay)),
                  QString::fromLatin1(row.platform));
    }
}

}  // namespace
