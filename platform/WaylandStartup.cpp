#include "platform/WaylandStartup.h"

#include "platform/DesktopSession.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    const SessionFacts facts = SessionFacts::requested();
    if (facts.waylandDisplay.isEmpty() || DisplaySystemOf(facts) != DisplaySystem::kWayland) {
        return;
    }
    if (IsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") || IsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") ||
        IsSet("QT_WAYLAND_DECORATION")) {
        return;
    }
    if (CompositorDrawsTitleBars()) {
        setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 0);
        return;
    }
    // Left to draw its own, Qt draws maximise and minimise buttons and resize
    // edges on the fixed-size window, declares a size without its title bar,
    // and loads the GL driver to ask whether it may. Through XWayland the
    // compositor draws the title bar the window asks for. Only where Qt chose
    // Wayland by itself and XWayland is there; Wayland stays the fallback.
    if (!IsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "xcb;wayland", 0);
    }
}

void EndBeforeWaylandTeardown(int status)
{
    if (CurrentDisplaySystem() == DisplaySystem::kWayland) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
}

}  // namespace platform
