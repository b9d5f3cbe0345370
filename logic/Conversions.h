// Part 1.1: conversions between field texts, channel values, fractions and
// the swatch colour. Pure functions: no window, no state, no locale.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The one failure kind of the two parse operations; its message carries the
// offending text exactly as given.
class ConversionError : public std::runtime_error { using std::runtime_error::runtime_error; };

std::int32_t ParseInteger(std::string_view text);     // failure: ConversionError("'<text>' は数値ではありません")
std::string  FormatInteger(std::int32_t value);
std::string  FormatFraction(int channel);              // channel 0..255
long double  ParseDecimal(std::string_view text);      // failure: ConversionError("'<text>' は浮動小数点数ではありません")
std::optional<int> FractionToChannel(long double x);   // std::nullopt: out of range
std::string  FormatGeneral(long double x);
std::uint32_t SwatchColour(int red, int green, int blue);
struct Channels { int red, green, blue; };
Channels     ChannelsFromColour(std::uint32_t colour);
