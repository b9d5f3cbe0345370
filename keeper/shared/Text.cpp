/*
 * Reads a size-limited text from a descriptor and checks or converts its encoding. IsValidUtf8 and
 * ToLatin1 both step through the string with DecodeOne, which advances their index, so they agree
 * on what is well-formed.
 */
#include "keeper/shared/Text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace keeper {

std::optional<std::string> ReadText(int fd)
{
    // One byte beyond the limit, so that an overlong text shows as `filled > kMaxTextBytes`
    // instead of passing as a cut one.
    std::string text(kMaxTextBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t n = read(fd, text.data() + filled, text.size() - filled);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(n);
    }
    if (filled == 0 || filled > kMaxTextBytes)
        return std::nullopt;
    text.resize(filled);
    text.shrink_to_fit();
    return text;
}

namespace {

// Decodes the character at `at`, advancing `at` past it; nothing if the bytes
// there are not one well-formed UTF-8 character.
std::optional<char32_t> DecodeOne(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // Both callers keep `at` below the size, so this cannot wrap, and the loop below stays inside
    // the text.
    if (text.size() - at < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(at + i);
        if ((next & 0xC0u) != 0x80u)
            return std::nullopt;
        // Six bits per continuation byte: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        code = (code << 6) | (next & 0x3Fu);
    }
    // The lead byte alone does not settle this: E0 80 80 decodes to 0, below 0x800, and F4 90 80
    // 80 to 0x110000.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    at += length;
    return code;
}

}  // namespace

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (!DecodeOne(text, at))
            return false;
    }
    return true;
}

std::optional<std::string> ToLatin1(std::string_view utf8)
{
    std::string latin1;
    // Enough for the whole result, as each character takes one byte here and at least one in
    // UTF-8.
    latin1.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> code = DecodeOne(utf8, at);
        if (!code || *code > 0xFF)
            return std::nullopt;
        latin1.push_back(static_cast<char>(static_cast<unsigned char>(*code)));
    }
    return latin1;
}

}  // namespace keeper
