// The colour-map reader: the contract's examples, both entry forms and every
// colour form, the light a map is read in, the refusals with their messages,
// the entry limits, colors.inc read only for names, and a map read in,
// copied out and read back to the very same entries.
#include "logic/ColourMapReader.h"
#include "logic/ColourMapText.h"
#include "logic/ColourNames.h"
#include "logic/Conversions.h"

#include "ReadingSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using logic::ColourMap;
using logic::ColourMapReading;
using logic::ColourReadError;
using logic::Light;
using logic::MapColour;
using logic::MapEntry;
using logic::ReadColourMap;
using Kind = ColourReadError::Kind;

// An entry: value, channels, and the filter and transmit texts of the
// toggles that are on ("" for off).
MapEntry E(double value, int red, int green, int blue, const char* filter = "", const char* transmit = "")
{
    MapColour colour {red, green, blue};
    // Only the first character is tested, so neither pointer may be null. A text of "0" still
    // counts as on: E(1, 0, 51, 102, "0", "1") has its filter toggle set with an amount of zero.
    colour.filter = *filter != '\0';
    colour.transmit = *transmit != '\0';
    if (colour.filter)
        colour.filterText = filter;
    if (colour.transmit)
        colour.transmitText = transmit;
    return {value, colour};
}

// The table is built on the first call and then shared, const, by the tests that need names. Navy
// and my_red must stay undeclared, because rows of the Refused test depend on them being missing.
// Clear is the one name here declared with a filter, and Gray50 refers back to White, declared
// just before it.
const logic::ColourNames& Names()
{
    static const logic::ColourNames names = logic::ReadColourNames(
        "#declare Red = rgb <1, 0, 0>;\n#declare Blue = rgb <0, 0, 1>;\n#declare Black = rgb 0;\n"
        "#declare White = rgb 1;\n#declare Gray50 = White*0.5;\n#declare Clear = rgbf 1;\n");
    return names;
}

// A text that must be read. The entries are compared in sequence, so a row lists them in the order
// the text has them, not sorted by value.
struct Read {
    const char* label;
    const char* text;
    Light light;
    std::vector<MapEntry> entries;
};

void ExpectRead(const std::vector<Read>& rows)
{
    for (const Read& row : rows) {
        SCOPED_TRACE(row.label);
        // Catching inside the loop lets the remaining rows run after a refusal. An exception of
        // another type is not caught here and ends the whole test.
        try {
            const ColourMapReading r = ReadColourMap(row.text, Names());
            EXPECT_EQ(r.map.entries(), row.entries);
            EXPECT_EQ(r.light, row.light);
        } catch (const ColourReadError& e) {
            ADD_FAILURE() << "refused: " << e.what();
        }
    }
}

TEST(ColourMapReader, HeaderExamples)
{
    // clang-format off
    ExpectRead({
        // label | text | light | entries
        {"in a pigment", "pigment { gradient x color_map { [0 color Red] [1 color Blue] } }", Light::AsWritten,
         {E(0, 255, 0, 0), E(1, 0, 0, 255)}},
        {"two-colour entry", "color_map { [0.2, 0.5 color rgb 1 color rgbt <0,0,1,0.6>] }", Light::AsWritten,
         {E(0.2, 255, 255, 255), E(0.5, 0, 0, 255, "", "0.6")}},
        {"srgb", "colour_map { [0 srgb <0.8,0.5,0.2>] [1 srgbf 1] }", Light::Linear,
         {E(0, 204, 128, 51), E(1, 255, 255, 255, "1")}},
        {"arithmetic", "color_map { [1/4 rgb <1,1,1>*0.5] [3/4 color red 1 filter 0.5] }", Light::AsWritten,
         {E(0.25, 128, 128, 128), E(0.75, 255, 0, 0, "0.5")}},
    });
    // clang-format on
}

TEST(ColourMapReader, MapColourOfAReadingAsTheRowsTakeIt)
{
    // The transmit part is left untouched, so the expected colour has that toggle off. The value 0
    // given to E plays no part, as only the colour is compared.
    logic::ColourReading reading;
    reading.red = 0.8L;
    reading.green = 0.5L;
    reading.blue = 0.2L;
    reading.filter = 0.5L;
    reading.filterText = "0.5";
    EXPECT_EQ(logic::MapColourOf(reading), E(0, 204, 128, 51, "0.5").colour);
}

