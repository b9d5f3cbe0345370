#pragma once
// Comparing X server timestamps.

#include <cstdint>

namespace keeper {

// True if server time `time` is `since` or later. The server's millisecond
// clock wraps around after about 49.7 days, so the difference decides: a
// time up to half the clock's range after `since` counts as later.
constexpr bool NotBefore(std::uint32_t time, std::uint32_t since)
{
    return static_cast<std::int32_t>(time - since) >= 0;
}

}  // namespace keeper
