// Runs the program's Wayland start-up choice in this environment and prints
// what it left for Qt: the values of QT_WAYLAND_DISABLE_WINDOWDECORATION and
// of QT_QPA_PLATFORM, each "unset" when it is.

#include "platform/WaylandStartup.h"

#include <cstdio>
#include <cstdlib>

namespace {
const char* Value(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "unset";
}
}  // namespace

int main()
{
    platform::PrepareWayland();
    std::printf("%s %s\n", Value("QT_WAYLAND_DISABLE_WINDOWDECORATION"), Value("QT_QPA_PLATFORM"));
    return 0;
}
