// The POV-Ray colour expression the user copies into a scene file.
#pragma once

#include <string>

namespace logic {

// "color rgb", then "f" when filter is on and "t" when transmit is on, then
// "<" red ", " green ", " blue, then ", " filterText and ", " transmitText for
// the toggles that are on, then ">". The three colour texts are read with
// ParseDecimal and written with FormatGeneral; filter and transmit texts go in
// exactly as given, unchecked (users type POV-Ray identifiers or arithmetic).
//   "0.000000" x3, both off                     -> "color rgb<0, 0, 0>"
//   "1.000000","0.501961","0.000000", filter "0.5" -> "color rgbf<1, 0.501961, 0, 0.5>"
//   "0.003922","0.007843","0.011765", "0", "1"  -> "color rgbft<0.003922, 0.007843, 0.011765, 0, 1>"
// Fails with the ParseDecimal ConversionError when a colour text does not parse.
struct ExpressionInputs {
    bool filter = false;
    bool transmit = false;
    std::string red, green, blue, filterText, transmitText;
};
std::string ExpressionText(const ExpressionInputs& inputs);  // ConversionError when a fraction text does not parse

// The same expression for scenes that work in linear light (assumed_gamma 1):
// "color srgb" in place of "color rgb", the components exactly as ExpressionText
// writes them. POV-Ray 3.7 decodes red, green and blue from sRGB and leaves
// filter and transmit as given, so the opaque colour renders as the swatch shows.
//   "0.000000" x3, both off                     -> "color srgb<0, 0, 0>"
//   "1.000000","0.501961","0.000000", filter "0.5" -> "color srgbf<1, 0.501961, 0, 0.5>"
//   "0.003922","0.007843","0.011765", "0", "1"  -> "color srgbft<0.003922, 0.007843, 0.011765, 0, 1>"
// Fails as ExpressionText does.
std::string SrgbExpressionText(const ExpressionInputs& inputs);

}  // namespace logic
