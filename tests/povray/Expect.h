// What both POV-Ray tests share: the expression the picker builds, the
// backdrop, and the checks of a rendering.
#pragma once

#include "Mixing.h"
#include "Render.h"

#include "logic/Conversions.h"
#include "logic/Expression.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>

namespace povray_test {

// Behind every patch. No simple fractions, so that few mixed values land on
// a half step, where rounding could go either way.
inline constexpr Backdrop kBackdrop {0.13, 0.47, 0.71};

inline std::string Show(const Rgb8& p)
{
    std::ostringstream text;
    text << '(' << p.red << ", " << p.green << ", " << p.blue << ')';
    return text.str();
}

// The window's inputs for these channel values and toggles.
inline logic::ExpressionInputs PickerInputs(int red, int green, int blue, bool filter, const std::string& filterText,
                                            bool transmit, const std::string& transmitText)
{
    logic::ExpressionInputs inputs;
    inputs.filter = filter;
    inputs.transmit = transmit;
    inputs.red = logic::FormatFraction(red);
    inputs.green = logic::FormatFraction(green);
    inputs.blue = logic::FormatFraction(blue);
    inputs.filterText = filterText;
    inputs.transmitText = transmitText;
    return inputs;
}

// The expression the picker shows for these channel values and toggles.
inline std::string PickerExpression(int red, int green, int blue, bool filter, const std::string& filterText,
                                    bool transmit, const std::string& transmitText)
{
    return logic::ExpressionText(PickerInputs(red, green, blue, filter, filterText, transmit, transmitText));
}

// What "sRGB でコピー" copies for them.
inline std::string PickerSrgbExpression(int red, int green, int blue, bool filter, const std::string& filterText,
                                        bool transmit, const std::string& transmitText)
{
    return logic::SrgbExpressionText(PickerInputs(red, green, blue, filter, filterText, transmit, transmitText));
}

// POV-Ray ran, said nothing of warnings or errors, and gave every patch.
inline testing::AssertionResult RenderedCleanly(const Rendering& rendering, std::size_t patches)
{
    const std::vector<std::string> complaints = Complaints(rendering.output);
    if (rendering.status != 0 || !rendering.failure.empty() || !complaints.empty() ||
        rendering.patches.size() != patches) {
        testing::AssertionResult failure = testing::AssertionFailure();
        failure << (rendering.failure.empty() ? "pixels read" : rendering.failure) << "; " << rendering.patches.size()
                << " of " << patches << " patches";
        for (const std::string& line : complaints)
            failure << "\n" << line;
        return failure << "\n--- scene\n" << rendering.scene << "--- output\n" << rendering.output;
    }
    return testing::AssertionSuccess();
}

// A filter or transmit value of a test table, read as POV-Ray reads it.
inline double TableNumber(const std::string& text)
{
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << "bad number: " << text;
    return value;
}

// An opaque surface whose keyword suits the file (rgb in a linear file, srgb
// in an sRGB one) must come out as exactly its channel values, the swatch's
// bytes; anything else as POV-Ray mixes and stores it.
inline void ExpectPixel(const Rgb8& pixel, const Surface& surface, const Backdrop& backdrop,
                        Keyword keyword = Keyword::Rgb, File file = File::Linear)
{
    const bool suits = (keyword == Keyword::Rgb) == (file == File::Linear);
    if (suits && surface.filter == 0.0 && surface.transmit == 0.0) {
        EXPECT_EQ(pixel.red, surface.red);
        EXPECT_EQ(pixel.green, surface.green);
        EXPECT_EQ(pixel.blue, surface.blue);
        return;
    }
    const auto allowed = ExpectedPixel(surface, backdrop, keyword, file);
    EXPECT_TRUE(allowed[0].Contains(pixel.red) && allowed[1].Contains(pixel.green) && allowed[2].Contains(pixel.blue))
        << "rendered " << Show(pixel) << ", expected " << Describe(allowed);
}

}  // namespace povray_test