// Worked channels: pi*Blue/4 is 0.785 of full blue, 200.3 and so 200; 0.83*0.8 is 0.664, 169.3 and
// so 169. A bare number after color fills filter and transmit too, which turns both toggles on. In
// [0 +1 rgb 0] the sign continues the expression, so this is one entry at 1 and not a pair at 0
// and 1. Two entries at the same value, as at 0.5, are both kept, and values are rounded to
// fifteen significant digits.
TEST(ColourMapReader, EntryAndColourForms)
{
    // clang-format off
    ExpectRead({
        // label | text | light | entries
        {"both forms, commas or none",
         "color_map { [0, rgb 0] [0.25 0.5 color rgb 1 colour rgb 0] [0.5, 0.75 colour Red color Blue] [1 Red] }",
         Light::AsWritten,
         {E(0, 0, 0, 0), E(0.25, 255, 255, 255), E(0.5, 0, 0, 0), E(0.5, 255, 0, 0), E(0.75, 0, 0, 255),
          E(1, 255, 0, 0)}},
        {"items alone, from black", "color_map { [0 red 1] [1 filter 0.5 blue 1] }", Light::AsWritten,
         {E(0, 255, 0, 0), E(1, 0, 0, 255, "0.5")}},
        {"names with arithmetic and in parentheses", "color_map { [0 Red*0.5] [0.5 (Red)] [1 (1)*Blue] }",
         Light::AsWritten, {E(0, 128, 0, 0), E(0.5, 255, 0, 0), E(1, 0, 0, 255)}},
        {"a float times a name", "color_map { [0 0.5*Red] [1 pi*Blue/4] }", Light::AsWritten,
         {E(0, 128, 0, 0), E(1, 0, 0, 200)}},
        {"a name's filter kept", "color_map { [0 color Clear] [1 Gray50 transmit 0.2] }", Light::AsWritten,
         {E(0, 255, 255, 255, "1"), E(1, 128, 128, 128, "", "0.2")}},
        {"arithmetic in a colour", "color_map { [0 rgb 0] [0.9 color rgb <0.83,0.79,0.75>*0.8] }", Light::AsWritten,
         {E(0, 0, 0, 0), E(0.9, 169, 161, 153)}},
        {"one number sets all five", "color_map { [0 color 0.5] [1 rgbft <0, 0.2, 0.4, 0, 1>] }", Light::AsWritten,
         {E(0, 128, 128, 128, "0.5", "0.5"), E(1, 0, 51, 102, "0", "1")}},
        {"values as constant expressions", "color_map { [0.25*2 rgb 0] [(1+1)/2 rgb 1] [0 +1 rgb 0] }",
         Light::AsWritten, {E(0.5, 0, 0, 0), E(1, 255, 255, 255), E(1, 0, 0, 0)}},
        {"values kept as FormatGeneral writes them", "color_map { [1/3 rgb 0] [0.12345678901234567 rgb 1] }",
         Light::AsWritten, {E(0.333333333333333, 0, 0, 0), E(0.123456789012346, 255, 255, 255)}},
        {"out of order, kept as written", "color_map { [0.8, 0.2 color Red color Blue] [0.5 rgb 1] }",
         Light::AsWritten, {E(0.8, 255, 0, 0), E(0.2, 0, 0, 255), E(0.5, 255, 255, 255)}},
        {"one two-colour entry is two", "color_map { [0 1 color Red color Blue] }", Light::AsWritten,
         {E(0, 255, 0, 0), E(1, 0, 0, 255)}},
        {"comments, no spaces", "colour_map{// entries\n[0/* a */rgb 0][1,/* b /* nested */ */rgb 1]}",
         Light::AsWritten, {E(0, 0, 0, 0), E(1, 255, 255, 255)}},
    });
    // clang-format on
}

