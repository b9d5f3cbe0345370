#include "platform/WaylandStartup.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <wayland-client.h>

namespace platform {
namespace {

bool IsSet(const char* name) { return std::getenv(name) != nullptr; }

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

// Asks the compositor itself: Qt's connection does not exist yet.
bool CompositorDrawsTitleBars()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return false;
    }
    bool offered = false;
    static const wl_registry_listener listener = {OnGlobal, OnGlobalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && offered;
}

}  // namespace

void PrepareWayland()
{
    // Only where Qt will connect to a Wayland compositor: without
    // WAYLAND_DISPLAY libwayland would complain on stderr.
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (display == nullptr || *display == '\0' ||
        (platform != nullptr && std::string_view(platform).find("wayland") == std::string_view::npos)) {
        return;
    }
    if (IsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") || IsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") ||
        IsSet("QT_WAYLAND_DECORATION")) {
        return;
    }
    if (CompositorDrawsTitleBars()) {
        setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 0);
    }
}

void EndBeforeWaylandTeardown(int status)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
}

}  // namespace platform
