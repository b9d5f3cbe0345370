// One POV-Ray colour over the tokens of PovText, as POV-Ray 3.7 reads it:
// "color", "colour", the keywords, the items, names and constant arithmetic.
// For the colour reader and for readers of what holds colours (colour maps).
// Pure.
#pragma once

#include "logic/ColourReading.h"
#include "logic/PovExpression.h"
#include "logic/PovTokens.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace logic {

// A colour as POV-Ray evaluates it, before any range is checked (a light's
// or a colour map's colour may go beyond 0..1).
struct PovColour {
    std::array<long double, kMaxTerms> value {};  // red, green, blue, filter, transmit
    std::array<std::string_view, kMaxTerms> source {};  // the text each value came from
    bool filter = false, transmit = false;  // set by the colour, so shown by the window
    bool srgb = false;
    std::size_t first = 0;  // its first token
    std::size_t next = 0;  // the first token after it
};

// "color", "colour" or a keyword: where a POV-Ray colour can start.
bool IsPovColourStart(std::string_view word);

// The colour starting at token i ("color", "colour" or a keyword there):
//   "color rgb <1,1,1>*0.5"           -> 0.5, 0.5, 0.5
//   "rgb <255/255, 201/255, 107/255>" -> 1, 201/255, 107/255
//   "color White*0.9"                 -> 0.9 x3 (with colors.inc's names)
//   "color red 1 green 0.5*0.5"       -> 1, 0.25, 0
//   "rgbf <1,1,1,0.5> filter 0.2"     -> 1, 1, 1, filter 0.2
//   "color 0.5"                       -> 0.5 x3, filter 0.5, transmit 0.5
//   "color <0.1, 0.2, 0.3, 0.4>"      -> 0.1, 0.2, 0.3, filter 0.4
// Forms: "color" or "colour" (optional before a keyword), then one of rgb
// srgb (3 terms), rgbf rgbt srgbf srgbt (4), rgbft srgbft (5) with an
// expression (PovExpression.h) of exactly that many terms or of one, spread
// over them; or after "color" an expression alone: 1 term sets all five, 3
// are rgb, 4 rgbf, 5 rgbft, a name's colour keeps its filter and transmit
// (shown when its declaration set them or they are not 0); then any number
// of items "red", "green", "blue", "filter", "transmit" each with a float
// expression, in any order, the last of a kind winning (items alone need
// "color" first and start from black).
// nullopt when what follows makes it no colour at all: "color: none",
// "rgb values", "color is" (a word POV-Ray does not know after the start,
// unless "color" and a keyword came first).
// What POV-Ray 3.7 does where its documentation is silent (found by parsing
// and rendering with it), and what is refused here (Malformed) for it:
//  - an expression after a keyword with too few terms is padded with 0 and
//    one with more draws "Suspicious expression after rgb": both refused
//    ("rgb <1, 0>", "rgbf <1,0,0>", "rgb White*0.5"), and so are 2 terms after
//    "color" ("color <1,0>", "color u"), which POV-Ray pads too;
//  - "color t" is a parse error (t can start no colour after "color"), though
//    "rgbf t" is <0,0,0,1>;
//  - items after srgb set linear values beside decoded ones: "srgb ... red"
//    (green, blue) refused; filter and transmit are fine;
//  - a member after a colour ("rgb 1 .red") changes it: refused; a full
//    stop ending a sentence is none;
//  - an item, keyword or "color" with a digit glued on is one identifier to
//    POV-Ray, which it refuses: "color rgb <1,0,0> filter0.5", "color red1"
//    (quoted through the identifier);
//  - "1e" is read as 1; "- 0.5" (a space after the sign) is -0.5;
//  - "rgb 0,5" is a parse error: a comma with a digit right after a colour is
//    refused (a decimal comma);
//  - an item's expression is a float: "red <1,0,0>" is refused.
// What may come after the colour is for the caller to judge; next says where.
// Fails as ReadPovExpressionAt, quoting from token i.
std::optional<PovColour> ReadPovColourAt(const PovText& text, std::size_t i, const ColourNames* names);

// A colour expression at token i without "color": a name, perhaps with
// arithmetic and items, as "#declare Gray50 = White*0.5;" and a text that
// is only a name write it ("White*0.9" -> 0.9 x3). Fails as ReadPovColourAt.
PovColour ReadPovNamedColourAt(const PovText& text, std::size_t i, const ColourNames* names);

// The items alone at token i, without "color" before them, as a colour map
// entry takes them ("[0 red 1]"): from black, then the items as above
// ("red 1 green 0.5" -> 1, 0.5, 0). Fails as ReadPovColourAt.
PovColour ReadPovItemsAt(const PovText& text, std::size_t i, const ColourNames* names);

// Whether the word is one of the items "red", "green", "blue", "filter", "transmit".
bool IsPovColourItem(std::string_view word);

// The reading of a colour: every value shown in 0..1, else OutOfRange
// quoting the first one's source ("color rgb <1,1,1>*2" -> "<1,1,1>*2");
// filter and transmit written with FormatGeneral.
ColourReading ToReading(const PovColour& colour);

}  // namespace logic