// The word followed by a colon is taken as prose and the search goes on, whereas "color_map [" in
// the Refused test is taken as a map gone wrong. Once the map's closing brace is reached the rest
// of the text has no effect, even unbalanced brackets.
TEST(ColourMapReader, TheFirstMapOfTheText)
{
    // clang-format off
    ExpectRead({
        // label | text | light | entries
        {"the first of two", "color_map { [0 rgb 0] [1 rgb 1] } color_map { [0 rgb 1] [1 rgb 0] }", Light::AsWritten,
         {E(0, 0, 0, 0), E(1, 255, 255, 255)}},
        {"one in a comment never counts", "/* color_map { [0 rgb 1] [1 rgb 0] } */ // color_map { [0 rgb 1]\n"
         "#declare M = colour_map { [0 rgb 0] [1 rgb 1] }", Light::AsWritten, {E(0, 0, 0, 0), E(1, 255, 255, 255)}},
        {"the word in prose passed over", "a color_map: color_map { [0 rgb 0] [1 rgb 1] }", Light::AsWritten,
         {E(0, 0, 0, 0), E(1, 255, 255, 255)}},
        {"what follows the map not looked at", "color_map { [0 rgb 0] [1 rgb 1] } } ] rgb 2 [", Light::AsWritten,
         {E(0, 0, 0, 0), E(1, 255, 255, 255)}},
    });
    // clang-format on
}

// Colours whose channels are all 0 or 1 look the same in either light, so they do not decide: rgb
// <1, 0, 1> fits beside srgb 0.8, and srgb 0 beside rgb 0.5. When no other colour is there to
// decide, one srgb among them makes the map Linear, as in rgb 0 with srgb 1.
TEST(ColourMapReader, LightOfTheMap)
{
    // clang-format off
    ExpectRead({
        // label | text | light | entries
        {"rgb and names", "color_map { [0 rgb 0.5] [1 color Gray50] }", Light::AsWritten,
         {E(0, 128, 128, 128), E(1, 128, 128, 128)}},
        {"srgb alone", "color_map { [0 srgb 0.5] [1 srgbt <0.2, 0.4, 0.6, 0.5>] }", Light::Linear,
         {E(0, 128, 128, 128), E(1, 51, 102, 153, "", "0.5")}},
        {"black and white go with srgb", "color_map { [0 color Black] [0.5 srgb 0.8] [1 rgb <1, 0, 1>] }",
         Light::Linear, {E(0, 0, 0, 0), E(0.5, 204, 204, 204), E(1, 255, 0, 255)}},
        {"srgb black goes with rgb", "color_map { [0 srgb 0] [1 rgb 0.5] }", Light::AsWritten,
         {E(0, 0, 0, 0), E(1, 128, 128, 128)}},
        {"only black and white, one written srgb", "color_map { [0 rgb 0] [1 srgb 1] }", Light::Linear,
         {E(0, 0, 0, 0), E(1, 255, 255, 255)}},
    });
    // clang-format on
}

// A text that must be refused. The snippet is compared whole, so it also fixes where the quoted
// part begins and ends.
struct Refusal {
    const char* label;
    const char* text;
    Kind kind;
    const char* snippet;
};

void ExpectRefusals(const std::vector<Refusal>& rows)
{
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.label);
        try {
            const ColourMapReading r = ReadColourMap(row.text, Names());
            // A text read against expectation is written back as a map, so the failure shows what
            // the reader made of it.
            ADD_FAILURE() << "read as " << logic::ColourMapText(r.map, r.light);
        } catch (const ColourReadError& e) {
            // The cast makes a mismatch print as plain numbers, and the message added to it tells
            // which refusal came instead.
            EXPECT_EQ(static_cast<int>(e.kind()), static_cast<int>(row.kind)) << e.what();
            EXPECT_EQ(e.snippet(), row.snippet);
        }
    }
}

