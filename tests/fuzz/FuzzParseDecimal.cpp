// libFuzzer target for ParseDecimal. For arbitrary bytes the parser either
// returns or throws ConversionError whose message carries the bytes exactly;
// anything else (another exception, a sanitizer report) is a crash.
//
// "Reads back to itself" cannot mean ParseDecimal(FormatGeneral(x)) == x in
// general: FormatGeneral keeps 15 significant digits of the ~19.3 that the
// 64-bit significand carries. For an accepted text s with x = ParseDecimal(s),
// t = FormatGeneral(x) and y = ParseDecimal(t), this target checks:
//  1. x is finite, and t is accepted by ParseDecimal (no throw);
//  2. FormatGeneral(y) == t: the 15-digit text is a fixed point of the round trip;
//  3. if s has at most 15 significant digits and x is 0 or normal (|x| >= LDBL_MIN),
//     then y == x exactly: t then holds the very digits of s, so s and t
//     name the same decimal number and both round to x.
// FractionToChannel(x) is also called on every accepted value, for the sanitizers.
#include "logic/Conversions.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Significant digits of the mantissa of an accepted text (leading and trailing zeros dropped).
std::size_t SignificantDigits(std::string_view text)
{
    const std::size_t end = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, end);
    std::string digits;
    for (const char c : mantissa)
        if (c >= '0' && c <= '9')
            digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    return digits.find_last_not_of('0') - first + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    long double x = 0;
    try {
        x = logic::ParseDecimal(text);
    } catch (const logic::ConversionError& e) {
        const std::string expected = "'" + std::string(text) + "' は浮動小数点数ではありません";
        // what() is a C string: compare up to the first NUL on both sides
        if (std::string_view(e.what()) != std::string_view(expected.c_str()))
            std::abort();
        return 0;
    }
    if (!std::isfinite(x))
        std::abort();
    (void)logic::FractionToChannel(x);
    const std::string t = logic::FormatGeneral(x);
    long double y = 0;
    try {
        y = logic::ParseDecimal(t);
    } catch (const logic::ConversionError&) {
        std::abort();  // property 1
    }
    if (logic::FormatGeneral(y) != t)
        std::abort();  // property 2
    if (SignificantDigits(text) <= 15 && (x == 0 || std::fabs(x) >= LDBL_MIN) && y != x)
        std::abort();  // property 3
    return 0;
}
