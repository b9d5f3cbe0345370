#pragma once
// The text the clipboard keeper serves, and its two encodings.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace keeper {

// The most the keeper accepts. The X protocol guarantees every server takes
// requests of 16384 bytes, so the text always fits one ChangeProperty request
// and the keeper never needs the INCR protocol. The picker's expressions are
// far shorter; a longer text is refused, never truncated.
inline constexpr std::size_t kMaxTextBytes = 16000;

// True if `text` is well-formed UTF-8: shortest forms only, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The ISO 8859-1 bytes of the well-formed UTF-8 `utf8`, or nothing if it holds
// a character above U+00FF, which STRING cannot carry.
std::optional<std::string> ToLatin1(std::string_view utf8);

}  // namespace keeper
