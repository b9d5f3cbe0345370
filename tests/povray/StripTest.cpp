// POV-Ray 3.7 is the oracle of the colour-map strip. Each map of the table is
// rendered as the strip shows it: `pigment { gradient x color_map { … } }`
// across the image in front of the strip's checker, one pixel per column, an
// orthographic camera; as written (no assumed_gamma, File_Gamma 1, so the PNG
// holds the numbers) or in linear light (assumed_gamma 1, srgb colours, the
// default sRGB output). Every pixel must match, within 1 per channel, both
// the logic's colour at its column composited over its checker square and
// the pixel of the real strip widget grabbed offscreen.
#include "Render.h"
#include "StripScene.h"

#include "logic/ColourMap.h"
#include "logic/ColourMapText.h"
#include "logic/Compositing.h"
#include "logic/Conversions.h"
#include "logic/Expression.h"
#include "toolkit/ColourMapStrip.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace povray_test {
namespace {

using logic::ColourMap;
using logic::Light;
using logic::MapColour;
using logic::MapEntry;

constexpr int kHeight = 2 * tk::kCheckerSquare;
// One step of 8-bit rounding either way: POV-Ray mixes in single precision.
constexpr int kTolerance = 1;

MapColour Opaque(int red, int green, int blue) { return {red, green, blue}; }
MapColour Rgbf(int red, int green, int blue, const char* filter) { return {red, green, blue, true, false, filter}; }
MapColour Rgbt(int red, int green, int blue, const char* transmit)
{
    return {red, green, blue, false, true, "0", transmit};
}
MapColour Rgbft(int red, int green, int blue, const char* filter, const char* transmit)
{
    return {red, green, blue, true, true, filter, transmit};
}

// The most entries POV-Ray takes, values in order but colours, filters and
// transmits scattered, and one step.
std::vector<MapEntry> Longest()
{
    std::mt19937 engine(27);  // the standard fixes mt19937's output
    std::vector<MapEntry> entries;
    for (std::size_t i = 0; i < logic::kMaxEntries; ++i) {
        const auto channel = [&engine] { return static_cast<int>(engine() % 256); };
        MapColour colour = Opaque(channel(), channel(), channel());
        colour.filter = i % 5 == 1;
        colour.transmit = i % 7 == 3;
        colour.filterText = logic::FormatGeneral(static_cast<long double>(engine() % 101) / 100);
        colour.transmitText = logic::FormatGeneral(static_cast<long double>(engine() % 101) / 100);
        const std::size_t place = i == 128 ? 127 : i;  // 127 and 128 share a value
        entries.push_back({static_cast<double>(place) / (logic::kMaxEntries - 1), colour});
    }
    return entries;
}

struct Strip {
    const char* label;
    std::vector<MapEntry> entries;
    Light light;
    int width;
    // The map as the scene writes it; empty: as the strip's copy writes it.
    std::string sceneMap;
};

void PrintTo(const Strip& strip, std::ostream* out) { *out << strip.label; }

std::vector<Strip> Strips()
{
    const MapColour red = Opaque(255, 0, 0), green = Opaque(0, 255, 0), blue = Opaque(0, 0, 255);
    // A value exactly at the middle of column 32 of 64, 32.5 / 64, and one
    // a hair above the middle of column 16: which side a step gives there.
    const double atColumn = 32.5 / 64, pastColumn = 16.5 / 64 + 1e-9;
    // clang-format off
    return {
        // label | entries | light | width | map as the scene writes it
        {"two colours", {{0, red}, {1, blue}}, Light::AsWritten, 64, ""},
        {"inside 0.3 to 0.7", {{0.3, Opaque(10, 200, 30)}, {0.7, Opaque(250, 250, 0)}}, Light::AsWritten, 64, ""},
        {"step at a column's middle: the earlier side takes it",
         {{0, red}, {atColumn, red}, {atColumn, green}, {atColumn, blue}, {1, Opaque(255, 255, 255)}},
         Light::AsWritten, 64, ""},
        {"step at the last entry, at a column's middle", {{0, red}, {atColumn, green}, {atColumn, blue}},
         Light::AsWritten, 64, ""},
        {"step at the first entry, at a column's middle", {{atColumn, red}, {atColumn, green}, {1, blue}},
         Light::AsWritten, 64, ""},
        {"step a hair past a column's middle", {{0, red}, {pastColumn, red}, {pastColumn, green}, {1, blue}},
         Light::AsWritten, 64, ""},
        {"out of order: the last checked first", {{0.5, red}, {0.2, green}, {0.3, blue}}, Light::AsWritten, 64, ""},
        {"out of order: a scan that passes an entry",
         {{0, red}, {0.8, green}, {0.4, blue}, {1, Opaque(255, 255, 255)}}, Light::AsWritten, 64, ""},
        {"out of order, scattered", {{0.6, Opaque(255, 0, 255)}, {0.3, green}, {0.8, blue}, {0.1, red},
         {0.5, Opaque(255, 255, 0)}, {0.7, Opaque(0, 128, 128)}}, Light::AsWritten, 64, ""},
        {"filter and transmit",
         {{0, Rgbf(255, 0, 0, "0.5")}, {0.4, Rgbt(0, 255, 0, "0.7")}, {0.7, Rgbft(0, 0, 255, "0.3", "0.4")},
          {1, Rgbt(200, 100, 50, "1")}},
         Light::AsWritten, 64, ""},
        {"filter across the bailout", {{0, Rgbf(255, 0, 0, "0")}, {1, Rgbf(255, 0, 0, "0.04")}}, Light::AsWritten,
         64, ""},
        {"the checker alone", {{0, Rgbt(0, 0, 0, "1")}, {1, Rgbt(255, 255, 255, "1")}}, Light::AsWritten, 32, ""},
        {"256 entries", Longest(), Light::AsWritten, 512, ""},
        {"two-colour entries", {{0.2, red}, {0.5, green}, {0.5, blue}, {0.9, Rgbt(255, 255, 0, "0.6")}},
         Light::AsWritten, 64,
         "color_map { [0.2, 0.5 color rgb <1, 0, 0> color rgb <0, 1, 0>]"
         " [0.5, 0.9 color rgb <0, 0, 1> color rgbt <1, 1, 0, 0.6>] }"},
        {"srgb in linear light", {{0, red}, {0.5, Rgbt(128, 128, 128, "0.5")}, {1, blue}}, Light::Linear, 64, ""},
        {"linear light: filter and transmit", {{0, Rgbf(255, 128, 0, "0.8")}, {0.5, Rgbft(20, 40, 250, "0.2", "0.3")},
         {1, Rgbt(0, 0, 0, "0.9")}}, Light::Linear, 64, ""},
        {"linear light: 256 entries", Longest(), Light::Linear, 512, ""},
    };
    // clang-format on
}

std::string Scene(const Strip& strip, const ColourMap& map)
{
    return StripScene(strip.sceneMap.empty() ? logic::ColourMapText(map, strip.light) : strip.sceneMap, strip.light,
                      strip.width, kHeight);
}

// What the strip must show at (x, y), worked out by the logic alone.
Rgb8 Expected(const ColourMap& map, Light light, int width, int x, int y)
{
    const bool pale = (x / tk::kCheckerSquare + y / tk::kCheckerSquare) % 2 == 0;
    const int grey = pale ? tk::kCheckerLight : tk::kCheckerDark;
    const logic::Rgbft behind = logic::ColourNumbers(Opaque(grey, grey, grey), light);
    const logic::Rgb pixel =
        logic::Composite(map.At((x + 0.5) / width, light), {behind.red, behind.green, behind.blue});
    return {logic::StoredByte(pixel.red, light), logic::StoredByte(pixel.green, light),
            logic::StoredByte(pixel.blue, light)};
}

bool Near(const Rgb8& a, const Rgb8& b)
{
    return std::abs(a.red - b.red) <= kTolerance && std::abs(a.green - b.green) <= kTolerance &&
           std::abs(a.blue - b.blue) <= kTolerance;
}

std::string Show(const Rgb8& p)
{
    return "(" + std::to_string(p.red) + ", " + std::to_string(p.green) + ", " + std::to_string(p.blue) + ")";
}

testing::AssertionResult RenderedCleanly(const Picture& picture, Light light)
{
    const std::string faults = RenderFaults(picture, light);
    if (faults.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << faults;
}

class Oracle : public testing::TestWithParam<Strip> {};

TEST_P(Oracle, LogicAndStripMatchPovRayAtEveryPixel)
{
    const Strip& strip = GetParam();
    const ColourMap map(strip.entries);
    Output output;
    output.linear = strip.light == Light::AsWritten;
    const Picture picture = RenderPicture(Scene(strip, map), strip.width, kHeight, output);
    ASSERT_TRUE(RenderedCleanly(picture, strip.light));

    tk::ColourMapStrip widget(map);
    widget.setLight(strip.light);
    widget.resize(strip.width, kHeight);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    const QImage shown = widget.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(strip.width, kHeight));

    int logicMisses = 0, stripMisses = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < strip.width; ++x) {
            const Rgb8 rendered = picture.At(x, y);
            const Rgb8 expected = Expected(map, strip.light, strip.width, x, y);
            const QRgb pixel = shown.pixel(x, y);
            const Rgb8 painted {qRed(pixel), qGreen(pixel), qBlue(pixel)};
            const std::string where =
                "(" + std::to_string(x) + ", " + std::to_string(y) + ") rendered " + Show(rendered);
            // The first few misses of each, not thousands.
            if (!Near(rendered, expected) && ++logicMisses <= 5)
                ADD_FAILURE() << where << ", logic " << Show(expected);
            if (!Near(rendered, painted) && ++stripMisses <= 5)
                ADD_FAILURE() << where << ", strip " << Show(painted);
        }
    }
    EXPECT_EQ(logicMisses, 0);
    EXPECT_EQ(stripMisses, 0);
}

