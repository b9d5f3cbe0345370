#include "Mixing.h"

#include <algorithm>
#include <cmath>
#include <sstream>

// POV-Ray 3.7 (#version 3.7), a surface of colour C with filter f and
// transmit t, lit only by `ambient 1` (ambient_light 1, no light sources),
// in front of a background B, per channel:
//
//   pixel = C·(1 − f − t) + B·(f·C + t)
//
// The surface's own colour counts by its opacity 1 − f − t; the background
// comes through filtered by C in proportion to f and unchanged in proportion
// to t. Christoph Lipka states this formula in povray.binaries.images,
// 8 Aug 2016, "Complementary colors with high filter and transmit?"; 3.7's
// Trace::ComputeLightedTexture computes it as opacity() = 1 − f − t and
// rgbTransm() = f·C + t.
//
// The ray to the background is traced only while the surface lets through
// more than adc_bailout (default 1/255), measured as the grey value
// 0.297·r + 0.589·g + 0.114·b of f·C + t; below that the background term is
// missing. A dark filter therefore hides the background entirely.
//
// The result is clipped to 0..1 and written as floor(x·255 + 0.5) in single
// precision (File_Gamma 1, no dithering).
//
// All of this happens in linear light (assumed_gamma 1). `color srgb…`
// decodes red, green and blue from sRGB before any of it and leaves filter
// and transmit as given (3.7's parser decodes the colour's RGB part only);
// the background is written `rgb`, so it is linear either way. With the
// default sRGB output the clipped result is sRGB-encoded before it is
// written as floor(e·255 + 0.5). Both directions are the IEC 61966-2-1
// curve: encoded = 12.92·x up to x = 0.0031308, else 1.055·x^(1/2.4) − 0.055.
// 16-bit renders of ramps through both directions match it to the last step
// (RenderTest's SrgbTransfer).

namespace povray_test {
namespace {

constexpr double kGreyWeights[3] = {0.297, 0.589, 0.114};
constexpr double kAdcBailout = 1.0 / 255.0;

// POV-Ray adds and multiplies in single precision, some eight roundings of
// 6e-8 each relative to the terms: where the exact value lies closer than
// this to a half step, the render may land on either neighbour.
constexpr double kRelativeEdge = 2e-6;
// The same for the bailout test, on the grey value.
constexpr double kGreyEdge = 1e-5;

// The expression carries channel ÷ 255 written with six decimals, and that
// is the number POV-Ray reads.
double Fraction(int channel) { return std::nearbyint(channel * 1e6 / 255.0) / 1e6; }

// The 8-bit value of own + behind, the surface's and the background's share,
// as the file stores it.
Allowed Quantise(double own, double behind, File file)
{
    const double edge = kRelativeEdge * (std::fabs(own) + std::fabs(behind) + 1.0 / 255.0);
    const auto step = [file](double linear) {
        const double v = std::clamp(linear, 0.0, 1.0);
        const double stored = file == File::Srgb ? SrgbEncode(v) : v;
        return std::clamp(static_cast<int>(std::floor(stored * 255.0 + 0.5)), 0, 255);
    };
    return {step(own + behind - edge), step(own + behind + edge)};
}

Allowed Union(Allowed a, Allowed b) { return {std::min(a.low, b.low), std::max(a.high, b.high)}; }

}  // namespace

std::array<Allowed, 3> ExpectedPixel(const Surface& surface, const Backdrop& backdrop, Keyword keyword, File file)
{
    const auto linear = [keyword](int channel) {
        return keyword == Keyword::Srgb ? SrgbDecode(Fraction(channel)) : Fraction(channel);
    };
    const double colour[3] = {linear(surface.red), linear(surface.green), linear(surface.blue)};
    const double behind[3] = {backdrop.red, backdrop.green, backdrop.blue};
    const double f = surface.filter;
    const double t = surface.transmit;

    double through[3];
    double grey = 0.0;
    for (int i = 0; i < 3; ++i) {
        through[i] = f * colour[i] + t;
        grey += kGreyWeights[i] * through[i];
    }
    grey = std::min(1.0, std::fabs(grey));
    const bool maySee = grey > kAdcBailout - kGreyEdge;
    const bool mustSee = grey > kAdcBailout + kGreyEdge;

    std::array<Allowed, 3> allowed {};
    for (int i = 0; i < 3; ++i) {
        const double own = colour[i] * (1.0 - f - t);
        const Allowed with = Quantise(own, behind[i] * through[i], file);
        const Allowed without = Quantise(own, 0.0, file);
        allowed[static_cast<std::size_t>(i)] = mustSee ? with : maySee ? Union(with, without) : without;
    }
    return allowed;
}

std::string Describe(const std::array<Allowed, 3>& allowed)
{
    std::ostringstream text;
    text << '(';
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0)
            text << ", ";
        text << allowed[i].low;
        if (allowed[i].high != allowed[i].low)
            text << ".." << allowed[i].high;
    }
    text << ')';
    return text.str();
}

}  // namespace povray_test
