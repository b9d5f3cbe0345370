// The colours of web pages and other programs: "#RRGGBB", CSS rgb() and
// application/x-color. Pure.
#pragma once

#include "logic/ColourReading.h"
#include "logic/PovTokens.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace logic {

// "#RRGGBB", "#RGB" in either case, and "#RRGGBBAA", "#RGBA" with alpha FF/F,
// at byte p of text ('#' there):
//   "#FF8000" -> 1, 128/255, 0        "#abc" -> 0xAA/255, 0xBB/255, 0xCC/255
// nullopt for other runs of hex digits ("#declare", "#1", "#12345");
// NotOpaque for another alpha ("#FF800080").
std::optional<ColourReading> ReadHexColourAt(std::string_view text, std::size_t p);

// CSS "rgb(" or "rgba(" at token i (the word there, "(" glued to it): three
// numbers 0..255 or three percentages, commas or spaces between, and an
// alpha (after "," or "/") only when 1 or 100%:
//   "rgb(200, 128, 1)"  -> 200/255, 128/255, 1/255
//   "rgb(78%, 50%, 0%)" -> 0.78, 0.5, 0
//   "rgb(1 2 3 / 100%)" -> 1/255, 2/255, 3/255
// Fails: Malformed ("rgb(1, 2)", "rgb(1%, 2, 3)"), OutOfRange naming the
// number ("rgb(256, 0, 0)" -> "256"), NotOpaque ("rgba(1, 2, 3, 0.5)").
ColourReading ReadCssColourAt(const PovText& text, std::size_t i);

// An application/x-color drop: four 16-bit values, red, green, blue, alpha.
//   {65535, 0, 32896, 65535} -> 1, 0, 32896/65535
// Fails with NotOpaque when alpha is not 65535, naming the colour "#RRGGBBAA"
// with the alpha rounded down: {0, 0, 65535, 32896} -> "#0000FF80".
ColourReading ReadXColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t alpha);

}  // namespace logic
