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

// The 8-bit value of own + behind, the surface's and the background's share.
Allowed Quantise(double own, double behind)
{
    const double steps = std::clamp(own + behind, 0.0, 1.0) * 255.0;
    const double edge = kRelativeEdge * (std::fabs(own) + std::fabs(behind) + 1.0 / 255.0) * 255.0;
    const auto step = [](double v) { return std::clamp(static_cast<int>(std::floor(v)), 0, 255); };
    return {step(steps + 0.5 - edge), step(steps + 0.5 + edge)};
}

Allowed Union(Allowed a, Allowed b) { return {std::min(a.low, b.low), std::max(a.high, b.high)}; }

}  // namespace

std::array<Allowed, 3> ExpectedPixel(const Surface& surface, const Backdrop& backdrop)
{
    const double colour[3] = {Fraction(surface.red), Fraction(surface.green), Fraction(surface.blue)};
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
        const Allowed with = Quantise(own, behind[i] * through[i]);
        const Allowed without = Quantise(own, 0.0);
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
