// Private to logic/: the ASCII character classes the readers share. The
// locale never decides what a digit is.
#pragma once

namespace logic::detail {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 0..15 for a hexadecimal digit in either case, -1 for anything else.
constexpr int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace logic::detail
