#pragma once
// The text the clipboard keeper serves, its two encodings, and the pieces a
// long one goes in.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace keeper {

// The most the keeper accepts: the program's longest field holds 32767 UTF-16
// code units, each at most three bytes of UTF-8 (a pair of them, four).
inline constexpr std::size_t kMaxTextBytes = 32767 * 3;

// The largest text sent in one piece. The X protocol guarantees every server
// takes requests of 16384 bytes; a longer text goes in pieces of this size
// (the INCR protocol).
inline constexpr std::size_t kChunkBytes = 16000;

// A transfer in pieces whose requestor has taken no piece for this long is
// dropped; a requestor slower than that between two pieces loses the rest.
inline constexpr std::chrono::seconds kTransferPatience {10};

// The whole text waiting on `fd`, read to its end; nothing when it is empty,
// cannot be read or is longer than kMaxTextBytes (never cut).
std::optional<std::string> ReadText(int fd);

// True if `text` is well-formed UTF-8: shortest forms only, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The ISO 8859-1 bytes of the well-formed UTF-8 `utf8`, or nothing if it holds
// a character above U+00FF, which STRING cannot carry.
std::optional<std::string> ToLatin1(std::string_view utf8);

}  // namespace keeper