// For MalformedMap inside an entry the snippet runs from the entry's bracket through the first
// token that does not fit, so "[0 rgb 0,]" is quoted up to the comma. The other kinds mostly quote
// just the offending part. [0 -1 color rgb 0] is the single value 0-1, hence out of range and
// quoted as "0 -1". In the first MixedLight row the white rgb 1 passes, and the later rgb 0.5 is
// the one blamed.
TEST(ColourMapReader, Refused)
{
    // clang-format off
    ExpectRefusals({
        // label | text | kind | snippet
        {"no map", "  rgb 1 ", Kind::NoColourMap, "rgb 1"},
        {"nothing", "", Kind::NoColourMap, ""},
        {"the map only in a comment", "// color_map { [0 rgb 0] [1 rgb 1] }", Kind::NoColourMap,
         "// color_map { [0 rgb 0] [1 rgb 1] }"},
        {"entries without a map", "[0 rgb 0] [1 rgb 1]", Kind::NoColourMap, "[0 rgb 0] [1 rgb 1]"},
        {"no brace", "color_map [0 rgb 0] [1 rgb 1] }", Kind::MalformedMap, "color_map ["},
        {"a comma after the colour", "color_map { [0 rgb 0,] [1 rgb 1] }", Kind::MalformedMap, "[0 rgb 0,"},
        {"two colours without color", "color_map { [0 1 rgb 1 rgb 0] }", Kind::MalformedMap, "[0 1 rgb"},
        {"a name without color in the two-colour form", "color_map { [0 1 color Red Blue] }", Kind::MalformedMap,
         "[0 1 color Red Blue"},
        {"a comma after the second value", "color_map { [0, 1, color rgb 0 color rgb 1] }", Kind::MalformedMap,
         "[0, 1,"},
        {"three colours", "color_map { [0 1 color rgb 1 color rgb 0 color rgb 1] }", Kind::MalformedMap,
         "[0 1 color rgb 1 color rgb 0 color"},
        {"a vector alone", "color_map { [0 <1,0,0>] [1 rgb 1] }", Kind::MalformedMap, "[0 <"},
        {"a vector in parentheses", "color_map { [0 (<1,0,0>)] [1 rgb 1] }", Kind::MalformedMap, "[0 (<1,0,0>)"},
        {"a float alone", "color_map { [0 0.5] [1 rgb 1] }", Kind::MalformedMap, "[0 0.5]"},
        {"a vector as the second value", "color_map { [0 t color Red color Blue] }", Kind::MalformedMap, "[0 t"},
        {"a vector as the value", "color_map { [x color Red] [1 rgb 1] }", Kind::MalformedMap, "[x"},
        {"a colour as the value", "color_map { [0 -Red] [1 rgb 1] }", Kind::MalformedMap, "[0 -Red"},
        {"an empty entry", "color_map { [0 rgb 0] [] }", Kind::MalformedMap, "[]"},
        {"a colour word alone", "color_map { [0 color] [1 rgb 1] }", Kind::MalformedMap, "[0 color]"},
        {"between entries", "color_map { [0 rgb 0] , [1 rgb 1] }", Kind::MalformedMap, "[0 rgb 0] ,"},
        {"an entry not closed", "color_map { [0 rgb 0] [1 rgb 1 }", Kind::MalformedMap, "[1 rgb 1 }"},
        {"the map not closed", "color_map { [0 rgb 0] [1 rgb 1]", Kind::MalformedMap, "[1 rgb 1]"},
        {"a map in a map", "color_map { [0 rgb 0] color_map { [1 rgb 1] } }", Kind::MalformedMap,
         "[0 rgb 0] color_map"},
        {"a map identifier", "color_map { M_Wood }", Kind::NotConstant, "M_Wood"},
        {"clock as a value", "color_map { [clock rgb 0] [1 rgb 1] }", Kind::NotConstant, "clock"},
        {"clock in a colour", "color_map { [0 color rgb clock] [1 rgb 1] }", Kind::NotConstant, "clock"},
        {"an identifier as the colour", "color_map { [0 my_red] [1 rgb 1] }", Kind::NotConstant, "my_red"},
        {"a value above 1", "color_map { [1.5 rgb 0] [0 rgb 1] }", Kind::OutOfRange, "1.5"},
        {"a value below 0: one expression", "color_map { [0 -1 color rgb 0] [1 rgb 1] }", Kind::OutOfRange, "0 -1"},
        {"a second value above 1", "color_map { [0 2 color rgb 0 color rgb 1] }", Kind::OutOfRange, "2"},
        {"a colour out of range", "color_map { [0 rgb 0] [1 rgb <1,1,1>*2] }", Kind::OutOfRange, "<1,1,1>*2"},
        {"one entry", "color_map { [0 rgb 1] }", Kind::TooFewEntries, "color_map { [0 rgb 1] }"},
        {"no entry", "colour_map {}", Kind::TooFewEntries, "colour_map {}"},
        {"srgb then rgb", "color_map { [0 srgb 0.5] [0.5 rgb 1] [1 rgb 0.5] }", Kind::MixedLight, "rgb 0.5"},
        {"a name then srgb", "color_map { [0 Gray50] [1 color srgbf <0.2, 0.4, 0.6, 0.5>] }", Kind::MixedLight,
         "color srgbf <0.2, 0.4, 0.6, 0.5>"},
        {"a malformed colour", "color_map { [0 rgb <1,0>] [1 rgb 1] }", Kind::Malformed, "rgb <1,0>"},
        {"a name not declared", "color_map { [0 color Navy] [1 rgb 1] }", Kind::UnknownName, "Navy"},
        {"a division by zero", "color_map { [1/0 rgb 0] [1 rgb 1] }", Kind::DivisionByZero, "1/0"},
    });
    // clang-format on
}

