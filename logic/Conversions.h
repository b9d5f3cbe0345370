// Conversions between the window's field texts, channel values (0..255),
// fractions (channel / 255) and the swatch colour. Pure functions: no window,
// no state, and "." is the decimal point whatever the process locale says.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace logic {

// The one failure kind of the two parse operations; its message carries the
// offending text exactly as given (UTF-8).
class ConversionError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Leading spaces (the space character only), then a decimal integer with an
// optional sign within int32, or "$", "x", "X", "0x", "0X" and at most 8
// significant hex digits read as a 32-bit pattern; nothing after.
//   "255" -> 255, "+12" -> 12, "-0" -> 0, " 12" -> 12, "$FF" -> 255,
//   "x1f" -> 31, "0X9" -> 9, "$FFFFFFFF" -> -1, "-1" -> -1 (no range test).
// Fails: "", "12 ", "12.5", "\t12", "2147483648", "$100000000", "-$FF".
std::int32_t ParseInteger(std::string_view text);  // failure: ConversionError("'<text>' は数値ではありません")

// 255 -> "255", -7 -> "-7", 0 -> "0": no grouping, no leading zeros.
std::string FormatInteger(std::int32_t value);

// channel / 255 with exactly six decimals, rounded half up:
// 0 -> "0.000000", 1 -> "0.003922", 128 -> "0.501961", 255 -> "1.000000".
std::string FormatFraction(int channel);  // channel 0..255

// Leading spaces, optional sign, digits with an optional "." (".5", "5." and a
// lone "." are numbers), an optional exponent "e"/"E" with optional sign and
// zero or more digits ("1e" -> 1), trailing spaces. Read correctly rounded into
// the 80-bit long double; results below its range become 0 (gradually).
//   "0.5" -> 0.5, "." -> 0, "1e400" -> 1e400, "1e-4999" -> 0.
// Fails: "", "0,5", "\t0.5", "0x10", "INF", "NAN", "1,000.5"; an exponent with a
// digit left after its value reached kMaxExponentValue ("1e5000"); overflow
// ("1e4933").
inline constexpr int kMaxExponentValue = 500;
long double ParseDecimal(std::string_view text);  // failure: ConversionError("'<text>' は浮動小数点数ではありません")

// Narrows x to float first, then channel = round-half-even(x * 255):
//   0.5 -> 128, 0.3 -> 77, 0.9 -> 229, 0.7 -> 178, 0.002 -> 1, 0.00196 -> 0,
//   0.501961 -> 128, 1 -> 255, 1e-50 -> 0.
// Out of range (nullopt): negative after narrowing, above 1, NaN, or too large
// for float (|x| > FLT_MAX, found before narrowing): -0.0001, 1.0000001, 1e39.
std::optional<int> FractionToChannel(long double x);  // std::nullopt: out of range

// 15 significant digits of the exact value, rounded half up; fixed point for
// 0.0001 <= |r| < 10^15, else d.dddE[-]n; no trailing zeros, never a "+":
//   0.5 -> "0.5", 1 -> "1", 0.0001 -> "0.0001", 0.00001 -> "1E-5",
//   1e39 -> "1E39", 2.5e17 -> "2.5E17", -0.25 -> "-0.25", 0 and -0 -> "0",
//   123456789012344.5 -> "123456789012345".
std::string FormatGeneral(long double x);

// The valid channel values; the sliders, spinners and integer fields keep to them.
inline constexpr int kChannelMin = 0;
inline constexpr int kChannelMax = 255;

// blue << 16 | green << 8 | red, for channels 0..255.
std::uint32_t SwatchColour(int red, int green, int blue);

struct Channels {
    int red, green, blue;
};
// The inverse of SwatchColour for colours up to 0xFFFFFF:
// 0x0780C8 -> {200, 128, 7}.
Channels ChannelsFromColour(std::uint32_t colour);

}  // namespace logic
