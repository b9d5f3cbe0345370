// POV-Ray 3.7 is the judge of what a colour-map text means. Each text of the
// table is read, then rendered by POV-Ray inside `pigment { gradient x … }`
// across a strip one pixel per column, in front of a background; the logic's
// colour of the map read (ColourMap::At at the column's middle, over the same
// background) must give every pixel within 1 per channel. The scene always
// says assumed_gamma 1, so POV-Ray mixes the numbers as they stand; a map
// read AsWritten is stored with File_Gamma 1, one read in Linear light as
// sRGB, the default. Texts the reader refuses are refused by POV-Ray too,
// unless the row says why the reader refuses what POV-Ray takes.
#include "Expect.h"
#include "Render.h"

#include "logic/ColourFiles.h"
#include "logic/ColourMap.h"
#include "logic/ColourMapReader.h"
#include "logic/Compositing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace povray_test {
namespace {

using logic::Light;

// Behind the strip, so that filter and transmit show.
constexpr logic::Rgb kBackground {0.2, 0.4, 0.6};
// One step of 8-bit rounding either way: POV-Ray mixes in single precision.
constexpr int kTolerance = 1;

// The map text across a strip `width` pixels wide and one high; `before`
// goes after the global settings (an #include).
std::string Scene(const std::string& map, int width, const std::string& before = "")
{
    std::ostringstream scene;
    scene << "#version 3.7;\nglobal_settings { assumed_gamma 1 }\n#include \"colors.inc\"\n"
          << before << "camera { orthographic location <" << width / 2.0 << ", 0.5, -1> direction <0, 0, 1> right <"
          << width << ", 0, 0> up <0, 1, 0> }\n"
          << "background { rgb <" << kBackground.red << ", " << kBackground.green << ", " << kBackground.blue << "> }\n"
          << "plane { z, 0\n  pigment { gradient x\n"
          << map << "\n  scale <" << width << ", 1, 1> }\n  finish { ambient 1 diffuse 0 }\n}\n";
    return scene.str();
}

// POV-Ray ran, said nothing of warnings or errors, and gave the pixels.
testing::AssertionResult RenderedCleanly(const Picture& picture)
{
    const std::vector<std::string> complaints = Complaints(picture.output);
    if (picture.status == 0 && picture.failure.empty() && complaints.empty())
        return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure() << picture.failure;
    for (const std::string& line : complaints)
        failure << "\n" << line;
    return failure << "\n--- scene\n" << picture.scene << "--- output\n" << picture.output;
}

bool Near(const Rgb8& a, const Rgb8& b)
{
    return std::abs(a.red - b.red) <= kTolerance && std::abs(a.green - b.green) <= kTolerance &&
           std::abs(a.blue - b.blue) <= kTolerance;
}

// Every column of the rendered strip against the logic's colour of the map read.
void ExpectRenderedAsRead(const logic::ColourMapReading& read, const std::string& scene, int width)
{
    Output output;
    output.linear = read.light == Light::AsWritten;
    const Picture picture = RenderPicture(scene, width, 1, output);
    ASSERT_TRUE(RenderedCleanly(picture));
    int misses = 0;
    for (int x = 0; x < width; ++x) {
        const logic::Rgb mixed = logic::Composite(read.map.At((x + 0.5) / width, read.light), kBackground);
        const Rgb8 expected {logic::StoredByte(mixed.red, read.light), logic::StoredByte(mixed.green, read.light),
                             logic::StoredByte(mixed.blue, read.light)};
        // The first few misses, not hundreds.
        if (!Near(picture.At(x, 0), expected) && ++misses <= 5)
            ADD_FAILURE() << "column " << x << ": rendered " << Show(picture.At(x, 0)) << ", read " << Show(expected);
    }
    EXPECT_EQ(misses, 0);
}

struct Accepted {
    const char* label;
    const char* text;
    Light light;
};

TEST(ColourMapReader, MapsRenderAsRead)
{
    if (!logic::FindColorsInc())
        GTEST_SKIP() << "POV-Ray's colors.inc is not installed";
    constexpr int kWidth = 64;
    // clang-format off
    const std::vector<Accepted> rows = {
        // label | map text | light read
        {"both entry forms",
         "color_map { [0 color rgb <1,0,0>] [0.3, 0.6 color rgb <0,1,0> color rgbf <0,0,1,0.5>]\n"
         "  [1 rgbt <1,1,0,0.4>] }", Light::AsWritten},
        {"two-colour entries without commas",
         "color_map { [pi/8 0.5 color rgb 0.2 colour rgb 0.9] [0.5 1 colour rgb 0.9 color rgb 0.4] }",
         Light::AsWritten},
        {"names", "colour_map { [0 color SkyBlue] [0.5 Scarlet] [0.5 color Gold filter 0.4] [1 color Gray50] }",
         Light::AsWritten},
        {"arithmetic",
         "color_map { [0.1 color rgb <0.83,0.79,0.75>*0.8] [1/3 rgb (1+1)/5] [0.25*3 color White*0.9]\n"
         "  [0.9 color red 1 -0.2 green 0.6*0.4] }", Light::AsWritten},
        {"comments", "color_map { // the ends\n  [0 /* dark */ rgb 0.1] /* [0.5 rgb 1] */ [1, rgb <0.2, 0.6, 1>] }",
         Light::AsWritten},
        {"items alone, names in parentheses or after a float",
         "color_map { [0 red 1 blue 0.4] [0.4 (Red)] [0.6 pi*Red/4] [0.7 (1)*Blue] [0.8 0.5*Green]\n"
         "  [1 filter 0.6 green 0.8] }", Light::AsWritten},
        {"one number for all five", "color_map { [0 color 0.3] [1 color rgb 1] }", Light::AsWritten},
        {"out of order", "color_map { [0.6, 0.2 color Red color Blue] [0.4 rgb 1] [0.8 color Green] }",
         Light::AsWritten},
        {"a step", "color_map { [0 rgb 0] [0.5 rgb 0] [0.5 rgb 1] [1 rgb <1,0.5,0>] }", Light::AsWritten},
        {"srgb", "color_map { [0 srgb <0.8, 0.5, 0.2>] [0.5 srgbt <0.2, 0.4, 0.6, 0.5>]\n"
         "  [1 color srgbf <1, 0.84, 0, 0.2>] }", Light::Linear},
        {"srgb beside black and white", "color_map { [0 color Black] [0.4 srgb 0.5] [0.7 rgb 1] [1 srgb 0.1] }",
         Light::Linear},
    };
    // clang-format on
    for (const Accepted& row : rows) {
        SCOPED_TRACE(row.label);
        const logic::ColourMapReading read = logic::ReadColourMapWithInclude(row.text);
        EXPECT_EQ(read.light, row.light);
        ExpectRenderedAsRead(read, Scene(row.text, kWidth), kWidth);
    }
}

// POV-Ray's own colour-map files (the wood and marble maps of its include
// directory) as a user copies one whole: a declaration, comments, 255 entries.
TEST(ColourMapReader, PovRaysMapFilesRenderAsRead)
{
    const std::filesystem::path directory = "/usr/share/povray-3.7/include";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        if (entry.path().extension() == ".map")
            files.push_back(entry.path());
    if (files.empty())
        GTEST_SKIP() << "no .map files in " << directory;
    constexpr int kWidth = 512;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const logic::ColourMapReading read = logic::ReadColourMap(text);
        EXPECT_EQ(read.light, Light::AsWritten);
        // The scene includes the file and uses the map it declares.
        const std::size_t map = text.find("\ncolor_map");
        const std::size_t declare = text.rfind("#declare ", map);
        ASSERT_NE(declare, std::string::npos);
        const std::string name = text.substr(declare + 9, text.find_first_of(" =", declare + 9) - declare - 9);
        ExpectRenderedAsRead(read, Scene("color_map { " + name + " }", kWidth, "#include \"" + file.string() + "\"\n"),
                             kWidth);
    }
}

