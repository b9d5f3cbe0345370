// POV-Ray 3.7 is the judge of what a colour text means: each text of the
// tables is rendered as a flat patch (ambient only, no gamma on the way), and
// the reader's channels, filter and transmit must give the rendered bytes.
// The numbers keep off half steps (x * 255 = n + 0.5), where POV-Ray and
// FractionToChannel may round apart, and translucent rows use exact channel
// fractions, which the mixing model takes.
#include "Expect.h"
#include "Mixing.h"
#include "Render.h"

#include "logic/ColourReader.h"
#include "logic/Conversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace povray_test {
namespace {

// colors.inc, as scenes that name colours include it; the reader finds the
// same file through POV-Ray's own configuration.
const std::string kIncludeColours = "#include \"colors.inc\"\n";

void ExpectRenderedAsRead(const std::vector<std::string>& texts, Keyword keyword, const std::string& scenePrefix = "")
{
    std::vector<Surface> surfaces;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const logic::ColourReading r = logic::ReadColourWithInclude(text);
        EXPECT_EQ(r.srgb, keyword == Keyword::Srgb);
        surfaces.push_back({logic::FractionToChannel(r.red).value_or(-1),
                            logic::FractionToChannel(r.green).value_or(-1),
                            logic::FractionToChannel(r.blue).value_or(-1), static_cast<double>(r.filter.value_or(0)),
                            static_cast<double>(r.transmit.value_or(0))});
    }
    // An srgb colour shows its channels in the image a user renders (sRGB);
    // an rgb one in the linear file.
    const Output output {.linear = keyword == Keyword::Rgb, .beforeGlobalSettings = scenePrefix};
    const Rendering rendering = RenderPatches(texts, kBackdrop, output);
    ASSERT_TRUE(RenderedCleanly(rendering, texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        ExpectPixel(rendering.patches[i], surfaces[i], kBackdrop, keyword,
                    keyword == Keyword::Rgb ? File::Linear : File::Srgb);
    }
}

TEST(ColourReader, RgbTextsRenderAsRead)
{
    ExpectRenderedAsRead(
        {
            // POV-Ray colour text inside pigment { }
            "color rgb<0.8, 0.6, 0.2>",
            "colour rgb 0.4",
            "rgb <.2, 1., 4e-1>",
            "color rgb 1e",
            "color rgb <- 0, +0.8, 0.501961>",
            "color rgb <0.003922, 0.25, 0.75>",
            "color red 1 green 0.6",
            "color filter 0.2 blue 0.8 transmit 0.4 red 0.6",
            "color rgb 1 red 0.2",
            "color rgb <0.2,0.4,0.6> filter 0.4",
            "color /* a /* nested */ comment */ rgb <1, // to the line's end\n 0.2, 0 >",
            "/* disabled: /* was red */ color rgb <1, 0, 0>; */ color rgb <0.2, 0.4, 0.6>",
            // a vector after "color" alone: 3, 4 and 5 components
            "color <0.2, 0.4, 0.6>",
            "color <0.2, 0.4, 0.6, 0.4>",
            "color <0.2, 0.4, 0.6, 0.4, 0.2>",
            // one number for every component
            "color 0.2",
            "rgbf <1, 0.8, 0, 0.2>",
            "rgbt 0.6",
            "rgbft <0.2, 0.4, 0.6, 0.2, 0.4>",
        },
        Keyword::Rgb);
}

// Constant arithmetic, read as POV-Ray evaluates it.
TEST(ColourReader, ArithmeticRendersAsRead)
{
    ExpectRenderedAsRead(
        {
            "color rgb <1, 0.8, 0.4>*0.4",
            "rgb <255/255, 201/255, 107/255>",
            "rgb (1+1)/5",
            "rgb 1-0.3*2",
            "rgb <1,1,1>*<0.2,0.4>",
            "rgb x*0.8 + z*0.2",
            "rgb -(-0.4)",
            "color red 1 -0.2 green 0.6*0.4",
            "color <0.2, 0.4, 0.6>/2 + 0.1",
            "rgbf <1, 1, 1, 0.5>*0.8",
        },
        Keyword::Rgb);
}

TEST(ColourReader, SrgbTextsRenderAsRead)
{
    ExpectRenderedAsRead(
        {
            // POV-Ray colour text inside pigment { }
            "color srgb <0.8, 0.6, 0.2>",
            "srgb 0.4",
            "colour srgbf <1, 0.8, 0, 0.2>",
            "srgbt 0.6",
            "color srgb 0.501961 filter 0.4",
            "srgbft <0.2, 0.4, 0.6, 0.2, 0.4>",
        },
        Keyword::Srgb);
}

// Names as colors.inc declares them: plain colours, and names made of another
// name times a number (the greys are White times a fraction).
TEST(ColourReader, ColorsIncNamesRenderAsRead)
{
    if (!logic::FindColorsInc())
        GTEST_SKIP() << "POV-Ray's colors.inc is not installed";
    ExpectRenderedAsRead(
        {
            "color SkyBlue",
            "Scarlet",
            "color Gray50",
            "colour Gray25",
            "color Gray95",
            "color Orange",
            "color MediumForestGreen",
            "color Gold filter 0.4",
            "color White*0.8",
            "colour Gray50*0.8 + Red*0.2",
        },
        Keyword::Rgb, kIncludeColours);
}

// Whatever POV-Ray 3.7 refuses to parse is no colour to the reader either.
TEST(ColourReader, TextsPovRayRefusesAreNotReadAsColours)
{
    const std::vector<std::string> texts = {
        "color rgb 0,5",  // a decimal comma
        "color red 1 rgb <1, 0, 0>",  // a keyword after an item
        "color rgb <1, 0, 0",  // an open vector
        "color rgbf",  // a keyword without its number
        "color NoSuchColour",  // a name colors.inc does not declare
        "color rgb <1, 0, 0> <0, 1, 0>",  // two vectors
        // a part with its number glued on: one identifier to POV-Ray
        "color rgb <1, 0, 0> filter0.5", "rgbt 0.25 transmit0.5", "color red 1 blue1", "color red1",
        "color rgb 1 srgbft0",
        // two colours in a row outside a pattern's list
        "color rgb 1 color rgb 0",
        "color t",  // t cannot start a colour after "color"
        "rgb 1/0",  // divide by zero
        "rgb White*0.5",  // more terms than rgb takes
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Rendering rendering = RenderPatches({text}, kBackdrop, Output {.beforeGlobalSettings = kIncludeColours});
        EXPECT_TRUE(rendering.status != 0 || !Complaints(rendering.output).empty()) << "POV-Ray took it:\n"
                                                                                    << rendering.output;
        EXPECT_THROW((void)logic::ReadColourWithInclude(text), logic::ColourReadError);
    }
}

}  // namespace
}  // namespace povray_test
