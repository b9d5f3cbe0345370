// POV-Ray's syntax as the colour reader reads it: the tokens, the constant
// arithmetic with the values POV-Ray 3.7 computes for it, and two colours in
// a row where a pattern's list or an old-style map entry takes them.
#include "logic/ColourReader.h"
#include "logic/PovColour.h"
#include "logic/PovExpression.h"
#include "logic/PovTokens.h"

#include "ReadingSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

using logic::ColourReadError;
using logic_test::ExpectAccepted;
using logic_test::ExpectRefusedRows;
using logic_test::kNone;
using Kind = ColourReadError::Kind;

// Tests the reading of POV-Ray colours from single tokens up to whole scene lines. Tokens flattens
// a PovText into one string for comparison, and Names supplies the declared colours that many rows
// refer to. Most tables go through ExpectAccepted and ExpectRefusedRows, which call ReadColour;
// ReadPovExpressionAt and ReadPovColourAt are called directly where the number of terms or the
// index after the colour matters. Accepted values are compared exactly as long doubles, refused
// texts by error kind and snippet.
std::string Tokens(const logic::PovText& t)
{
    std::string joined;
    for (std::size_t i = 0; i < t.size(); ++i)
        joined += (i == 0 ? "" : " | ") + std::string(t.at(i));
    return joined;
}

// A number stops at a second point, so 1.2.3 splits into 1.2 and .3, but it keeps an exponent
// letter that has no digits after it, as in 1e. Block comments nest: the first closing mark in the
// nested row ends only the inner comment, so d is still skipped. A block comment that is never
// closed swallows the rest of the text.
TEST(PovTokens, HeaderExamples)
{
    struct Row {
        const char* text;
        const char* tokens;
    };
    // text, tokens
    for (const Row& row : std::vector<Row> {
             {"color rgb <1, .5, 2e-1>*0.5 // x", "color | rgb | < | 1 | , | .5 | , | 2e-1 | > | * | 0.5"},
             {"filter0.5", "filter0 | .5"},
             {"1.2.3", "1.2 | .3"},
             {"x.red", "x | . | red"},
             {"#FF8000", "# | FF8000"},
             {"- 0.5", "- | 0.5"},
             {"1e 1e+ 1E-3x", "1e | 1e+ | 1E-3 | x"},
             {"a /* b /* c */ d */ e", "a | e"},
             {"a /* b", "a"},
             {"a // b\nc", "a | c"},
             {"\"rgb 1\"", "\" | rgb | 1 | \""},
             {"\xE8\x89\xB2 rgb", "\xE8\x89\xB2 | rgb"},
             {"", ""},
         }) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Tokens(logic::PovText(row.text)), row.tokens);
    }
    const logic::PovText t("rgb(1) rgb (1)");
    // The tokens are numbered from 0 across the whole text: rgb ( 1 ) are 0 to 3 and the second
    // group is 4 to 7. Token 1 touches the rgb before it, while a space separates token 5 from
    // token 4.
    EXPECT_TRUE(t.glued(1));
    EXPECT_FALSE(t.glued(5));
    // Both ends of a span are inclusive, so 0 to 3 takes in the closing parenthesis.
    EXPECT_EQ(t.span(0, 3), "rgb(1)");
    // An end index past the last token is cut back to it, and the span is source text, so the
    // space after rgb survives.
    EXPECT_EQ(t.span(4, 99), "rgb (1)");
    // Reading past the end gives an empty text, so looking ahead needs no bounds check.
    EXPECT_EQ(t.at(99), "");
}

// The table is built on the first call and lives until the program ends, so the pointers the tests
// take to it stay valid. Glass is there for its filter of 0.5, and S for the rows that refuse
// arithmetic on an srgb name.
const logic::ColourNames& Names()
{
    static const logic::ColourNames names = logic::ReadColourNames(
        "#declare White = rgb 1;\n#declare Red = rgb <1, 0, 0>;\n#declare Blue = rgb <0, 0, 1>;\n"
        "#declare Glass = rgbf <1, 1, 1, 0.5>;\n#declare S = srgb 0.5;\n");
    return names;
}