// " t*+White" as an entry's colour read as black: POV-Ray takes no vector
// where an entry's colour or second value starts, nor the colour reader "t"
// after "color"; found by fuzz_ReadColourMap.
TEST(ColourMapReader, RegressionEntryColourStartingWithAVectorWasRead)
{
    // clang-format off
    ExpectRefusals({
        // label | text | kind | snippet
        {"t", "color_map { [0 t*+White] [1 rgb 1] }", Kind::MalformedMap, "[0 t"},
        {"x", "color_map { [0 x*White] [1 rgb 1] }", Kind::MalformedMap, "[0 x"},
        {"u", "color_map { [0 u*White] [1 rgb 1] }", Kind::MalformedMap, "[0 u"},
        {"a vector of five", "color_map { [0 <1,1,1,0,0>*White] [1 rgb 1] }", Kind::MalformedMap, "[0 <"},
    });
    // clang-format on
}

// Fixes the full wording, the quoted snippet followed by the reason, where the Refused test looks
// only at kind and snippet. The second text has a stray comma and also just one entry; the comma
// is what gets reported, so form is judged before the count.
TEST(ColourMapReader, MessagesNameWhatWasNotUnderstood)
{
    const auto message = [](const char* text) {
        try {
            (void)ReadColourMap(text, Names());
        } catch (const ColourReadError& e) {
            return std::string(e.what());
        }
        // Returned when nothing was thrown, so a text that is accepted shows up as a mismatch
        // against the expected message.
        return std::string("read");
    };
    // clang-format off
    const std::vector<std::pair<const char*, const char*>> rows = {
        // text | message
        {"rgb 1", "'rgb 1' カラーマップ (color_map { … }) が見つかりません"},
        {"color_map { [0 rgb 0,] }", "'[0 rgb 0,' カラーマップとして読めません"},
        {"color_map { [0 rgb 1] }", "'color_map { [0 rgb 1] }' カラーマップには 2 個以上の項目が必要です"},
        {"color_map { [0 srgb 0.5] [1 rgb 0.5] }", "'rgb 0.5' srgb の色と rgb の色が混ざっています"},
        {"color_map { [1.5 rgb 0] [1 rgb 1] }", "'1.5' 範囲外の値です"},
    };
    // clang-format on
    for (const auto& [text, expected] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(message(text), expected);
    }
}

// Called without a table, the reader refuses a colour name as NeedsNames, not as UnknownName,
// which is the answer when a table is given but lacks the name. A map with no names reads without
// one.
TEST(ColourMapReader, NamesNeedATable)
{
    logic_test::ExpectRefused(
        [] {
            (void)ReadColourMap("color_map { [0 rgb 0] [1 color Red] }");
            // Reached only if the read did not throw; the empty reading merely gives the lambda
            // something to return.
            return logic::ColourReading {};
        },
        Kind::NeedsNames, "Red");
    EXPECT_EQ(ReadColourMap("color_map { [0 rgb 0] [1 rgb 1] }").map.size(), 2U);
}

// n entries "[i/(n-1) rgb …]", as two-colour entries where `pairs` says so.
std::string MapOf(std::size_t entries, bool pairs)
{
    std::string text = "color_map {";
    // Spreads the values evenly from 0 to 1: with three entries they are 0, 0.5 and 1. The count
    // must be at least 2, as a single entry would divide 0 by 0. The cast keeps this from being an
    // integer division, which would give 0 for all but the last.
    const auto value = [entries](std::size_t i) {
        return logic::FormatGeneral(static_cast<long double>(i) / (entries - 1));
    };
    for (std::size_t i = 0; i < entries;) {
        // An odd count leaves one entry over, written with a single colour: three entries give a
        // pair at 0 and 0.5, then one at 1.
        if (pairs && i + 1 < entries) {
            text += " [" + value(i) + ", " + value(i + 1) + " color rgb 0 color rgb 1]";
            i += 2;
        } else {
            text += " [" + value(i) + " rgb 0.5]";
            ++i;
        }
    }
    return text + " }";
}

