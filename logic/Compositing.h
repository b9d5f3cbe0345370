// What POV-Ray 3.7 puts in the image for a surface of one colour in front of
// a background: the mix of filter and transmit, the light the scene works in,
// and the stored 8-bit value. Pure functions, found by rendering with POV-Ray
// 3.7 (tests/povray/StripTest.cpp checks them pixel by pixel).
#pragma once

namespace logic {

// The light a scene works in, which decides how its colours are written and
// how its image is stored:
//   AsWritten  no assumed_gamma; `color rgb…` numbers are used as they stand
//              and the image holds them unchanged (File_Gamma 1);
//   Linear     `global_settings { assumed_gamma 1 }`; `color srgb…` colours
//              are decoded from sRGB before anything mixes them, and the image
//              is sRGB-encoded (POV-Ray 3.7's default output).
enum class Light { AsWritten, Linear };

struct Rgb {
    double red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A colour with POV-Ray's filter and transmit, in the scene's light.
struct Rgbft {
    double red = 0, green = 0, blue = 0, filter = 0, transmit = 0;
    bool operator==(const Rgbft&) const = default;
};

// The sRGB curve (IEC 61966-2-1) POV-Ray 3.7 uses for `srgb` colours and for
// sRGB output: encoded = 12.92·x up to x = 0.0031308, else 1.055·x^(1/2.4) − 0.055.
//   SrgbDecode(0.8) = 0.603827..., SrgbEncode(SrgbDecode(x)) = x, 0 -> 0, 1 -> 1.
double SrgbDecode(double encoded);
double SrgbEncode(double linear);

// POV-Ray 3.7 traces the ray on behind a surface only while more than
// adc_bailout (default 1/255) of the light comes through, measured as the grey
// value of f·C + t with these weights; below it the background adds nothing.
inline constexpr double kAdcBailout = 1.0 / 255.0;
inline constexpr double kGreyRed = 0.297, kGreyGreen = 0.589, kGreyBlue = 0.114;

// The surface's colour C with filter f and transmit t, lit by `ambient 1`
// alone, in front of the background B, per channel (all in the scene's light):
//   (1 − f − t)·C + (f·C + t)·B,  when grey(f·C + t) > kAdcBailout
//   (1 − f − t)·C,                otherwise
//   C (1, 0, 0), f 0.5, t 0,   B (0.8, 0.8, 0.8) -> (0.9, 0, 0)
//   C (0, 0, 1), f 0,   t 0.5, B (0.8, 0.8, 0.8) -> (0.4, 0.4, 0.9)
//   C (1, 0, 0), f 0.01, t 0,  B (1, 1, 1)       -> (0.99, 0, 0): 0.01·0.297 is below the bailout
Rgb Composite(const Rgbft& colour, const Rgb& background);

// The 8-bit value the image stores for one channel: clipped to 0..1, sRGB-encoded
// in Linear light, then floor(v·255 + 0.5).
//   0.5 AsWritten -> 128, 0.5 Linear -> 188, SrgbDecode(0.8) Linear -> 204, -1 -> 0, 2 -> 255.
int StoredByte(double value, Light light);

}  // namespace logic
