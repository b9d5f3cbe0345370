#pragma once
// The private clipboard type by which the Wayland keeper recognises the
// picker's own copy: the picker offers it, with a number drawn afresh for
// each run, among the types of everything it copies. The keeper takes the
// selection only while the current offer lists exactly that type, so it
// never has to read the offer and never replaces a newer copy.

#include <optional>
#include <string>
#include <string_view>

namespace keeper {

inline constexpr std::string_view kOwnerTypePrefix = "application/x-povcolor-copy-";

// A new type: the prefix and 32 lower-case hex digits from the kernel's
// random source; nothing if that source fails.
std::optional<std::string> NewOwnerType();

// True for what NewOwnerType() makes. The keeper refuses anything else, so
// that it cannot be told to take over any copy that merely offers text.
bool IsOwnerType(std::string_view type);

}  // namespace keeper