// The number of terms is part of the result: 1 for a float, 3 for a vector, 5 for a named colour.
// In White + 0.1 the float is spread over all five terms, so filter and transmit, both 0 in White,
// become 0.1 as well.
TEST(PovExpression, HeaderExamples)
{
    struct Row {
        const char* text;
        std::vector<long double> terms;
    };
    // expression, terms as POV-Ray 3.7 computes them
    for (const Row& row : std::vector<Row> {
             {"1-0.5*2", {0}},
             {"(1+1)/4", {0.5L}},
             {"2*-1", {-2}},
             {"<1,1,1>*0.5", {0.5L, 0.5L, 0.5L}},
             {"<1,1,1>*<0.5,0.25>", {0.5L, 0.25L, 0}},
             {"<1,1,1>-<0.5,0.25,0>", {0.5L, 0.75L, 1}},
             {"<1,0,0>*0 + 1/4", {0.25L, 0.25L, 0.25L}},
             {"White + 0.1", {1.1L, 1.1L, 1.1L, 0.1L, 0.1L}},
             {"z*0.5", {0, 0, 0.5L}},
         }) {
        SCOPED_TRACE(row.text);
        const logic::PovText t(row.text);
        const logic::PovExpression e = logic::ReadPovExpressionAt(t, 0, &Names(), 0);
        // The whole text must have been used; an expression that stopped early could still have
        // the right terms.
        EXPECT_EQ(e.next, t.size());
        // The loop below indexes the terms by the row's length, so a different count has to stop
        // the test first.
        ASSERT_EQ(static_cast<std::size_t>(e.value.terms), row.terms.size());
        for (std::size_t k = 0; k < row.terms.size(); ++k)
            EXPECT_EQ(e.value.term[k], row.terms[k]) << k;
    }
}

// A later item replaces what the vector set: the filter of 0.5 in the rgbf row ends as 0.2. A lone
// float after color is spread over five terms, so color 0.5 also sets filter and transmit to 0.5.
TEST(PovColour, HeaderExamples)
{
    ExpectAccepted(
        {
            // text, red, green, blue, srgb, filter, transmit, filterText, transmitText
            {"color rgb <1,1,1>*0.5", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            {"rgb <255/255, 201/255, 107/255>", 1, 201 / 255.0L, 107 / 255.0L, false, kNone, kNone},
            {"color White*0.9", 0.9L, 0.9L, 0.9L, false, kNone, kNone},
            {"color red 1 green 0.5*0.5", 1, 0.25L, 0, false, kNone, kNone},
            {"rgbf <1,1,1,0.5> filter 0.2", 1, 1, 1, false, 0.2L, kNone, "0.2"},
            {"color 0.5", 0.5L, 0.5L, 0.5L, false, 0.5L, 0.5L, "0.5", "0.5"},
            {"color <0.1, 0.2, 0.3, 0.4>", 0.1L, 0.2L, 0.3L, false, 0.4L, kNone, "0.4"},
        },
        &Names());
    // What follows the colour is left to the caller.
    const logic::PovText t("[0 color rgb 1 color rgb 0]");
    // Index 2 is the word color, after the bracket and the 0. The colour takes tokens 2 to 4, so
    // next is 5, where the second colour starts and can be read in turn.
    const auto c = logic::ReadPovColourAt(t, 2, nullptr);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->next, 5u);
    EXPECT_EQ(logic::ToReading(*logic::ReadPovColourAt(t, c->next, nullptr)).red, 0);
    // A text that holds no colour at this position gives an empty optional, not an exception.
    EXPECT_EQ(logic::ReadPovColourAt(logic::PovText("color: none"), 0, nullptr), std::nullopt);
    // A colour map's colour may go beyond 0..1: only the reading checks it.
    const auto bright = logic::ReadPovColourAt(logic::PovText("rgb <1,1,1>*2"), 0, nullptr);
    ASSERT_TRUE(bright.has_value());
    EXPECT_EQ(bright->value[0], 2);
}

