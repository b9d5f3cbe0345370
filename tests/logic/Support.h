// Helpers shared by the logic tests: expected failure messages and an
// independent oracle for FormatGeneral.
#pragma once

#include "logic/Conversions.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

namespace logic_test {

inline std::string IntegerMessage(std::string_view text) { return "'" + std::string(text) + "' は数値ではありません"; }

inline std::string DecimalMessage(std::string_view text)
{
    return "'" + std::string(text) + "' は浮動小数点数ではありません";
}

// Runs f, which must throw ConversionError with exactly `message`.
template <class F> void ExpectConversionError(F&& f, const std::string& message)
{
    try {
        f();
        ADD_FAILURE() << "no ConversionError; expected: " << message;
    } catch (const logic::ConversionError& e) {
        // what() is a C string: a text with a NUL byte shows up to that byte
        EXPECT_EQ(std::string_view(e.what()), std::string_view(message.c_str()));
    }
}

// glibc's strtold in the C locale: correctly rounded, used as an oracle.
inline long double StrtoldC(const std::string& text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(text.c_str(), nullptr, c);
}

// FormatGeneral's layout from significant digits (no trailing zeros)
// and the decimal exponent of the first one.
inline std::string LayoutGeneral(bool negative, const std::string& digits, int exponent)
{
    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    if (exponent >= -4 && exponent < 15) {
        if (exponent >= 0) {
            std::string whole = digits.substr(0, static_cast<std::size_t>(std::min(n, exponent + 1)));
            whole.append(static_cast<std::size_t>(exponent + 1 - static_cast<int>(whole.size())), '0');
            out += whole;
            if (n > exponent + 1)
                out += "." + digits.substr(static_cast<std::size_t>(exponent + 1));
        } else {
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        out += digits.substr(0, 1);
        if (n > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    }
    return out;
}

// FormatGeneral from the exact decimal expansion of x (printed with enough digits
// to be exact), rounded half up at the 15th significant digit by string arithmetic.
inline std::string ReferenceGeneral(long double x)
{
    if (x == 0)
        return "0";
    const long double a = std::fabs(x);
    // a = m * 2^e with a 64-bit m: at most 20 + 0.7 * (-e) significant digits when
    // e < 0, at most 20 + 0.31 * e when e >= 0.
    const int e = std::ilogb(a) - 63;
    const int precision = e < 0 ? 25 + (-e) * 7 / 10 : 25 + e * 31 / 100;
    std::string buffer(static_cast<std::size_t>(precision) + 40, '\0');
    const auto r =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), a, std::chars_format::scientific, precision);
    buffer.resize(static_cast<std::size_t>(r.ptr - buffer.data()));
    std::string digits = buffer.substr(0, 1) + buffer.substr(2, static_cast<std::size_t>(precision));
    int exponent = std::stoi(buffer.substr(buffer.find('e') + 1));
    const bool up = digits[15] >= '5';  // exact digits: 5 followed by anything rounds up
    digits.resize(15);
    if (up) {
        int i = 14;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            digits = "1" + digits.substr(0, 14);
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return LayoutGeneral(std::signbit(x), digits, exponent);
}

}  // namespace logic_test
