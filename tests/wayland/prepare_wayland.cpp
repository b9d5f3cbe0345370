// Runs the program's Wayland start-up choice in this environment and prints
// what it left for Qt: the value of QT_WAYLAND_DISABLE_WINDOWDECORATION, or
// "unset".

#include "platform/WaylandStartup.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    platform::PrepareWayland();
    const char* value = std::getenv("QT_WAYLAND_DISABLE_WINDOWDECORATION");
    std::puts(value != nullptr ? value : "unset");
    return 0;
}
