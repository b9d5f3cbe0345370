// POV-Ray 3.7 renders every expression the picker builds as exactly the
// colour its rows show, and mixes filter and transmit with what lies behind
// as POV-Ray defines them (see Mixing.cpp).
#include "Render.h"
#include "Expect.h"
#include "Mixing.h"

#include <gtest/gtest.h>

#include <random>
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
INSTANTIATE_TEST_SUITE_P(Expressions, KeywordForms, testing::Values(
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
    Form{"rgbft_0_75_and_0_5",      true,  true,    "0.75",     "0.5"}),
    [](const testing::TestParamInfo<Form>& row) { return std::string(row.param.label); });
// clang-format on

}  // namespace
}  // namespace povray_test