// The rows are chosen so that a wrong grouping changes the result. Read from the left, 1/2/2 is
// 0.25, but from the right it would be 1; likewise 2/4*0.5 is 0.25 and not 1. Padding shows in the
// product of a two-term and a three-term vector, where the missing blue counts as 0 and the
// result's blue is 0.
TEST(PovArithmetic, ReadAsPovRayComputesIt)
{
    ExpectAccepted(
        {
            // text, red, green, blue, srgb, filter, transmit, filterText, transmitText
            // precedence: "*" and "/" before "+" and "-", each from the left
            {"rgb 1-0.5*2", 0, 0, 0, false, kNone, kNone},
            {"rgb 1/2/2", 0.25L, 0.25L, 0.25L, false, kNone, kNone},
            {"rgb 1-0.5-0.25", 0.25L, 0.25L, 0.25L, false, kNone, kNone},
            {"rgb 2/4*0.5", 0.25L, 0.25L, 0.25L, false, kNone, kNone},
            {"rgb 5*.1e1/10", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            // parentheses
            {"rgb (1+1)/4", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            {"rgb <1,0,0>*(0.5+0.25)", 0.75L, 0, 0, false, kNone, kNone},
            {"rgb (<1,0,0>)", 1, 0, 0, false, kNone, kNone},
            {"rgb <(1),0,0>", 1, 0, 0, false, kNone, kNone},
            {"rgb <0.2,0.1,0.5,>", 0.2L, 0.1L, 0.5L, false, kNone, kNone},
            // signs
            {"rgb -(-0.5)", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            {"rgb - -0.5", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            {"rgb +0.5", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            {"rgb <1,1,1>*-0.5+1", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            // promotion: a float spread, a shorter vector padded with 0
            {"rgb <1,0,0>*0 + 1/4", 0.25L, 0.25L, 0.25L, false, kNone, kNone},
            {"rgb <1,1,1>*<0.5,0.25>", 0.5L, 0.25L, 0, false, kNone, kNone},
            {"rgb <0.5,0.5>*<1,1,1>", 0.5L, 0.5L, 0, false, kNone, kNone},
            {"rgb <1,1,1>-<0.5,0.25,0>", 0.5L, 0.75L, 1, false, kNone, kNone},
            {"color 0.5*<1,1,1>", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            {"rgb <1.5,0,0>*0.5", 0.75L, 0, 0, false, kNone, kNone},
            // POV-Ray's constants
            {"rgb x", 1, 0, 0, false, kNone, kNone},
            {"rgb z*0.5", 0, 0, 0.5L, false, kNone, kNone},
            {"rgb pi/4", std::numbers::pi_v<long double> / 4, std::numbers::pi_v<long double> / 4,
             std::numbers::pi_v<long double> / 4, false, kNone, kNone},
            {"rgbf t", 0, 0, 0, false, 1, kNone, "1"},
            // items take float expressions
            {"color red 1 -0.5", 0.5L, 0, 0, false, kNone, kNone},
            {"rgb 1 red 0.5*0.5", 0.25L, 1, 1, false, kNone, kNone},
            {"color <1,1,1>*0.5 filter 0.5", 0.5L, 0.5L, 0.5L, false, 0.5L, kNone, "0.5"},
            {"rgbf <1,1,1,1/8>", 1, 1, 1, false, 0.125L, kNone, "0.125"},
            // names: their filter and transmit shown when set or not 0
            {"color White*<1,0.5,0>", 1, 0.5L, 0, false, kNone, kNone},
            {"color Glass*0.5", 0.5L, 0.5L, 0.5L, false, 0.25L, kNone, "0.25"},
            {"color White*0.5 + Red*0.5", 1, 0.5L, 0.5L, false, kNone, kNone},
            {"rgbft White*0.5", 0.5L, 0.5L, 0.5L, false, 0, 0, "0", "0"},
            {"srgb <1,1,1>*0.5", 0.5L, 0.5L, 0.5L, true, kNone, kNone},
        },
        &Names());
}

TEST(PovArithmetic, Refused)
{
    // The limit is tested from both sides: kMaxNesting open parentheses are refused, one fewer is
    // read normally.
    const std::string deep = std::string(logic::kMaxNesting, '(') + "0.5" + std::string(logic::kMaxNesting, ')');
    const std::string fits =
        std::string(logic::kMaxNesting - 1, '(') + "0.5" + std::string(logic::kMaxNesting - 1, ')');
    EXPECT_EQ(logic::ReadColour("rgb " + fits).red, 0.5L);
    // For a malformed text the snippet starts at the colour and can end with the first character
    // of the token that does not fit, as in the r of the second rgb. For a division by zero it is
    // the operation itself, including the case where a two-term divisor is padded with 0. The
    // number 1e5000 is refused on its own, before the multiplication by 0 could hide it.
    ExpectRefusedRows(
        {
            // text, kind, snippet
            {"rgb 1/0", Kind::DivisionByZero, "1/0"},
            {"rgb 1/(1-1)", Kind::DivisionByZero, "1/(1-1)"},
            {"rgb <1,1,1>/<1,1,0>", Kind::DivisionByZero, "<1,1,1>/<1,1,0>"},
            {"rgb <1,1,1>/<1,1>", Kind::DivisionByZero, "<1,1,1>/<1,1>"},
            {"color rgb 1 + 1", Kind::OutOfRange, "1 + 1"},
            {"color White + 0.1", Kind::OutOfRange, "White + 0.1"},
            {"rgb 1e5000*0", Kind::OutOfRange, "1e5000"},
            {"color rgb clock", Kind::NotConstant, "clock"},
            {"rgb clock*0.5", Kind::NotConstant, "clock"},
            {"color colWater2*10", Kind::NotConstant, "colWater2"},
            {"color rgb <r_cyan, 0, 0>", Kind::NotConstant, "r_cyan"},
            {"color rgb MyMacro(1)", Kind::NotConstant, "MyMacro"},
            {"rgb sqrt(0.25)", Kind::NotConstant, "sqrt"},
            // "Suspicious expression after rgb": more terms than the keyword takes
            {"rgb White*0.5", Kind::Malformed, "rgb White*0.5"},
            {"rgb 0.5 + <0,0,0,0.5>", Kind::Malformed, "rgb 0.5 + <0,0,0,0.5>"},
            // POV-Ray pads 2 terms after "color" and refuses "color t"
            {"color u", Kind::Malformed, "color u"},
            {"color t*1", Kind::Malformed, "color t"},
            // floats expected
            {"color red <1,0,0>", Kind::Malformed, "color red <1,0,0>"},
            {"rgb <x,1,1>", Kind::Malformed, "rgb <x"},
            // unfinished
            {"color rgb (0.5", Kind::Malformed, "color rgb (0.5"},
            {"color rgb 0.5*", Kind::Malformed, "color rgb 0.5*"},
            {"color rgb 0.5*/2", Kind::Malformed, "color rgb 0.5*/"},
            {"color rgb <1,>", Kind::Malformed, "color rgb <1,>"},
            {"color rgb <1,0,0,,>", Kind::Malformed, "color rgb <1,0,0,,"},
            {"color rgb 0.5*rgb 1", Kind::Malformed, "color rgb 0.5*r"},
            // an srgb name's numbers are not POV-Ray's linear ones
            {"color S*0.5", Kind::Malformed, "color S*"},
            {"color -S", Kind::Malformed, "color -"},
        },
        &Names());
    // The snippet ends at the 0 of 0.5, right after the last parenthesis. The row keeps only
    // pointers into temporary strings, which live until this statement ends; storing the row in a
    // variable first would leave them dangling.
    ExpectRefusedRows(
        {{("rgb " + deep).c_str(), Kind::Malformed, ("rgb " + deep.substr(0, logic::kMaxNesting) + "0").c_str()}});
}

// ReadColour returns the first of the colours. Items still belong to the colour before them, so in
// checker rgb 1 red 0.5 rgb 0 the red changes the first colour to 0.5, 1, 1. The two floats of a
// map entry may be expressions, such as 0.5*2.
TEST(PovColour, TwoColoursInARow)
{
    ExpectAccepted(
        {
            // text, red, green, blue, srgb, filter, transmit, filterText, transmitText
            // a pattern's colour list
            {"checker colour Blue colour Red", 0, 0, 1, false, kNone, kNone},
            {"pigment { checker color rgb <0.2, 1, 0.2>*0.5 color rgb <1, 1, 1> scale 10 }", 0.1L, 0.5L, 0.1L, false,
             kNone, kNone},
            {"checker rgb 1 0.5", 1, 1, 1, false, kNone, kNone},
            {"checker color Red Blue", 1, 0, 0, false, kNone, kNone},
            {"checker rgb 1 red 0.5 rgb 0", 0.5L, 1, 1, false, kNone, kNone},
            {"brick colour rgb 0.2, colour rgb 0.8", 0.2L, 0.2L, 0.2L, false, kNone, kNone},
            {"hexagon color rgb x color rgb y color rgb z", 1, 0, 0, false, kNone, kNone},
            {"square rgb 0.1 rgb 0.2 rgb 0.3 rgb 0.4", 0.1L, 0.1L, 0.1L, false, kNone, kNone},
            {"triangular /* six */ rgb 0.1 srgb 0.2", 0.1L, 0.1L, 0.1L, false, kNone, kNone},
            // an old-style map entry: two floats, two colours
            {"[0.0 1.0 color Blue color Red]", 0, 0, 1, false, kNone, kNone},
            {"[0.0, 1.0 color rgb 0.5 colour rgb 1]", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            {"[0 0.5*2 rgb 0.5 color rgb 1]", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
        },
        &Names());
    // A second colour is accepted only in the right surroundings: no pattern word, a single float
    // in the brackets or an array makes it an error. In a map entry it must also open with color
    // or colour, so a bare rgb or a float there is refused.
    ExpectRefusedRows(
        {
            // text, kind, snippet
            {"color rgb 1 color rgb 0", Kind::Malformed, "color rgb 1 c"},
            {"checker rgb <1,0,0> <0,1,0>", Kind::Malformed, "rgb <1,0,0> <"},
            {"[0 1 rgb 1 rgb 0]", Kind::Malformed, "rgb 1 r"},
            {"[0 1 rgb 1 0.5]", Kind::Malformed, "rgb 1 0"},
            {"[0.5 color rgb 1 color rgb 0]", Kind::Malformed, "color rgb 1 c"},
            {"array[2] {rgb 1 rgb 0}", Kind::Malformed, "rgb 1 r"},
        },
        &Names());
}

// Scene lines from POV-Ray's own samples that use arithmetic were refused as
// malformed, though POV-Ray evaluates them.
TEST(PovArithmetic, RegressionSceneArithmeticWasRefused)
{
    // The products are written as long double multiplications because the comparison is exact; a
    // literal such as 0.664L could differ from 0.83L * 0.8L in the last bit.
    ExpectAccepted(
        {
            // text, red, green, blue, srgb, filter, transmit, filterText, transmitText
            {"background { color rgb<1,1,1>*0.5 }", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
            {"[0.9 color rgb <0.83,0.79,0.75>*0.8]", 0.83L * 0.8L, 0.79L * 0.8L, 0.75L * 0.8L, false, kNone, kNone},
            {"texture { pigment { color White*0.9 } }", 0.9L, 0.9L, 0.9L, false, kNone, kNone},
            {"pigment { rgb <255/255, 201/255, 107/255> }", 1, 201 / 255.0L, 107 / 255.0L, false, kNone, kNone},
        },
        &Names());
}

}  // namespace
