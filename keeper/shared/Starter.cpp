/*
 * Detaches a keeper from its starter in two steps, leaving standard error usable between them for
 * a complaint about the arguments.
 */
#include "keeper/shared/Starter.h"

#include "keeper/shared/Handles.h"
#include "keeper/shared/Text.h"

#include <unistd.h>

#include <csignal>

namespace keeper {

void LeaveStarter()
{
    std::signal(SIGPIPE, SIG_IGN);
    // Starts at 3, sparing the standard streams.
    close_range(3, ~0U, 0);
    [[maybe_unused]] const int toRoot = chdir("/");
}

std::optional<std::string> TakeText()
{
    ToDevNull(STDERR_FILENO);
    std::optional<std::string> text = ReadText(STDIN_FILENO);
    ToDevNull(STDIN_FILENO);
    if (!text || !IsValidUtf8(*text))
        return std::nullopt;
    return text;
}

}  // namespace keeper
