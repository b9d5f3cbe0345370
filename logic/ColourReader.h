// Reads a colour out of a text the user pastes or drops: a POV-Ray colour, a
// web colour, or a colors.inc name. Pure; "." is the decimal point whatever
// the locale. Its parts, each with its own contract: ColourReading.h (what
// a read gives, how it fails), PovTokens.h (POV-Ray's tokens),
// PovExpression.h (constant arithmetic), PovColour.h (one POV-Ray colour),
// WebColours.h (hex, CSS, application/x-color), ColourNames.h (colors.inc's
// declarations) and ColourFiles.h (finding and reading povray.ini and
// colors.inc); they are included here, so that this header gives the window
// all it reads with.
#pragma once

#include "logic/ColourFiles.h"
#include "logic/ColourNames.h"
#include "logic/ColourReading.h"
#include "logic/WebColours.h"

#include <cstddef>
#include <string_view>

namespace logic {

// Longest text read, in characters (UTF-8 sequences); longer texts fail with
// TooLong without being looked at.
inline constexpr std::size_t kMaxColourTextLength = 32767;

// The first colour in the text (comments "//" and "/* */", which nest as in
// POV-Ray, are skipped while looking), so whole scene lines work:
//   "pigment { color rgb<0.8, 0.5, 0.1> }"      -> 0.8, 0.5, 0.1
//   "#declare Gold = colour srgbf <1, .84, 0, 0.2>;" -> 1, 0.84, 0, srgb, filter 0.2 ("0.2")
//   "color red 1 green 0.5"                      -> 1, 0.5, 0
//   "rgbt 0.5"                                   -> 0.5, 0.5, 0.5, transmit 0.5
//   "color <0.1, 0.2, 0.3, 0.4>"                 -> 0.1, 0.2, 0.3, filter 0.4
//   "color 0.5"                                  -> 0.5 x3, filter 0.5, transmit 0.5
//   "background { color rgb<1,1,1>*0.5 }"        -> 0.5, 0.5, 0.5
//   "pigment { rgb <255/255, 201/255, 107/255> }" -> 1, 201/255, 107/255
//   "checker colour rgb 1 colour rgb 0"          -> 1, 1, 1
//   "[0.0 1.0 color rgb 0.5 color rgb 1]"        -> 0.5, 0.5, 0.5
//   "Background: #FF8000"                        -> 1, 128/255, 0
//   "#abc"                                       -> 0xAA/255, 0xBB/255, 0xCC/255
//   "rgb(200, 128, 1)"                           -> 200/255, 128/255, 1/255
//   "rgb(78%, 50%, 0%)"                          -> 0.78, 0.5, 0
// POV-Ray colours as ReadPovColourAt (PovColour.h) reads them, with
// arithmetic as ReadPovExpressionAt (PovExpression.h) evaluates it. A colour
// starts at "color", "colour" or a keyword standing as a word; one that goes
// on as no colour at all ("color: none", "rgb values") is passed over.
// After it, POV-Ray 3.7 refuses more of a colour ("color", a keyword, a
// vector or a number: "rgb <1,0,0> <0,1,0>", "rgb 1 0.5", "color red 1 rgb
// 0") except where a second colour belongs, and so does this reader:
//  - in a pattern's colour list, the colour right after "checker", "brick",
//    "hexagon", "square" or "triangular": any colour, a name or a number may
//    follow ("checker rgb 1 0.5"); a vector may not;
//  - in an old-style colour map entry "[a b colour colour]" (two constant
//    floats, a comma between them or none): only "color" or "colour" may
//    follow, as POV-Ray demands ("[0 1 rgb 1 rgb 0]" is refused).
// Web forms: WebColours.h. Names: "color Name", or the whole text one colour
// expression starting with a name ("Gray50", "White*0.9"); a name begins with
// an upper-case letter (POV-Ray keywords never do). Without a table they fail
// with NeedsNames.
// Fails: "" and "hello" (NoColour; the snippet is the text without its
// surrounding space); "0.8, 0.5, 0.1", "204 255 51", "<1,0,0>" (Ambiguous; the
// message shows the forms understood); "rgb <1, 0>", "rgbf <1,0,0>" (Malformed);
// "color red 2", "color rgb <1,0,0>*2" ("<1,0,0>*2"), "rgb(256, 0, 0)"
// (OutOfRange); "#FF800080", "rgba(1, 2, 3, 0.5)" (NotOpaque); "color SkyBlue"
// (NeedsNames); "color rgb clock", "color rgb sin(0)", "colour r_cyan" (NotConstant,
// naming "clock", "sin", "r_cyan": a word after "color" that is no colour is
// passed over as prose, "the color is rgb 0.5", and named only when nothing
// else reads); "rgb 1/0" (DivisionByZero, "1/0").
ColourReading ReadColour(std::string_view text);  // failure: ColourReadError

// ReadColour with the names of a table: "color SkyBlue", "Scarlet".
// Fails as ReadColour, and with UnknownName for a name not in the table.
ColourReading ReadColour(std::string_view text, const ColourNames& names);

}  // namespace logic