// The limit applies to entries after pairs are split, not to brackets. With an even kMaxEntries
// the row of one more ends in a single-colour entry and the row of two more in a pair, so both
// ways of crossing the limit are met.
TEST(ColourMapReader, AtMostKMaxEntriesTwoColourEntriesCountingTwo)
{
    struct Row {
        const char* label;
        std::size_t entries;
        bool pairs;
        bool read;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // label | entries | two-colour entries | read
        {"kMaxEntries", logic::kMaxEntries, false, true},
        {"one more", logic::kMaxEntries + 1, false, false},
        {"kMaxEntries in pairs", logic::kMaxEntries, true, true},
        {"one more after the pairs", logic::kMaxEntries + 1, true, false},
        {"a pair more", logic::kMaxEntries + 2, true, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string text = MapOf(row.entries, row.pairs);
        if (row.read) {
            EXPECT_EQ(ReadColourMap(text).map.size(), row.entries);
            continue;
        }
        try {
            (void)ReadColourMap(text);
            ADD_FAILURE() << "read";
        } catch (const ColourReadError& e) {
            EXPECT_EQ(e.kind(), Kind::TooManyEntries) << e.what();
            // The entry that went beyond, the last one.
            const std::string last = text.substr(text.rfind('['), text.rfind(']') - text.rfind('[') + 1);
            // The cut from the last '[' to the last ']' is the whole final entry, because MapOf
            // writes no other square brackets. A pair that crosses the limit is quoted entire.
            EXPECT_EQ(e.snippet(), last);
        }
    }
}

TEST(ColourMapReader, LengthLimit)
{
    const std::string map = "color_map { [0 rgb 0] [1 rgb 1] }";
    // Pads a valid map to exactly the allowed size, so length alone can be the cause when one more
    // space is put in front. The limit must not be below the map's own size, or this unsigned
    // subtraction would wrap.
    std::string text(logic::kMaxColourMapTextSize - map.size(), ' ');
    text += map;
    EXPECT_EQ(ReadColourMap(text).map.size(), 2U);
    // A map text over the limit is refused with an empty snippet, unlike an oversized colors.inc,
    // where the snippet is the file's path.
    logic_test::ExpectRefused(
        [&] {
            (void)ReadColourMap(" " + text);
            return logic::ColourReading {};
        },
        Kind::TooLong, "");
}

// colors.inc found through the user's povray.ini, read only when the map
// names a colour: a map without names reads beside one too long to be read.
TEST(ColourMapReader, WithIncludeReadsColorsIncOnlyForNames)
{
    const logic_test::Scratch scratch;
    std::filesystem::create_directories(scratch.path / ".povray" / "3.7");
    (void)scratch.Write(".povray/3.7/povray.ini", "Library_Path=" + scratch.path.string() + "\n");
    // Must stay alive through the reads below. Being declared after scratch, it is destroyed
    // first, while the scratch object still exists.
    const logic_test::HomeSetTo home(scratch.path);

    (void)scratch.Write("colors.inc", "#declare MapTeal = rgb <0, 0.5, 0.5>;\n");
    // MapTeal is declared only in the file just written, so reading it shows that the path from
    // povray.ini to colors.inc was followed. Its 0.5 channels become 128.
    EXPECT_EQ(logic::ReadColourMapWithInclude("color_map { [0 color MapTeal] [1 rgb 1] }").map.entries()[0],
              E(0, 0, 128, 128));
    (void)scratch.Write("colors.inc", std::string(logic::kMaxColorsIncSize + 1, ' '));
    EXPECT_EQ(logic::ReadColourMapWithInclude("color_map { [0 rgb 0] [1 rgb 1] }").map.size(), 2U);
    // MapTeal was read successfully a moment ago, so a refusal here also shows that colors.inc is
    // read afresh and no earlier table is reused. The snippet names the file, not the map text.
    logic_test::ExpectRefused(
        [] {
            (void)logic::ReadColourMapWithInclude("color_map { [0 color MapTeal] [1 rgb 1] }");
            return logic::ColourReading {};
        },
        Kind::TooLong, (scratch.path / "colors.inc").string());
}

// A map of every kind of entry: scattered channels, values out of order and
// steps, toggles on and off with texts as a read gives them.
std::vector<MapEntry> Scattered(std::size_t count, unsigned seed)
{
    std::mt19937 engine(seed);  // the standard fixes mt19937's output
    std::vector<MapEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // All draws come from the one engine, captured by reference, so the order of the calls
        // below decides the map. Adding or moving a draw changes every later entry.
        const auto channel = [&engine] { return static_cast<int>(engine() % 256); };
        // An amount from 0 to 1 in steps of 0.001, so a draw of 250 stands for 0.25. It goes
        // through FormatGeneral because the text itself is compared after the round trip.
        const auto amount = [&engine] {
            return logic::FormatGeneral(static_cast<long double>(engine() % 1001) / 1000);
        };
        // Braces evaluate their parts from left to right, so red, green and blue take their draws
        // in that order and a seed gives the same map with any compiler.
        MapColour colour {channel(), channel(), channel()};
        // The two toggles are drawn separately, filter on for about one entry in three and
        // transmit for one in four, so none, either or both can be on.
        colour.filter = engine() % 3 == 0;
        colour.transmit = engine() % 4 == 0;
        if (colour.filter)
            colour.filterText = amount();
        if (colour.transmit)
            colour.transmitText = amount();
        // Dividing by 99999, the largest possible draw, lets the value reach both 0 and 1 exactly
        // and never pass them.
        const long double value = static_cast<long double>(engine() % 100000) / 99999;
        // The value is put through text before it is stored, since a copied map holds only the
        // digits FormatGeneral writes. A draw of 33333 is one third: kept at full precision it
        // would differ from the 0.333333333333333 that is read back, and the comparison would fail
        // with nothing wrong.
        entries.push_back({static_cast<double>(logic::ParseDecimal(logic::FormatGeneral(value))), colour});
    }
    return entries;
}

