// The one pixel check both POV-Ray tests make.
#pragma once

#include "Mixing.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>

namespace povray_test {

// Behind every patch. No simple fractions, so that few mixed values land on
// a half step, where rounding could go either way.
inline constexpr Backdrop kBackdrop{0.13, 0.47, 0.71};

inline std::string Show(const Rgb8& p) {
    std::ostringstream text;
    text << '(' << p.red << ", " << p.green << ", " << p.blue << ')';
    return text.str();
}

// A filter or transmit value of a test table, read as POV-Ray reads it.
inline double TableNumber(const std::string& text) {
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << "bad number: " << text;
    return value;
}

// An opaque surface must come out as exactly its channel values; a
// see-through one as POV-Ray mixes it with the backdrop.
inline void ExpectPixel(const Rgb8& pixel, const Surface& surface, const Backdrop& backdrop) {
    if (surface.filter == 0.0 && surface.transmit == 0.0) {
        EXPECT_EQ(pixel.red, surface.red);
        EXPECT_EQ(pixel.green, surface.green);
        EXPECT_EQ(pixel.blue, surface.blue);
        return;
    }
    const auto allowed = ExpectedPixel(surface, backdrop);
    EXPECT_TRUE(allowed[0].Contains(pixel.red) && allowed[1].Contains(pixel.green) &&
                allowed[2].Contains(pixel.blue))
        << "rendered " << Show(pixel) << ", expected " << Describe(allowed);
}

}  // namespace povray_test
