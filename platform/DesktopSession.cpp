#include "platform/DesktopSession.h"

#include <QGuiApplication>

namespace platform {

SessionFacts SessionFacts::current()
{
    return {QGuiApplication::platformName(), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("XDG_SESSION_TYPE")};
}

SessionFacts SessionFacts::requested()
{
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    return {RequestedPlatform(qEnvironmentVariable("QT_QPA_PLATFORM"), display), display,
            qEnvironmentVariable("XDG_SESSION_TYPE")};
}

QString RequestedPlatform(const QString& qtQpaPlatform, const QString& waylandDisplay)
{
    // "wayland;xcb", "xcb:display=:1": the first name, without its options.
    const QString first = qtQpaPlatform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    if (!first.isEmpty())
        return first;
    return waylandDisplay.isEmpty() ? QStringLiteral("xcb") : QStringLiteral("wayland");
}

DisplaySystem DisplaySystemOf(const SessionFacts& facts)
{
    if (facts.platform.startsWith(QLatin1String("wayland")))
        return DisplaySystem::kWayland;
    if (facts.platform != QLatin1String("xcb"))
        return DisplaySystem::kNone;
    // An X client whose compositor handed it WAYLAND_DISPLAY is an XWayland
    // client; a login that logind records as Wayland is one too, even when
    // the program was started with WAYLAND_DISPLAY removed to force X11.
    if (!facts.waylandDisplay.isEmpty() || facts.sessionType == QLatin1String("wayland"))
        return DisplaySystem::kXWayland;
    return DisplaySystem::kX11;
}

DisplaySystem CurrentDisplaySystem() { return DisplaySystemOf(SessionFacts::current()); }

}  // namespace platform