INSTANTIATE_TEST_SUITE_P(ColourMapStrip, Oracle, testing::ValuesIn(Strips()));

// One entry more than kMaxEntries is what POV-Ray 3.7 refuses, and the
// two-colour form counts twice: the limit is POV-Ray's.
TEST(ColourMapLimit, OneEntryMoreThanTheMapHoldsIsRefusedByPovRay)
{
    struct Row {
        const char* label;
        std::size_t entries;
        bool twoColourForm;
        bool accepted;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // label | entries | two-colour form | POV-Ray renders it
        {"kMaxEntries", logic::kMaxEntries, false, true},
        {"one more", logic::kMaxEntries + 1, false, false},
        {"kMaxEntries as two-colour entries", logic::kMaxEntries, true, true},
        {"two more as two-colour entries", logic::kMaxEntries + 2, true, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::ostringstream map;
        map << "color_map {";
        const auto at = [&row](std::size_t i) {
            return std::to_string(static_cast<double>(i) / static_cast<double>(row.entries - 1));
        };
        for (std::size_t i = 0; i < row.entries; i += row.twoColourForm ? 2 : 1) {
            map << (row.twoColourForm ? " [" + at(i) + ", " + at(i + 1) + " color rgb 0 color rgb 1]"
                                      : " [" + at(i) + " color rgb " + std::to_string(i % 2) + "]");
        }
        map << " }";
        Output output;
        const std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1 }\n"
                                  "camera { orthographic location <0.5, 0.5, -1> right <1, 0, 0> up <0, 1, 0> }\n"
                                  "plane { z, 0 pigment { gradient x " +
                                  map.str() + " } finish { ambient 1 diffuse 0 } }\n";
        const Picture picture = RenderPicture(scene, 4, 1, output);
        if (row.accepted) {
            EXPECT_TRUE(RenderedCleanly(picture, Light::Linear));
        } else {
            EXPECT_NE(picture.status, 0);
            EXPECT_NE(picture.output.find("Blend_Map too long"), std::string::npos) << picture.output;
        }
    }
}

}  // namespace
}  // namespace povray_test

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // ctest lists the tests at build time, where there may be no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