struct Refusal {
    const char* label;
    std::string text;
    // Empty when POV-Ray refuses the text too; else why the reader refuses
    // what POV-Ray renders.
    const char* why;
};

std::string Entries(std::size_t count)
{
    std::string text = "color_map {";
    for (std::size_t i = 0; i < count; ++i)
        text += " [" + std::to_string(static_cast<double>(i) / static_cast<double>(count - 1)) + " rgb 0.5]";
    return text + " }";
}

TEST(ColourMapReader, TextsPovRayRefusesAreNotReadAsMaps)
{
    // clang-format off
    const std::vector<Refusal> rows = {
        // label | map text | why the reader refuses what POV-Ray renders
        {"a vector alone", "color_map { [0 <1,0,0>] [1 rgb 1] }", ""},
        {"a vector in parentheses", "color_map { [0 (<1,0,0>)] [1 rgb 1] }", ""},
        {"a colour expression starting with a vector", "color_map { [0 <1,1,1,0,0>*White] [1 rgb 1] }", ""},
        {"a colour expression starting with t", "color_map { [0 t*+White] [1 rgb 1] }", ""},
        {"a colour expression starting with x", "color_map { [0 x*White] [1 rgb 1] }", ""},
        {"a float alone", "color_map { [0 0.5] [1 rgb 1] }", ""},
        {"two colours without color", "color_map { [0 1 rgb 1 rgb 0] }", ""},
        {"a name without color in the two-colour form", "color_map { [0 1 color Red Blue] }", ""},
        {"a comma after the second value", "color_map { [0, 1, color Red color Blue] }", ""},
        {"a comma after a colour", "color_map { [0 color Red,] [1 color Blue] }", ""},
        {"three colours", "color_map { [0 1 color Red color Blue color Green] }", ""},
        {"a comma between entries", "color_map { [0 color Red] , [1 color Blue] }", ""},
        {"a number after a colour", "color_map { [0 color Red 0.5] [1 color Blue] }", ""},
        {"a vector as the value", "color_map { [x color Red] [1 color Blue] }", ""},
        {"a colour as the value", "color_map { [0 -Red] [1 Blue] }", ""},
        {"t as the second value", "color_map { [0 t color Red color Blue] }", ""},
        {"an empty entry", "color_map { [0 color Red] [] }", ""},
        {"an entry not closed", "color_map { [0 color Red] [1 color Blue }", ""},
        {"no brace", "color_map [0 color Red] [1 color Blue] }", ""},
        {"no entry", "color_map { }", ""},
        {"kMaxEntries + 1", Entries(logic::kMaxEntries + 1), ""},
        {"one entry", "color_map { [0 color Red] }",
         "one colour everywhere: the dialog needs two ends to edit"},
        {"a value above 1", "color_map { [0 color Red] [1.5 color Blue] }",
         "the strip and the dialog hold values in 0..1"},
        {"a colour out of range", "color_map { [0 rgb 2] [1 color Blue] }",
         "the window's rows hold colours in 0..1"},
        {"a colour expression out of range", "color_map { [0 1+Red] [1 Blue] }",
         "the window's rows hold colours in 0..1"},
        {"clock as a value", "color_map { [clock color Red] [1 color Blue] }",
         "no constant: the map would change with the animation"},
        {"srgb beside rgb", "color_map { [0 srgb 0.5] [1 rgb 0.5] }",
         "no one light makes both render as POV-Ray renders them"},
    };
    // clang-format on
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_THROW((void)logic::ReadColourMapWithInclude(row.text), logic::ColourReadError);
        const Picture picture = RenderPicture(Scene(row.text, 4), 4, 1);
        if (*row.why == '\0')
            EXPECT_NE(picture.status, 0) << "POV-Ray took it:\n" << picture.output;
        else
            EXPECT_TRUE(RenderedCleanly(picture));
    }
}

}  // namespace
}  // namespace povray_test
