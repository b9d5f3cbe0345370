// The pixel POV-Ray 3.7 must produce for a surface of the picker's colour,
// worked out from the channel values, not taken from a render.
#pragma once

#include "logic/Compositing.h"

#include <array>
#include <string>

namespace povray_test {

// What lies behind every patch: the scene's background colour.
struct Backdrop {
    double red, green, blue;
};

struct Surface {
    int red, green, blue;  // channel values 0..255, as the rows show them
    double filter = 0.0;
    double transmit = 0.0;
};

// The 8-bit values one channel may take. One value, except where the exact
// value lies on a rounding edge and single-precision arithmetic may tip it
// either way; then its two neighbours.
struct Allowed {
    int low, high;
    bool Contains(int value) const { return low <= value && value <= high; }
};

// How the surface's colour is written in the scene and how the image is stored.
enum class Keyword { Rgb, Srgb };  // color rgb…: linear; color srgb…: red, green, blue sRGB-encoded
enum class File { Linear, Srgb };  // File_Gamma 1, or POV-Ray 3.7's default sRGB output

std::array<Allowed, 3> ExpectedPixel(const Surface& surface, const Backdrop& backdrop, Keyword keyword = Keyword::Rgb,
                                     File file = File::Linear);

// The sRGB transfer functions (IEC 61966-2-1), the curve POV-Ray 3.7 uses for
// the srgb keywords and for sRGB output: the logic's own, which SrgbTransfer
// measures against POV-Ray.
using logic::SrgbDecode;
using logic::SrgbEncode;

std::string Describe(const std::array<Allowed, 3>& allowed);

}  // namespace povray_test
