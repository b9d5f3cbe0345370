// POV-Ray 3.7 renders every expression the picker builds as exactly the
// colour its rows show, and mixes filter and transmit with what lies behind
// as POV-Ray defines them (see Mixing.cpp). The sRGB copy does the same in the
// image a user renders, sRGB-encoded, where the plain expression comes out
// lighter.
#include "Render.h"
#include "Expect.h"
#include "Mixing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace povray_test {
namespace {

struct Colour {
    int red, green, blue;
};

std::vector<Colour> Colours()
{
    // clang-format off
    std::vector<Colour> colours = {
        // red, green, blue
        {0, 0, 0},
        {255, 255, 255},
        {255, 0, 0},
        {0, 255, 0},
        {0, 0, 255},
        {1, 2, 3},
        {128, 128, 128},
    };
    // clang-format on
    // mt19937's output is fixed by the C++ standard, so the sample is the
    // same on every machine.
    std::mt19937 engine(20250505);
    for (int i = 0; i < 9; ++i) {
        const int red = static_cast<int>(engine() % 256);
        const int green = static_cast<int>(engine() % 256);
        const int blue = static_cast<int>(engine() % 256);
        colours.push_back({red, green, blue});
    }
    return colours;
}

struct Form {
    const char* label;
    bool filter, transmit;
    const char* filterText;
    const char* transmitText;
};

void PrintTo(const Form& form, std::ostream* out) { *out << form.label; }

std::string Show(const Colour& c)
{
    return std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue);
}

class KeywordForms : public testing::TestWithParam<Form> {};

TEST_P(KeywordForms, RenderAsTheRowsShowMixedAsPovRayDefines)
{
    const Form& form = GetParam();
    const std::vector<Colour> colours = Colours();
    std::vector<std::string> expressions;
    for (const Colour& c : colours) {
        expressions.push_back(
            PickerExpression(c.red, c.green, c.blue, form.filter, form.filterText, form.transmit, form.transmitText));
    }

    const Rendering rendering = RenderPatches(expressions, kBackdrop);
    ASSERT_TRUE(RenderedCleanly(rendering, colours.size()));

    const double filter = form.filter ? TableNumber(form.filterText) : 0.0;
    const double transmit = form.transmit ? TableNumber(form.transmitText) : 0.0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Colour& c = colours[i];
        SCOPED_TRACE("channels " + Show(c) + ", " + expressions[i]);
        ExpectPixel(rendering.patches[i], {c.red, c.green, c.blue, filter, transmit}, kBackdrop);
    }
}

// clang-format off
const Form kForms[] = {
    //    label                     filter transmit filter text transmit text
    Form{"rgb",                     false, false,   "",         ""},
    Form{"rgbf_filter_0",           true,  false,   "0",        ""},
    Form{"rgbt_transmit_0",         false, true,    "",         "0"},
    Form{"rgbft_both_0",            true,  true,    "0",        "0"},
    Form{"rgbf_filter_0_5",         true,  false,   "0.5",      ""},
    Form{"rgbf_filter_1",           true,  false,   "1",        ""},
    Form{"rgbt_transmit_0_25",      false, true,    "",         "0.25"},
    Form{"rgbt_transmit_1",         false, true,    "",         "1"},
    Form{"rgbft_0_3_and_0_2",       true,  true,    "0.3",      "0.2"},
    Form{"rgbft_0_and_1",           true,  true,    "0",        "1"},
    // filter + transmit above 1: the surface's own colour counts negatively
    Form{"rgbft_0_75_and_0_5",      true,  true,    "0.75",     "0.5"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Expressions, KeywordForms, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<Form>& row) { return std::string(row.param.label); });

// --- The sRGB copy, in the image a user renders ----------------------------------

const Output kSrgbImage {.linear = false};

// The same toggles, named by the keyword the sRGB copy writes.
struct SrgbForm {
    Form form;
};

void PrintTo(const SrgbForm& row, std::ostream* out) { *out << 's' << row.form.label; }

std::vector<SrgbForm> SrgbForms()
{
    std::vector<SrgbForm> forms;
    for (const Form& form : kForms)
        forms.push_back({form});
    return forms;
}

class SrgbKeywordForms : public testing::TestWithParam<SrgbForm> {};

TEST_P(SrgbKeywordForms, RenderAsTheSwatchMixedInLinearLight)
{
    const Form& form = GetParam().form;
    const std::vector<Colour> colours = Colours();
    std::vector<std::string> expressions;
    for (const Colour& c : colours) {
        expressions.push_back(PickerSrgbExpression(c.red, c.green, c.blue, form.filter, form.filterText, form.transmit,
                                                   form.transmitText));
    }

    const Rendering rendering = RenderPatches(expressions, kBackdrop, kSrgbImage);
    ASSERT_TRUE(RenderedCleanly(rendering, colours.size()));

    const double filter = form.filter ? TableNumber(form.filterText) : 0.0;
    const double transmit = form.transmit ? TableNumber(form.transmitText) : 0.0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Colour& c = colours[i];
        SCOPED_TRACE("channels " + Show(c) + ", " + expressions[i]);
        ExpectPixel(rendering.patches[i], {c.red, c.green, c.blue, filter, transmit}, kBackdrop, Keyword::Srgb,
                    File::Srgb);
    }
}

