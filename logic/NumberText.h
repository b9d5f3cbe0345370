// Private to logic/: the allocation-free writers behind FormatGeneral, shared
// by Expression.cpp and exposed to the tests so that the fast path can be
// checked against the exact one.
#pragma once

#include <cstddef>

namespace logic::detail {

// Longest text WriteGeneral produces: "-" + 15 digits + "." + "0.000" + "E-4951".
inline constexpr std::size_t kGeneralCapacity = 40;

// Writes FormatGeneral(x) into out (at least kGeneralCapacity chars), returns its length.
std::size_t WriteGeneral(long double x, char* out);

// The same text, always through the exact (slow) path: tie test plus std::to_chars.
std::size_t WriteGeneralExact(long double x, char* out);

}  // namespace logic::detail
