// Reads a POV-Ray colour map out of a text the user copies from a scene, for
// the colour-map dialog: the entries as the dialog's rows hold them and the
// light the map is written for. Pure but for colors.inc, read as the colour
// reader reads it (ColourFiles.h); "." is the decimal point whatever the
// locale.
#pragma once

#include "logic/ColourMap.h"
#include "logic/ColourReading.h"
#include "logic/Compositing.h"

#include <cstddef>
#include <string_view>

namespace logic {

// Longest text read, in bytes: a 256-entry map with comments, or the scene
// around it; longer texts fail with TooLong without being looked at.
inline constexpr std::size_t kMaxColourMapTextSize = 1 << 18;

struct ColourMapReading {
    ColourMap map;
    Light light;  // Linear when the map is written in srgb colours
};

// The first "color_map {" or "colour_map {" in the text (comments "//" and
// "/* */" skipped, the scene around it ignored) to its "}", all of it or
// nothing. Entries as POV-Ray 3.7 takes them, in the order written:
//   [v C]  [v, C]                      one entry
//   [v1 v2 color C1 color C2]          two entries, (v1, C1) and (v2, C2);
//   [v1, v2 colour C1 colour C2]       "color" or "colour" before each colour
// A value is a constant float expression (PovExpression.h: "1/3", "0.25*2").
// In the one-colour form C is any colour ReadPovColourAt reads ("color" may
// be left out before a keyword: "rgb <1,0,0>"), the items alone ("red 1
// green 0.5", from black), or a colour expression starting with a name or a
// parenthesis or a float ("Red", "Gray50*0.8", "(Red)", "0.5*Red"); a float
// alone is no colour to POV-Ray there ("[0 0.5]" refused), and nothing that
// starts with a vector ("[0 <1,0,0>]", "[0 x*White]" refused).
//   "pigment { gradient x color_map { [0 color Red] [1 color Blue] } }"
//       -> [0 {255,0,0}] [1 {0,0,255}], AsWritten
//   "color_map { [0.2, 0.5 color rgb 1 color rgbt <0,0,1,0.6>] }"
//       -> [0.2 {255,255,255}] [0.5 {0,0,255, transmit "0.6"}]
//   "colour_map { [0 srgb <0.8,0.5,0.2>] [1 srgbf 1] }"
//       -> [0 {204,128,51}] [1 {255,255,255, filter "1"}], Linear
//   "color_map { [1/4 rgb <1,1,1>*0.5] [3/4 color red 1 filter 0.5] }"
//       -> [0.25 {128,128,128}] [0.75 {255,0,0, filter "0.5"}]
// Each colour becomes an entry as the window takes a colour read in
// (ColourReading.h, then TForm1::TakeColour): red, green and blue through
// FractionToChannel (for srgb colours the numbers written, not POV-Ray's
// decoded ones); filter and transmit ticked with their FormatGeneral texts
// when the colour sets them, else unticked with "0". A value is kept as
// FormatGeneral writes it (15 digits), so the map ColourMapText copies reads
// back to the very same entries.
// The light: Linear when a colour is written srgb, else AsWritten. A map that
// mixes srgb colours with rgb ones is refused (MixedLight, quoting the first
// colour that differs from those before it): no one light makes both render
// as POV-Ray renders them. Colours whose red, green and blue are each 0 or
// 1 read the same in both lights and go with either ("[0 color Black] [1
// srgb 0.8]" is Linear).
// Fails with ColourReadError (its message names what was not understood):
//  - TooLong: a text beyond kMaxColourMapTextSize;
//  - NoColourMap: no "color_map" or "colour_map" followed by "{" (one
//    followed by anything else is prose, passed over, except "[", a map
//    without its brace: MalformedMap);
//  - MalformedMap, quoting from the entry's "[" (the map's keyword before the
//    first) through the token that does not belong (to the text's end when
//    none is left): "[0 rgb 0,]" -> "[0 rgb 0,", "[0 1 rgb 1 rgb 0]" -> "[0 1
//    rgb" (the two-colour form needs "color"), "[0 <1,0,0>]" -> "[0 <",
//    "[0 0.5]", a value that is a vector ("[x color Red]" -> "[x"), anything
//    between entries but "[" ("[0 rgb 0] ,"), no "}" before the text ends;
//  - NotConstant: a map identifier ("color_map { M_Wood }"), a value or
//    colour that is no constant ("[clock color Red]", "[0 color rgb clock]");
//  - OutOfRange: a value outside kMinEntryValue..kMaxEntryValue, quoting it
//    ("[1.5 color Red]" -> "1.5"; POV-Ray takes it, the dialog's strip
//    cannot show it), or a colour outside 0..1 ("[0 rgb 2]"; POV-Ray takes it
//    for a map, the rows cannot hold it);
//  - TooFewEntries: fewer than kMinEntries ("color_map { [0 color Red] }",
//    which POV-Ray takes as one colour everywhere), quoting the map;
//  - TooManyEntries: more than kMaxEntries, a two-colour entry counting two,
//    as POV-Ray counts them, quoting the entry beyond;
//  - MixedLight as above;
//  - every failure of a colour as ReadPovColourAt and ToReading give it
//    (Malformed, NeedsNames for a name without a table, UnknownName,
//    DivisionByZero...).
ColourMapReading ReadColourMap(std::string_view text);

// The same with a table of colors.inc names ("[0 color SkyBlue]").
ColourMapReading ReadColourMap(std::string_view text, const ColourNames& names);

// An entry's colour as the window's rows take a colour read in, as above:
//   0.8, 0.5, 0.2, filter 0.5 ("0.5") -> {204, 128, 51, filter "0.5", transmit off "0"}
// The reading's red, green and blue must be in 0..1, as every reader gives them.
MapColour MapColourOf(const ColourReading& reading);

// ReadColourMap reading POV-Ray's colors.inc (found as FindColorsInc finds
// it) only when the map names a colour; fails as ReadColourMap, and with
// NoPovRay as ReadColourWithInclude does. What the dialog calls.
ColourMapReading ReadColourMapWithInclude(std::string_view text);

}  // namespace logic
