// Private to logic/: the ASCII character classes the readers share. The
// locale never decides what a digit is.
#pragma once

namespace logic::detail {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// What POV-Ray's identifiers are made of: a letter or "_", then digits too.
constexpr bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || IsUpper(c) || c == '_'; }
constexpr bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }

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