TEST(ColourMapReader, CopiedOutAndReadBackToTheSameEntries)
{
    for (const Light light : {Light::AsWritten, Light::Linear}) {
        // Covers both ends of the permitted size and one count between them.
        for (const std::size_t count : {logic::kMinEntries, std::size_t {17}, logic::kMaxEntries}) {
            SCOPED_TRACE((light == Light::Linear ? "linear, " : "as written, ") + std::to_string(count));
            // The count doubles as the seed, so a failing case can be repeated and both lights are
            // tried on the same entries.
            const ColourMap map(Scattered(count, static_cast<unsigned>(count)));
            // Reads without a name table, so the copied text must spell out its colours and use no
            // names.
            const ColourMapReading back = ReadColourMap(logic::ColourMapText(map, light));
            EXPECT_EQ(back.map.entries(), map.entries());
            EXPECT_EQ(back.light, light);
        }
    }
}

// Whatever a map text says, the map read from it copies out as a text that
// reads back to it.
TEST(ColourMapReader, ReadInCopiedOutReadBack)
{
    // The numbers strain the text form: more digits than are kept, a value just under 1 that
    // rounds up, and tiny ones like 1e-30. Between them the rows also have arithmetic, names with
    // a filter, a two-colour entry out of order and an srgb map with a named black.
    const std::vector<const char*> texts = {
        // map text
        "color_map { [1/3 rgb <1,1,1>*0.3] [0.12345678901234567 color red 0.999 filter 1e-7] [1 color 0.5] }",
        "color_map { [0.8, 0.2 color Red color Clear] [0.5 Gray50 transmit 0.0000001] }",
        "color_map { [0 srgb <0.8, 0.5, 0.2>] [0.3 color Black] [1 srgbft <0.1, 0.2, 0.3, 0.4, 0.123456789>] }",
        "color_map { [1e-20 rgb 0] [0.9999999999999999 rgbft 1e-30] }",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const ColourMapReading first = ReadColourMap(text, Names());
        const std::string copied = logic::ColourMapText(first.map, first.light);
        // The copy is read without the table that the first read needed, so names must have been
        // turned into plain channels on the way out.
        const ColourMapReading again = ReadColourMap(copied);
        // Compared with the first reading and not with the numbers in the text, because rounding
        // happens in that first read; from then on nothing may change.
        EXPECT_EQ(again.map.entries(), first.map.entries()) << copied;
        EXPECT_EQ(again.light, first.light);
    }
}

}  // namespace