INSTANTIATE_TEST_SUITE_P(SrgbExpressions, SrgbKeywordForms, testing::ValuesIn(SrgbForms()),
                         [](const testing::TestParamInfo<SrgbForm>& row) {
                             return "s" + std::string(row.param.form.label);
                         });

// Side by side in one sRGB image: the sRGB copy gives the swatch's bytes, the
// plain expression the same values sRGB-encoded, lighter wherever a channel
// lies strictly between 0 and 255. The figures go to the test's XML record.
TEST(SrgbImage, SrgbCopyRendersTheSwatchWhileThePlainExpressionRendersLighter)
{
    const std::vector<Colour> colours = Colours();
    std::vector<std::string> expressions;
    for (const Colour& c : colours) {
        expressions.push_back(PickerSrgbExpression(c.red, c.green, c.blue, false, "0", false, "0"));
        expressions.push_back(PickerExpression(c.red, c.green, c.blue, false, "0", false, "0"));
    }
    const Rendering rendering = RenderPatches(expressions, kBackdrop, kSrgbImage);
    ASSERT_TRUE(RenderedCleanly(rendering, expressions.size()));

    std::ostringstream figures;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Colour& c = colours[i];
        const Rgb8& srgb = rendering.patches[2 * i];
        const Rgb8& rgb = rendering.patches[2 * i + 1];
        SCOPED_TRACE("channels " + Show(c));
        ExpectPixel(srgb, {c.red, c.green, c.blue}, kBackdrop, Keyword::Srgb, File::Srgb);
        ExpectPixel(rgb, {c.red, c.green, c.blue}, kBackdrop, Keyword::Rgb, File::Srgb);
        const int channels[3] = {c.red, c.green, c.blue};
        const int lighter[3] = {rgb.red, rgb.green, rgb.blue};
        for (int k = 0; k < 3; ++k) {
            if (channels[k] > 0 && channels[k] < 255)
                EXPECT_GT(lighter[k], channels[k]) << "channel " << k;
            else
                EXPECT_EQ(lighter[k], channels[k]) << "channel " << k;
        }
        figures << (i > 0 ? "; " : "") << Show(c) << ": srgb " << povray_test::Show(srgb) << " rgb "
                << povray_test::Show(rgb);
    }
    testing::Test::RecordProperty("figures", figures.str());
}

// The curve the expectations rest on, measured: ramps through POV-Ray's sRGB
// decoding (srgb into a linear file) and encoding (rgb into an sRGB file),
// stored with 16 bits, lie on the IEC 61966-2-1 curve to half a step; a plain
// power of 2.2 misses by tens of steps.
TEST(SrgbTransfer, PovRayUsesTheIec61966Curve)
{
    // clang-format off
    const std::vector<double> ramp = {
        // around both ends of the linear segment, and across the range
        0, 0.001, 0.003, 0.0031308, 0.004, 0.01, 0.03, 0.04, 0.04045, 0.041, 0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 0.9, 1,
    };
    // clang-format on
    std::vector<std::string> decoded, encoded;
    for (double v : ramp) {
        std::ostringstream grey;
        grey << '<' << v << ", " << v << ", " << v << '>';
        decoded.push_back("color srgb" + grey.str());
        encoded.push_back("color rgb" + grey.str());
    }
    const Rendering decoding = RenderPatches(decoded, kBackdrop, {.linear = true, .bits = 16});
    const Rendering encoding = RenderPatches(encoded, kBackdrop, {.linear = false, .bits = 16});
    ASSERT_TRUE(RenderedCleanly(decoding, ramp.size()));
    ASSERT_TRUE(RenderedCleanly(encoding, ramp.size()));

    constexpr double kTop = 65535.0;
    // Half a step, and single precision's share of a value near 1.
    constexpr double kSlack = 0.5 + 0.01;
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        SCOPED_TRACE("value " + std::to_string(ramp[i]));
        EXPECT_NEAR(decoding.patches[i].green, SrgbDecode(ramp[i]) * kTop, kSlack);
        EXPECT_NEAR(encoding.patches[i].green, SrgbEncode(ramp[i]) * kTop, kSlack);
    }
}

// What the documentation tells users: srgb only after assumed_gamma is set.
TEST(SrgbImage, SrgbBeforeAssumedGammaStopsThePovRayParser)
{
    Output early = kSrgbImage;
    early.beforeGlobalSettings = "#declare Early = color srgb<0.501961, 0.501961, 0.501961>;\n";
    const Rendering rendering = RenderPatches({"color Early"}, kBackdrop, early);
    EXPECT_TRUE(rendering.patches.empty());
    // POV-Ray wraps its message at 80 columns.
    std::string output = rendering.output;
    std::replace(output.begin(), output.end(), '\n', ' ');
    std::string words;
    std::istringstream stream(output);
    for (std::string word; stream >> word;)
        words += (words.empty() ? "" : " ") + word;
    EXPECT_NE(words.find("Cannot parse sRGB colors before assumed_gamma has been set"), std::string::npos)
        << rendering.output;
}

}  // namespace
}  // namespace povray_test
