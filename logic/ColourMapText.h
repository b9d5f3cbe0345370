// The text the colour-map dialog copies: a POV-Ray color_map block.
#pragma once

#include "logic/ColourMap.h"
#include "logic/Expression.h"

#include <string>

namespace logic {

// The same rows as the window's expression, for an entry's colour: channels
// as FormatFraction texts, the toggles and their texts.
ExpressionInputs ExpressionInputsOf(const MapColour& colour);

// "color_map {", then one line per entry in the order of the map, indented by
// two spaces: "[" value " " colour "]", the value written with FormatGeneral
// and the colour exactly as the window's expression writes the same rows
// (ExpressionText; SrgbExpressionText in Linear light, for scenes with
// assumed_gamma 1); then "}". No line break after the "}".
//   [0 {255,0,0}], [0.5 {255,128,0, filter "0.5"}], [1 {0,0,255}] AsWritten ->
//     "color_map {\n"
//     "  [0 color rgb<1, 0, 0>]\n"
//     "  [0.5 color rgbf<1, 0.501961, 0, 0.5>]\n"
//     "  [1 color rgb<0, 0, 1>]\n"
//     "}"
//   the same in Linear light: "color srgb<1, 0, 0>", "color srgbf<…>", "color srgb<0, 0, 1>"
//   a value of 1/3 -> "[0.333333333333333 …]"
std::string ColourMapText(const ColourMap& map, Light light);

}  // namespace logic
