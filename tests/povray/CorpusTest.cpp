// POV-Ray's own sample scenes (Debian's povray-examples) as a corpus of the
// colour lines scene authors write: every line naming a colour keyword is
// read as a user pastes it, and a sample of those read is rendered by POV-Ray
// 3.7 to the channels the reader gives. The files are read where the package
// installs them, never copied: their licence is POV-Ray's.
#include "Expect.h"
#include "Mixing.h"
#include "Render.h"

#include "logic/ColourReader.h"
#include "logic/Conversions.h"
#include "logic/PovColour.h"
#include "logic/PovTokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace povray_test {
namespace {

const std::filesystem::path kExamples = "/usr/share/doc/povray/examples";

// Share of the corpus's colour lines that must be read.
constexpr double kLeastShareRead = 0.90;
// Besides every line with arithmetic or a second colour, every this many of
// the other lines read is rendered.
constexpr std::size_t kSampleEvery = 20;

struct Line {
    std::string where;  // file:line
    std::string text;
};

// Every line of the scene and include files that names a colour keyword
// ("color", "colour", "rgb"... "srgbft") as POV-Ray reads the line: outside
// comments, where nothing counts.
std::vector<Line> ColourLines()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kExamples))
        if (entry.is_regular_file() && (entry.path().extension() == ".pov" || entry.path().extension() == ".inc"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Line> lines;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            const logic::PovText t(text);
            for (std::size_t i = 0; i < t.size(); ++i)
                if (t.isWord(i) && logic::IsPovColourStart(t.at(i))) {
                    lines.push_back({file.lexically_relative(kExamples).string() + ":" + std::to_string(number), text});
                    break;
                }
        }
    }
    return lines;
}

// The POV-Ray colour the reader read first in the line, found as the reader
// looks (the first colour start that makes a colour); nullopt when the
// line's colour is of another kind (a web form, a bare name).
std::optional<logic::PovColour> FirstPovColour(const logic::PovText& t, const logic::ColourNames& names)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t.isMark(i, '#') || (t.isWord(i) && t.isMark(i + 1, '(') && t.glued(i + 1)))
            return std::nullopt;
        if (!t.isWord(i) || !logic::IsPovColourStart(t.at(i)))
            continue;
        if (auto c = logic::ReadPovColourAt(t, i, &names))
            return c;
    }
    return std::nullopt;
}

// The colour holds arithmetic: an operator after an operand.
bool HasArithmetic(const logic::PovText& t, std::size_t first, std::size_t next)
{
    for (std::size_t i = first + 1; i < next; ++i) {
        const bool afterOperand = t.isNumber(i - 1) || t.isMark(i - 1, '>') || t.isMark(i - 1, ')') ||
                                  (t.isWord(i - 1) && !logic::IsPovColourStart(t.at(i - 1)));
        if (t.isMark(i, '*') || t.isMark(i, '/') || ((t.isMark(i, '+') || t.isMark(i, '-')) && afterOperand))
            return true;
    }
    return false;
}

// The byte POV-Ray 3.7 writes for a linear value: floor(x·255 + 0.5) in
// single precision (Mixing.cpp), which at a half step may differ from the
// window's channel (FractionToChannel rounds ties to even).
int WrittenByte(long double value)
{
    const float x = static_cast<float>(value);
    return static_cast<int>(std::floor(x * 255.0f + 0.5f));
}

TEST(Corpus, SampleScenesColourLinesAreReadAndRenderAsRead)
{
    ASSERT_TRUE(std::filesystem::is_directory(kExamples))
        << kExamples << " is missing: scripts/setup installs povray-examples";
    const std::optional<std::string> include = logic::FindColorsInc();
    ASSERT_TRUE(include.has_value()) << "POV-Ray's colors.inc is not installed";
    std::ifstream in(*include);
    const logic::ColourNames names =
        logic::ReadColourNames(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));

    const std::vector<Line> lines = ColourLines();
    ASSERT_GT(lines.size(), 1000u);
    std::size_t read = 0, others = 0;
    std::vector<std::string> colours;
    std::vector<logic::ColourReading> readings;
    std::vector<std::string> sources;
    for (const Line& line : lines) {
        logic::ColourReading r;
        try {
            r = logic::ReadColourWithInclude(line.text, *include);
        } catch (const logic::ColourReadError&) {
            continue;
        }
        ++read;
        const logic::PovText t(line.text);
        const std::optional<logic::PovColour> colour = FirstPovColour(t, names);
        if (!colour || r.srgb)
            continue;  // sRGB needs assumed_gamma before its declaration
        const bool arithmetic = HasArithmetic(t, colour->first, colour->next);
        const bool second = t.isWord(colour->next) && logic::IsPovColourStart(t.at(colour->next));
        if (!arithmetic && !second && others++ % kSampleEvery != 0)
            continue;
        colours.emplace_back(t.span(colour->first, colour->next - 1));
        sources.push_back(line.where + ": " + line.text);
        readings.push_back(r);
    }
    const double share = static_cast<double>(read) / static_cast<double>(lines.size());
    std::cout << "[ corpus   ] " << read << " of " << lines.size() << " colour lines read (" << share * 100 << " %), "
              << colours.size() << " rendered\n";
    EXPECT_GE(share, kLeastShareRead);

    // Each colour #declared as the line writes it, shown as a flat patch.
    std::string declarations = "#include \"colors.inc\"\n";
    std::vector<std::string> pigments;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        declarations += "#declare Read" + std::to_string(i) + " = " + colours[i] + ";\n";
        pigments.push_back("Read" + std::to_string(i));
    }
    const Rendering rendering =
        RenderPatches(pigments, kBackdrop, Output {.linear = true, .beforeGlobalSettings = declarations});
    ASSERT_TRUE(RenderedCleanly(rendering, pigments.size()));
    for (std::size_t i = 0; i < pigments.size(); ++i) {
        SCOPED_TRACE(sources[i]);
        const logic::ColourReading& r = readings[i];
        const Rgb8& pixel = rendering.patches[i];
        if (r.filter.value_or(0) == 0 && r.transmit.value_or(0) == 0) {
            EXPECT_EQ(pixel.red, WrittenByte(r.red));
            EXPECT_EQ(pixel.green, WrittenByte(r.green));
            EXPECT_EQ(pixel.blue, WrittenByte(r.blue));
            continue;
        }
        // Translucent: as POV-Ray mixes the surface's channels with the backdrop.
        ExpectPixel(pixel,
                    {logic::FractionToChannel(r.red).value_or(-1), logic::FractionToChannel(r.green).value_or(-1),
                     logic::FractionToChannel(r.blue).value_or(-1), static_cast<double>(r.filter.value_or(0)),
                     static_cast<double>(r.transmit.value_or(0))},
                    kBackdrop);
    }
}

}  // namespace
}  // namespace povray_test
