// The colour reader: the forms it takes, the ones it refuses and why, the
// colors.inc names, and the round trip through the expression the picker copies.
#include "logic/ColourReader.h"
#include "logic/Conversions.h"
#include "logic/Expression.h"

#include "ReadingSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using logic::ColourReadError;
using logic::ColourReading;
using logic_test::Accepted;
using logic_test::ExpectAccepted;
using logic_test::ExpectReading;
using logic_test::ExpectRefused;
using logic_test::ExpectRefusedRows;
using logic_test::HomeSetTo;
using logic_test::kNone;
using logic_test::Refused;
using logic_test::Scratch;
using Kind = ColourReadError::Kind;

// Texts go through the colour reader and come out as a reading or as an error with a kind, a
// snippet and a message, which tables of rows and shared helpers compare. The first cases need no
// files. Later ones build a table with ReadColourNames and hand it to ReadColour, or let
// ReadColourWithInclude find the include file through the povray.ini files, mostly in scratch
// directories. HOME and the locale belong to the whole process, so a case that changes one puts it
// back at its end.
TEST(ColourReader, HeaderExamples)
{
    // The fractions carry the suffix L because a reading holds long double, and where that is
    // wider than double, 0.8 and 0.8L are different numbers. A single number after color alone
    // fills all five components, so "color 0.5" is also half filter and half transmit. The last
    // two rows hold two colours each and expect the first.
    ExpectAccepted({
        // text, red, green, blue, srgb, filter, transmit, filterText, transmitText
        {"pigment { color rgb<0.8, 0.5, 0.1> }", 0.8L, 0.5L, 0.1L, false, kNone, kNone},
        {"#declare Gold = colour srgbf <1, .84, 0, 0.2>;", 1, 0.84L, 0, true, 0.2L, kNone, "0.2"},
        {"color red 1 green 0.5", 1, 0.5L, 0, false, kNone, kNone},
        {"rgbt 0.5", 0.5L, 0.5L, 0.5L, false, kNone, 0.5L, "", "0.5"},
        {"color <0.1, 0.2, 0.3, 0.4>", 0.1L, 0.2L, 0.3L, false, 0.4L, kNone, "0.4"},
        {"color 0.5", 0.5L, 0.5L, 0.5L, false, 0.5L, 0.5L, "0.5", "0.5"},
        {"Background: #FF8000", 1, 128 / 255.0L, 0, false, kNone, kNone},
        {"#abc", 0xAA / 255.0L, 0xBB / 255.0L, 0xCC / 255.0L, false, kNone, kNone},
        {"rgb(200, 128, 1)", 200 / 255.0L, 128 / 255.0L, 1 / 255.0L, false, kNone, kNone},
        {"rgb(78%, 50%, 0%)", 0.78L, 0.5L, 0, false, kNone, kNone},
        {"background { color rgb<1,1,1>*0.5 }", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
        {"pigment { rgb <255/255, 201/255, 107/255> }", 1, 201 / 255.0L, 107 / 255.0L, false, kNone, kNone},
        {"checker colour rgb 1 colour rgb 0", 1, 1, 1, false, kNone, kNone},
        {"[0.0 1.0 color rgb 0.5 color rgb 1]", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
    });
    // What the snippet covers depends on the kind. Where no colour is found or the form is
    // ambiguous it is the whole text; for a component out of range it is the number or product at
    // fault, such as <1,0,0>*2; for names and calls it is the word alone.
    ExpectRefusedRows({
        // text, kind, snippet
        {"", Kind::NoColour, ""},
        {"hello", Kind::NoColour, "hello"},
        {"0.8, 0.5, 0.1", Kind::Ambiguous, "0.8, 0.5, 0.1"},
        {"204 255 51", Kind::Ambiguous, "204 255 51"},
        {"<1,0,0>", Kind::Ambiguous, "<1,0,0>"},
        {"rgb <1, 0>", Kind::Malformed, "rgb <1, 0>"},
        {"rgbf <1,0,0>", Kind::Malformed, "rgbf <1,0,0>"},
        {"color red 2", Kind::OutOfRange, "2"},
        {"color rgb <1,0,0>*2", Kind::OutOfRange, "<1,0,0>*2"},
        {"rgb(256, 0, 0)", Kind::OutOfRange, "256"},
        {"#FF800080", Kind::NotOpaque, "#FF800080"},
        {"rgba(1, 2, 3, 0.5)", Kind::NotOpaque, "rgba(1, 2, 3, 0.5)"},
        {"color SkyBlue", Kind::NeedsNames, "SkyBlue"},
        {"color rgb clock", Kind::NotConstant, "clock"},
        {"color rgb sin(0)", Kind::NotConstant, "sin"},
        {"colour r_cyan", Kind::NotConstant, "r_cyan"},
        {"rgb 1/0", Kind::DivisionByZero, "1/0"},
    });
    // message
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>> {
             {std::string("hello\0world rgb", 15), "'hello\u2400world rgb' 色が見つかりません"},
             {"color rgb clock", "'clock' 定数ではありません"},
         }) {
        // The row with the NUL gives its length, 15, because a string made from the bare literal
        // would end after hello.
        SCOPED_TRACE(message);
        try {
            (void)logic::ReadColour(text);
            ADD_FAILURE() << "read";
        } catch (const ColourReadError& e) {
            // The message is the quoted snippet followed by the reason, and the NUL appears in it
            // as U+2400.
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    const logic::ColourNames names = logic::ReadColourNames("#declare White = rgb 1;\n#declare Gray50 = White*0.50;");
    // An ASSERT, because the at() calls below throw for a name that is not in the table.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.at("White").green, 1);
    // Gray50 is worked out from White, declared on the line before it. 1 * 0.5 is exact in binary,
    // so plain equality will do.
    EXPECT_EQ(names.at("Gray50").red, 0.5L);
    EXPECT_EQ(names.at("Gray50").blue, 0.5L);
    // The quotation marks belong to the ini syntax and not to the directory.
    EXPECT_EQ(logic::LibraryPaths("Library_Path=\"/usr/share/povray-3.7/include\""),
              std::vector<std::string> {"/usr/share/povray-3.7/include"});
    // The arguments are 16-bit red, green, blue and alpha. 32896 is 128 * 257, the wide form of
    // the byte 128, and an alpha of 65535 is opaque.
    const ColourReading x = logic::ReadXColor(65535, 0, 32896, 65535);
    EXPECT_EQ(x.red, 1);
    EXPECT_EQ(x.green, 0);
    EXPECT_EQ(x.blue, 32896 / 65535.0L);
}

// Items are applied in turn to a colour that starts black. "color 0.5 red 0.1" first sets all five
// components to 0.5 and then red alone to 0.1. In "rgb 1e" the number ends before the e, since no
// digits follow it, and the rest is left as prose.
TEST(ColourReader, PovRayForms)
{
    // The amount texts are written from the number read and not copied: 0.250 and 2.5e-1 both give
    // "0.25".
    ExpectAccepted({
        // text, red, green, blue, srgb, filter, transmit, filterText, transmitText
        {"rgb <0.8,0.5,0.1>", 0.8L, 0.5L, 0.1L, false, kNone, kNone},
        {"colour rgb 1", 1, 1, 1, false, kNone, kNone},
        {"color rgbf <0.1, 0.2, 0.3, 0.4>", 0.1L, 0.2L, 0.3L, false, 0.4L, kNone, "0.4"},
        {"color rgbt <0.1, 0.2, 0.3, 0.4>", 0.1L, 0.2L, 0.3L, false, kNone, 0.4L, "", "0.4"},
        {"color rgbft <0.1, 0.2, 0.3, 0.4, 0.5>", 0.1L, 0.2L, 0.3L, false, 0.4L, 0.5L, "0.4", "0.5"},
        {"rgbf 0.25", 0.25L, 0.25L, 0.25L, false, 0.25L, kNone, "0.25"},
        {"rgbft 1", 1, 1, 1, false, 1, 1, "1", "1"},
        {"color srgb <0.5, 0.25, 1>", 0.5L, 0.25L, 1, true, kNone, kNone},
        {"srgbt 0.5", 0.5L, 0.5L, 0.5L, true, kNone, 0.5L, "", "0.5"},
        {"srgbft <0, 0, 0, 1, 0>", 0, 0, 0, true, 1, 0, "1", "0"},
        // a vector after "color" alone: as POV-Ray 3.7 takes 3, 4 and 5 components
        {"color <1,0,0>", 1, 0, 0, false, kNone, kNone},
        {"color <0.1,0.2,0.3,0.4,0.5>", 0.1L, 0.2L, 0.3L, false, 0.4L, 0.5L, "0.4", "0.5"},
        // items in any order, from black, the last one of a kind winning
        {"color filter 0.3 red 0.2 transmit 0.1", 0.2L, 0, 0, false, 0.3L, 0.1L, "0.3", "0.1"},
        {"color red 0.2 red 0.4", 0.4L, 0, 0, false, kNone, kNone},
        {"color rgb 1 red 0.5", 0.5L, 1, 1, false, kNone, kNone},
        {"color rgb <0.1,0.2,0.3> filter 0.5", 0.1L, 0.2L, 0.3L, false, 0.5L, kNone, "0.5"},
        {"color <0.1,0.2,0.3> transmit 0.4", 0.1L, 0.2L, 0.3L, false, kNone, 0.4L, "", "0.4"},
        {"color srgb 0.5 filter 0.25", 0.5L, 0.5L, 0.5L, true, 0.25L, kNone, "0.25"},
        {"color 0.5 red 0.1", 0.1L, 0.5L, 0.5L, false, 0.5L, 0.5L, "0.5", "0.5"},
        // numbers as POV-Ray writes them
        {"color rgb <.5, 1., 1e-3>", 0.5L, 1, 0.001L, false, kNone, kNone},
        {"color rgb <+.5, -0, 1E-1>", 0.5L, 0, 0.1L, false, kNone, kNone},
        {"color rgb 1e", 1, 1, 1, false, kNone, kNone},
        {"color rgb - 0", 0, 0, 0, false, kNone, kNone},
        {"color rgbf <0,0,0,2.5e-1>", 0, 0, 0, false, 0.25L, kNone, "0.25"},
        {"color rgbf <0,0,0,0.250>", 0, 0, 0, false, 0.25L, kNone, "0.25"},
        // white space, line breaks and comments between the parts
        {"color\n\trgb\r\n<\n1 ,0,\n0 >", 1, 0, 0, false, kNone, kNone},
        {"color rgb <1, /* c */ 0 // x\n, 0>", 1, 0, 0, false, kNone, kNone},
        {"color /* a /* nested */ b */ rgb 1", 1, 1, 1, false, kNone, kNone},
        // a colour inside a nested comment does not count, however it closes inside
        {"/* disabled: /* was red */ color rgb <1,0,0>; */ color rgb <0,0,1>", 0, 0, 1, false, kNone, kNone},
        // the first colour of the text; comments and words before it skipped
        {"// color rgb 0.5\ncolor rgb 1", 1, 1, 1, false, kNone, kNone},
        {"/* rgb 0.5 */ rgb 0.25; rgb 1", 0.25L, 0.25L, 0.25L, false, kNone, kNone},
        {"the color is rgb 0.5", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
        {"color: rgb values, then #000", 0, 0, 0, false, kNone, kNone},
        {"texture { pigment { color rgb <1,1,1> } } // rgb 0", 1, 1, 1, false, kNone, kNone},
        {"#declare A = rgb 0.5;", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
        {"Try color rgb <1, 0, 0>. Or not.", 1, 0, 0, false, kNone, kNone},
    });
}

// Short forms double each digit, so #FfA is FF, FF, AA. A fourth component is taken where it means
// opaque: ff, F, 1 or 100%. A # whose digits make no colour, such as #1 or #12345, is passed over
// and the search goes on to #fff.
TEST(ColourReader, WebForms)
{
    // Plain numbers are divided by 255 and percentages by 100, so 50.5% is 0.505. The srgb flag is
    // false in every row here.
    ExpectAccepted({
        // text, red, green, blue, srgb, filter, transmit, filterText, transmitText
        {"#ff8000", 1, 128 / 255.0L, 0, false, kNone, kNone},
        {"#FfA", 1, 1, 0xAA / 255.0L, false, kNone, kNone},
        {"#ff8000ff", 1, 128 / 255.0L, 0, false, kNone, kNone},
        {"#F80F", 1, 0x88 / 255.0L, 0, false, kNone, kNone},
        {"colour: #000000;", 0, 0, 0, false, kNone, kNone},
        {"#declare X = #123;", 0x11 / 255.0L, 0x22 / 255.0L, 0x33 / 255.0L, false, kNone, kNone},
        {"step #1 and #12345 then #fff", 1, 1, 1, false, kNone, kNone},
        {"rgb(0,0,0)", 0, 0, 0, false, kNone, kNone},
        {"rgb( 255 128 0 )", 1, 128 / 255.0L, 0, false, kNone, kNone},
        {"rgb(100%, 0%, 50.5%)", 1, 0, 0.505L, false, kNone, kNone},
        {"rgba(1, 2, 3, 1)", 1 / 255.0L, 2 / 255.0L, 3 / 255.0L, false, kNone, kNone},
        {"rgb(1 2 3 / 100%)", 1 / 255.0L, 2 / 255.0L, 3 / 255.0L, false, kNone, kNone},
        {"color: rgb(10, 20, 30);", 10 / 255.0L, 20 / 255.0L, 30 / 255.0L, false, kNone, kNone},
    });
}

// For many malformed texts the snippet runs from the start of the colour to the place where
// reading stopped. In "rgb 1 0.5" that is the first character of the second number, and in "color
// red 1 rgb <1, 0, 0>" the r of the second keyword.
TEST(ColourReader, Refused)
{
    // 1e5000 is beyond the largest 80-bit long double, yet it is expected as out of range like
    // 1e400: an overflow counts as a number that is too large, not as a text that is no number.
    ExpectRefusedRows({
        // text, kind, snippet
        {"   \n", Kind::NoColour, ""},
        {"color: none", Kind::NoColour, "color: none"},
        {"rgb values", Kind::NoColour, "rgb values"},
        {"#declare", Kind::NoColour, "#declare"},
        {"// color rgb 1", Kind::NoColour, "// color rgb 1"},
        {"/* rgb 1", Kind::NoColour, "/* rgb 1"},
        {"RGB 1", Kind::NoColour, "RGB 1"},  // POV-Ray keywords are lower case
        {"1, 2", Kind::NoColour, "1, 2"},
        {"0.1 0.2 0.3 0.4 0.5 0.6", Kind::NoColour, "0.1 0.2 0.3 0.4 0.5 0.6"},
        {"(0.8, 0.5, 0.1)", Kind::Ambiguous, "(0.8, 0.5, 0.1)"},
        {"<0.1,0.2,0.3,0.4,0.5>", Kind::Ambiguous, "<0.1,0.2,0.3,0.4,0.5>"},
        // the vector must hold what its keyword takes (POV-Ray pads or warns)
        {"rgb <1,0,0,0.5>", Kind::Malformed, "rgb <1,0,0,0.5>"},
        {"rgbt <1,0,0,0,0>", Kind::Malformed, "rgbt <1,0,0,0,0>"},
        {"rgbft <1,0,0,0>", Kind::Malformed, "rgbft <1,0,0,0>"},
        // more of a colour after a colour, which POV-Ray refuses
        {"color red 1 rgb <1, 0, 0>", Kind::Malformed, "color red 1 r"},
        {"rgb <1,0,0> <0,1,0>", Kind::Malformed, "rgb <1,0,0> <"},
        {"rgb 1 0.5", Kind::Malformed, "rgb 1 0"},
        {"color rgb 1 colour rgb 0", Kind::Malformed, "color rgb 1 c"},
        {"color <1,0>", Kind::Malformed, "color <1,0>"},
        {"color <1,0,0,0,0,0>", Kind::Malformed, "color <1,0,0,0,0,0"},
        {"color rgb", Kind::Malformed, "color rgb"},
        {"color rgb <1,0;0>", Kind::Malformed, "color rgb <1,0;"},
        {"color rgb <1,0,0", Kind::Malformed, "color rgb <1,0,0"},
        {"color rgb <1,0,0>.red", Kind::Malformed, "color rgb <1,0,0>."},
        {"color red", Kind::Malformed, "color red"},
        {"color red green 1", Kind::Malformed, "color red g"},
        // a linear red, green or blue beside sRGB-encoded ones
        {"color srgb 0.5 red 1", Kind::Malformed, "color srgb 0.5 red"},
        {"color srgb 0.5 green 0", Kind::Malformed, "color srgb 0.5 green"},
        {"color srgb <0.5, 0.5, 0.5> blue 0.2", Kind::Malformed, "color srgb <0.5, 0.5, 0.5> blue"},
        {"srgbt 0.5 transmit 0.2 blue 0", Kind::Malformed, "srgbt 0.5 transmit 0.2 blue"},
        {"rgb(1, 2)", Kind::Malformed, "rgb(1, 2)"},
        {"rgb(1, 2, 3, 4, 5)", Kind::Malformed, "rgb(1, 2, 3, 4, 5"},
        {"rgb(1%, 2, 3)", Kind::Malformed, "rgb(1%, 2, 3)"},
        {"rgb(1 2 / 3)", Kind::Malformed, "rgb(1 2 /"},
        {"rgb(1, x, 3)", Kind::Malformed, "rgb(1, x"},
        // components outside 0..1
        {"color rgb <1.0001, 0, 0>", Kind::OutOfRange, "1.0001"},
        {"color rgb <0, -0.5, 0>", Kind::OutOfRange, "-0.5"},
        {"color rgb - 0.5", Kind::OutOfRange, "- 0.5"},
        {"color rgbf <0, 0, 0, 2>", Kind::OutOfRange, "2"},
        {"color 1e400", Kind::OutOfRange, "1e400"},
        {"color 1e5000", Kind::OutOfRange, "1e5000"},
        {"rgb(0, 0, 255.5)", Kind::OutOfRange, "255.5"},
        {"rgb(0%, 100.1%, 0%)", Kind::OutOfRange, "100.1"},
        // alpha other than opaque
        {"#FFF0", Kind::NotOpaque, "#FFF0"},
        {"#000000fe", Kind::NotOpaque, "#000000fe"},
        {"rgba(1, 2, 3, 99%)", Kind::NotOpaque, "rgba(1, 2, 3, 99%)"},
        {"rgb(1 2 3 / 0)", Kind::NotOpaque, "rgb(1 2 3 / 0)"},
        // names without a table
        {"Scarlet", Kind::NeedsNames, "Scarlet"},
        {"  Gray50 // a grey\n", Kind::NeedsNames, "Gray50"},
        {"colour Red filter 0.5", Kind::NeedsNames, "Red"},
    });
}

// POV-Ray takes "filter0" for one identifier and refuses it; read as the text
// before it, the colour lost its filter, kept an older transmit or a blue of 0.
TEST(ColourReader, RegressionPartGluedToItsNumberWasIgnored)
{
    // The snippet takes in the whole identifier, so filter0.5 is quoted up to filter0, since a dot
    // cannot be part of a name. For the same reason "color filter.5" in the second table is a
    // keyword followed by a number and is read.
    ExpectRefusedRows({
        // text, kind, snippet
        {"color rgb <1,0,0> filter0.5", Kind::Malformed, "color rgb <1,0,0> filter0"},
        {"rgbt 0.25 transmit0.5", Kind::Malformed, "rgbt 0.25 transmit0"},
        {"color red 1 blue1", Kind::Malformed, "color red 1 blue1"},
        {"color red1", Kind::Malformed, "color red1"},
        {"color rgb 1 green0", Kind::Malformed, "color rgb 1 green0"},
        {"color red 1 rgb0", Kind::Malformed, "color red 1 rgb0"},
        {"color rgb 1 srgbft0", Kind::Malformed, "color rgb 1 srgbft0"},
        {"rgb 1 colour2", Kind::Malformed, "rgb 1 colour2"},
    });
    // Words that only begin with a part are no part: prose after a colour.
    ExpectAccepted({
        // text, red, green, blue, srgb, filter, transmit, filterText, transmitText
        {"color rgb 1 reddish", 1, 1, 1, false, kNone, kNone},
        {"rgb 0.5 filtered_1", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
        {"color filter.5", 0, 0, 0, false, 0.5L, kNone, "0.5"},
    });
}

// The message ended at the first NUL of the quoted text: the window showed
// "'hello" and no reason.
TEST(ColourReader, RegressionNulInTheTextCutTheMessageShort)
{
    struct Row {
        // A std::string and not a char pointer, because two of the texts hold a NUL that would end
        // them.
        std::string text;
        // Control characters are replaced one for one. Those below 0x20 become the symbol at
        // U+2400 plus their code, so a tab is U+2409, and 0x7f becomes U+2421. U+0085 and U+009F
        // become U+FFFD, while U+00A0, a space and no control character, stays.
        std::string message;  // what()
    };
    // text, message
    const Row rows[] = {
        {std::string("hello\0world rgb", 15), "'hello\u2400world rgb' 色が見つかりません"},
        {std::string("\0", 1), "'\u2400' 色が見つかりません"},
        {"a\x01\x1f\x7f\tb", "'a\u2401\u241f\u2421\u2409b' 色が見つかりません"},
        {"x\u0085y\u009f\u00a0z", "'x\ufffdy\ufffd\u00a0z' 色が見つかりません"},
        {"color rgb <1,\n0>", "'color rgb <1,\u240a0>' 色として読めません"},
        {"\u3042\r\u3044", "'\u3042\u240d\u3044' 色が見つかりません"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        try {
            (void)logic::ReadColour(row.text);
            ADD_FAILURE() << "read";
        } catch (const ColourReadError& e) {
            // what() gives a C string, so a raw NUL inside it would end the copy there and the
            // comparison would fail.
            EXPECT_EQ(std::string(e.what()), row.message);
            // The snippet is still the text as it was.
            EXPECT_NE(row.text.find(e.snippet()), std::string::npos);
            // An empty snippet is found in any text, so without this check the one above could
            // pass and mean nothing.
            EXPECT_FALSE(e.snippet().empty());
        }
    }
}

TEST(ColourReader, SnippetIsCutAtACharacter)
{
    // A comment of three-byte characters inside the vector: the snippet stops
    // before 80 bytes, at the end of a whole character.
    std::string text = "color rgb <1,/* ";
    // 30 characters of 3 bytes make 90 bytes, enough to run past the limit of 80 within the
    // comment.
    for (int i = 0; i < 30; ++i)
        text += "\xE3\x81\x82";
    // The x is what makes the text fail. It stands behind the comment, so the stretch to be quoted
    // is longer than a snippet may be.
    text += " */ x>";
    try {
        (void)logic::ReadColour(text);
        ADD_FAILURE() << "read";
    } catch (const ColourReadError& e) {
        EXPECT_EQ(e.kind(), Kind::Malformed);
        // The start takes 16 bytes and 21 characters take 63, together 79. A further character
        // would end at 82, and a cut at 80 would leave a part of it.
        EXPECT_EQ(e.snippet(), text.substr(0, 16 + 21 * 3));
    }
}

TEST(ColourReader, LengthLimit)
{
    // filler character: one byte, then two
    for (const char* filler : {"x", "\xC3\xA9"}) {
        SCOPED_TRACE(filler);
        // ASCII, so size() gives characters as well as bytes. The leading space keeps the filler
        // from running into the keyword.
        const std::string colour = " rgb 1";
        std::string text;
        for (std::size_t i = 0; i < logic::kMaxColourTextLength - colour.size(); ++i)
            text += filler;
        text += colour;
        // A text of exactly the limit is still read. With the two-byte filler it holds more bytes
        // than the limit, so it is characters that are counted.
        EXPECT_EQ(logic::ReadColour(text).red, 1);
        // One filler more is one character too many. The expected snippet is empty, so the long
        // text is not quoted.
        ExpectRefused([&] { return logic::ReadColour(std::string(filler) + text); }, Kind::TooLong, "");
    }
}

TEST(ColourReader, XColor)
{
    struct Row {
        std::uint16_t red, green, blue, alpha;
        bool opaque;
        // An alpha of 65534 is named FE although its high byte is FF: with FF the refused colour
        // would look opaque in its own message. A blue of 128 out of 65535 is less than half a
        // byte step and gives 00.
        const char* name;  // the refused colour as the message names it
    };
    // red, green, blue, alpha, accepted, name
    for (const Row& row : std::vector<Row> {{0, 0, 0, 65535, true, ""},
                                            {65535, 65535, 65535, 65535, true, ""},
                                            {257, 32896, 65278, 65535, true, ""},
                                            {0, 0, 0, 65534, false, "#000000FE"},
                                            {0, 0, 65535, 32896, false, "#0000FF80"},
                                            {65535, 32896, 128, 0, false, "#FF800000"}}) {
        SCOPED_TRACE(std::to_string(row.red) + " " + std::to_string(row.alpha));
        if (!row.opaque) {
            ExpectRefused([&] { return logic::ReadXColor(row.red, row.green, row.blue, row.alpha); }, Kind::NotOpaque,
                          row.name);
            // A refused row has no reading, so the comparisons below do not apply to it.
            continue;
        }
        const ColourReading r = logic::ReadXColor(row.red, row.green, row.blue, row.alpha);
        EXPECT_EQ(r.red, row.red / 65535.0L);
        EXPECT_EQ(r.green, row.green / 65535.0L);
        EXPECT_EQ(r.blue, row.blue / 65535.0L);
        // filter and transmit are optionals, so this asks whether they are present at all. An
        // amount of 0 would fail the check too.
        EXPECT_FALSE(r.srgb || r.filter || r.transmit);
    }
    // every 8-bit channel the way X11 widens it comes back as itself
    for (int c = 0; c <= 255; ++c) {
        // Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 255 becomes 65535. c *
        // 257 / 65535 is then the same fraction as c / 255.
        const auto wide = static_cast<std::uint16_t>(c * 257);
        EXPECT_EQ(logic::FractionToChannel(logic::ReadXColor(wide, wide, wide, 65535).red), c);
    }
}

// For every channel value in each position, each keyword and toggle state, the
// expression the picker copies reads back to the same channels and toggles,
// and the expression rebuilt from the reading is the same text.
TEST(ColourReader, ExpressionRoundTrip)
{
    // Pairs of filter and transmit texts. They are in the form the reader itself writes, because
    // they are compared as text: a "0.50" would come back as "0.5".
    const std::vector<std::pair<std::string, std::string>> extras = {{"0", "1"}, {"0.5", "0.25"}, {"1", "0.003922"}};
    // Counts the combinations that passed, for the check at the end.
    int checked = 0;
    for (const bool srgb : {false, true})
        for (const bool filter : {false, true})
            for (const bool transmit : {false, true})
                for (const auto& [filterText, transmitText] : extras)
                    for (int position = 0; position < 3; ++position)
                        for (int value = logic::kChannelMin; value <= logic::kChannelMax; ++value) {
                            // The two channels that stay fixed have different values, so a swap of
                            // channels would show.
                            int channels[3] = {37, 200, 128};
                            channels[position] = value;
                            logic::ExpressionInputs in;
                            in.filter = filter;
                            in.transmit = transmit;
                            in.red = logic::FormatFraction(channels[0]);
                            in.green = logic::FormatFraction(channels[1]);
                            in.blue = logic::FormatFraction(channels[2]);
                            // Both texts are set even where the toggle is off. The expression has
                            // to leave them out then, which the comparison with "" further down
                            // checks.
                            in.filterText = filterText;
                            in.transmitText = transmitText;
                            const std::string text = srgb ? logic::SrgbExpressionText(in) : logic::ExpressionText(in);
                            const ColourReading r = logic::ReadColour("pigment { " + text + " }");
                            // The channels are compared as bytes because the text has six
                            // decimals: 128 is written as 0.501961, which is near 128 / 255 but
                            // not equal to it.
                            const bool same = logic::FractionToChannel(r.red) == channels[0] &&
                                              logic::FractionToChannel(r.green) == channels[1] &&
                                              logic::FractionToChannel(r.blue) == channels[2] && r.srgb == srgb &&
                                              r.filter.has_value() == filter && r.transmit.has_value() == transmit &&
                                              r.filterText == (filter ? filterText : "") &&
                                              r.transmitText == (transmit ? transmitText : "");
                            // The first mismatch ends the test. One fault in a keyword would
                            // otherwise be reported for hundreds of channel values.
                            if (!same) {
                                ADD_FAILURE() << text;
                                return;
                            }
                            // Filled from the reading alone and not from the loop variables, so
                            // whatever the reading lost is missing from the rebuilt text.
                            logic::ExpressionInputs back;
                            back.filter = r.filter.has_value();
                            back.transmit = r.transmit.has_value();
                            // Dereferencing is allowed here: each of these results has just
                            // compared equal to a channel, so none is empty.
                            back.red = logic::FormatFraction(*logic::FractionToChannel(r.red));
                            back.green = logic::FormatFraction(*logic::FractionToChannel(r.green));
                            back.blue = logic::FormatFraction(*logic::FractionToChannel(r.blue));
                            back.filterText = r.filterText;
                            back.transmitText = r.transmitText;
                            const std::string rebuilt =
                                r.srgb ? logic::SrgbExpressionText(back) : logic::ExpressionText(back);
                            if (rebuilt != text) {
                                ADD_FAILURE() << text << " rebuilt as " << rebuilt;
                                return;
                            }
                            ++checked;
                        }
    // Two keywords, four toggle states, 3 text pairs, 3 positions and 256 values make 18432. Loops
    // that ran short would fail here instead of passing unnoticed.
    EXPECT_EQ(checked, 2 * 2 * 2 * 3 * 3 * 256);
}

// Declarations of colours; the values are this test's own.
TEST(ColourReader, ColourNamesGrammar)
{
    // A name gets into the table if its declaration gives a colour in range from what stands
    // before it. Comments and the macro body do not count, so Hidden, Hidden2 and Inside are
    // absent. Base*4 and rgb 2 go above 1, Later uses Missing before that is declared, and Open
    // lacks its semicolon. The second Redone replaces the first.
    const std::string include = R"(
#ifndef(Inc_Temp)
#declare Inc_Temp = version;
#version 3.5;
#include "other.inc"
/* #declare Hidden = rgb 1; */
// #declare Hidden2 = rgb 1;
#macro Make (H) #declare Inside = rgb H; #end
#declare Base = rgb <1, 0.5, 0.25>;
#declare Half = Base*0.5;
#declare Copy = Base;
#declare Named = color Base;
#declare Items = color red 0.2 blue 0.4;
#declare Glass = rgbf 1;
#declare Dim = Glass * 0.5;
#declare Over = Base*4;
#declare Light = rgb 2;
#declare Sum = Base+Base;
#declare Later = Missing*0.5;
#declare Missing = rgb 0;
#declare Open = rgb 1
#declare Redone = rgb 0.1;
#declare Redone = rgb 0.2;
#declare S = srgb 0.5;
#declare SHalf = S*0.5;
#end
)";
    const logic::ColourNames names = logic::ReadColourNames(include);
    std::vector<std::string> keys;
    for (const auto& [name, reading] : names)
        keys.push_back(name);
    // The expected names are in alphabetical order because the table is walked that way and not in
    // the order of declaration.
    EXPECT_EQ(keys, (std::vector<std::string> {"Base", "Copy", "Dim", "Glass", "Half", "Items", "Missing", "Named",
                                               "Redone", "S"}));
    struct Row {
        const char* name;
        long double red, green, blue;
        // Empty means that the colour has no filter at all, which is not the same as a filter of
        // 0.
        std::optional<long double> filter;
    };
    // name, red, green, blue, filter
    for (const Row& row : std::vector<Row> {{"Half", 0.5L, 0.25L, 0.125L, kNone},
                                            {"Copy", 1, 0.5L, 0.25L, kNone},
                                            {"Named", 1, 0.5L, 0.25L, kNone},
                                            {"Items", 0.2L, 0, 0.4L, kNone},
                                            {"Dim", 0.5L, 0.5L, 0.5L, 0.5L},
                                            {"Redone", 0.2L, 0.2L, 0.2L, kNone}}) {
        SCOPED_TRACE(row.name);
        const ColourReading& r = names.at(row.name);
        EXPECT_EQ(r.red, row.red);
        EXPECT_EQ(r.green, row.green);
        EXPECT_EQ(r.blue, row.blue);
        // The factor scales the filter as well: Glass is rgbf 1, so Dim has 0.5 in the three
        // channels and in the filter.
        EXPECT_EQ(r.filter, row.filter);
    }
    EXPECT_TRUE(names.at("S").srgb);

    const ColourReading dim = logic::ReadColour("pigment { color Dim }", names);
    // The include text gives Dim no filter text of its own. The field text is made from the
    // product 1 * 0.5.
    EXPECT_EQ(dim.filterText, "0.5");
    EXPECT_EQ(logic::ReadColour("Half", names).blue, 0.125L);
    EXPECT_EQ(logic::ReadColour("color Base transmit 0.5", names).transmitText, "0.5");
    // The declaration of Inside stands in the macro body and is not in the table. Once a table is
    // given, a name it lacks is unknown; without one the same kind of text is refused as needing
    // names.
    ExpectRefused([&] { return logic::ReadColour("color Inside", names); }, Kind::UnknownName, "Inside");
    ExpectRefused([&] { return logic::ReadColour("color Base red 2", names); }, Kind::OutOfRange, "2");
    EXPECT_EQ(logic::ReadColour("Base*0.5", names).blue, 0.125L);
    // A name without color in front is no colour when another word follows, although the name
    // times a number is one.
    ExpectRefused([&] { return logic::ReadColour("Base apples", names); }, Kind::NoColour, "Base apples");

    // The helper is given calls that return a reading, and ReadColourNames returns a table, so the
    // lambda adds an empty reading. It is not reached when the text is refused.
    ExpectRefused(
        [] {
            (void)logic::ReadColourNames(std::string(logic::kMaxColorsIncSize + 1, ' '));
            return ColourReading {};
        },
        Kind::TooLong, "colors.inc");
    // A text of exactly the limit is read, and being blank it declares nothing.
    EXPECT_TRUE(logic::ReadColourNames(std::string(logic::kMaxColorsIncSize, ' ')).empty());
}

TEST(ColourReader, IncludeReadOnlyForNames)
{
    const Scratch scratch;
    const std::string include = scratch.Write("colors.inc", "#declare Teal = rgb <0, 0.5, 0.5>;\n");
    EXPECT_EQ(logic::ReadColourWithInclude("color Teal", include).green, 0.5L);
    EXPECT_EQ(logic::ReadColourWithInclude("rgb 0.25").blue, 0.25L);  // whether POV-Ray is installed or not
    // The file was found and read but has no Navy, so the name is unknown. A file that cannot be
    // found gives NoPovRay instead, as below.
    ExpectRefused([&] { return logic::ReadColourWithInclude("color Navy", include); }, Kind::UnknownName, "Navy");
    // no name: the file is not needed, present or not
    const std::string missing = (scratch.path / "absent.inc").string();
    // The read succeeds although the file does not exist, which shows that a text without a name
    // does not depend on it.
    EXPECT_EQ(logic::ReadColourWithInclude("rgb 1", missing).red, 1);
    EXPECT_EQ(logic::ReadColourWithInclude("rgb 1", "").red, 1);
    // Teal is a name, so now the file is needed. The snippet is the path that was tried.
    ExpectRefused([&] { return logic::ReadColourWithInclude("color Teal", missing); }, Kind::NoPovRay, missing);
    ExpectRefused([&] { return logic::ReadColourWithInclude("color Teal", ""); }, Kind::NoPovRay, "");
    // A directory exists under its path but cannot serve as an include file, so it is refused like
    // a missing one.
    ExpectRefused([&] { return logic::ReadColourWithInclude("color Teal", scratch.path.string()); }, Kind::NoPovRay,
                  scratch.path.string());
    // One byte above the limit. The snippet is the path of the file, where ReadColourNames, which
    // is given no path, names colors.inc.
    const std::string big = scratch.Write("big.inc", std::string(logic::kMaxColorsIncSize + 1, ' '));
    ExpectRefused([&] { return logic::ReadColourWithInclude("color Teal", big); }, Kind::TooLong, big);
    // other failures come before the file is looked for
    ExpectRefused([&] { return logic::ReadColourWithInclude("color red 2", missing); }, Kind::OutOfRange, "2");
}

// What a read that may wait on FIFOs gave, and whether it had to be let go.
struct Outcome {
    // One of reading and error is set, depending on whether the read returned or threw a
    // ColourReadError. An exception of another type fills neither and comes out of done.get().
    std::optional<ColourReading> reading;
    std::optional<ColourReadError> error;
    bool waited = false;
};

// Runs the read on a thread of its own. Past the deadline a read still going is
// waiting on a FIFO: each FIFO's writing end is opened and closed, which ends
// a reader's open with nothing to read, so the test ends (and fails) instead
// of hanging.
Outcome ReadBeside(const std::function<ColourReading()>& read, const std::vector<std::string>& fifos)
{
    using namespace std::chrono_literals;
    // std::launch::async forces a real thread; a deferred call would not start until get(), and
    // the deadline would mean nothing. The lambda may hold read by reference because get() below
    // waits for it before this function returns.
    std::future<Outcome> done = std::async(std::launch::async, [&read] {
        Outcome outcome;
        try {
            outcome.reading = read();
        } catch (const ColourReadError& e) {
            outcome.error = e;
        }
        return outcome;
    });
    bool waited = false;
    if (done.wait_for(10s) == std::future_status::timeout) {
        waited = true;
        // Repeated until the read is done, because a reader let go from one FIFO may go on to open
        // the next.
        do {
            // With O_NONBLOCK, opening a FIFO for writing fails when nobody has it open for
            // reading, so a FIFO without a waiting reader is skipped. Without the flag this thread
            // would hang as well.
            for (const std::string& fifo : fifos)
                if (const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0)
                    close(writer);
        } while (done.wait_for(100ms) == std::future_status::timeout);
    }
    Outcome outcome = done.get();
    // Set here because the reading thread cannot tell that it was let go; it just sees its open
    // succeed.
    outcome.waited = waited;
    return outcome;
}

// A povray.ini made by mkfifo held the read, and with it the window, in open()
// until another program wrote into the FIFO. No file that is not a regular
// file is opened to be read; the message names the ones passed over.
TEST(ColourReader, RegressionFifoAsPovrayIniFroze)
{
    const Scratch scratch;
    std::filesystem::create_directories(scratch.path / ".povray" / "3.7");
    std::filesystem::create_directories(scratch.path / "include");
    // The place where the search looks for the user's file once HOME is the scratch directory.
    const std::string ini = (scratch.path / ".povray" / "3.7" / "povray.ini").string();
    const std::string include = (scratch.path / "include" / "colors.inc").string();
    // ASSERTs, because without the FIFOs no read below could wait and the case would prove
    // nothing.
    ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(include.c_str(), 0600), 0);
    // A regular file that leads to the directory whose colors.inc is a FIFO, so the search gets
    // past the ini stage and meets the second FIFO.
    const std::string installed = scratch.Write("installed.ini", "Library_Path=" + (scratch.path / "include").string());
    // The part the messages have in common. The paths passed over follow it, joined by 、.
    const std::string passed =
        "colors.inc が見つかりません (POV-Ray が必要です)。通常のファイルではないため読みませんでした: ";

    // The user's povray.ini a FIFO: POV-Ray's own colors.inc from the system's,
    // or, without POV-Ray, a message that names the FIFO.
    {
        // HOME has to be the scratch directory for the read in this block, which looks for
        // povray.ini by itself.
        const HomeSetTo home(scratch.path);
        // Asks for the system's ini file alone, so the answer does not depend on the FIFO. It
        // decides which of the two outcomes below is the right one.
        const std::optional<std::string> system = logic::FindColorsInc({"/etc/povray/3.7/povray.ini"});
        const Outcome red = ReadBeside([] { return logic::ReadColourWithInclude("pigment { color Red }"); }, {ini});
        EXPECT_FALSE(red.waited);
        if (system) {
            // The streamed message is evaluated only when the assertion fails, so error is not
            // dereferenced while it is empty.
            ASSERT_TRUE(red.reading.has_value()) << red.error->what();
            EXPECT_EQ(red.reading->red, 1);
            EXPECT_EQ(red.reading->green, 0);
            EXPECT_EQ(red.reading->blue, 0);
        } else {
            ASSERT_TRUE(red.error.has_value());
            EXPECT_EQ(red.error->kind(), Kind::NoPovRay);
            EXPECT_EQ(std::string(red.error->what()), "'colors.inc' " + passed + ini);
        }
    }

    struct Row {
        const char* name;
        std::function<ColourReading()> read;
        std::string message;
        // The paths as data, in the order in which the search met them; the message lists them in
        // the same order.
        std::vector<std::string> notRegular;
    };
    // case, read, message, files passed over
    const Row rows[] = {
        {"ini files a FIFO, then one whose colors.inc is a FIFO",
         [&] {
             return logic::ReadColourFindingInclude("color Teal", {ini, installed});
         },
         "'colors.inc' " + passed + ini + "、" + include,
         {ini, include}},
        {"colors.inc named directly, a FIFO",
         [&] { return logic::ReadColourWithInclude("color Teal", include); },
         "'" + include + "' " + passed + include,
         {include}},
        {"a directory as povray.ini",
         [&] { return logic::ReadColourFindingInclude("Teal", {(scratch.path / "include").string()}); },
         "'colors.inc' " + passed + (scratch.path / "include").string(),
         {(scratch.path / "include").string()}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both FIFOs are listed for every row, because the first row can meet the one and then the
        // other.
        const Outcome outcome = ReadBeside(row.read, {ini, include});
        EXPECT_FALSE(outcome.waited);
        // An ASSERT, because the checks below dereference error.
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->kind(), Kind::NoPovRay);
        EXPECT_EQ(std::string(outcome.error->what()), row.message);
        EXPECT_EQ(outcome.error->notRegular(), row.notRegular);
    }
    // Nothing passed over: the message as before.
    const std::string absent = (scratch.path / "absent.ini").string();
    ExpectRefused([&] { return logic::ReadColourFindingInclude("color Teal", {absent}); }, Kind::NoPovRay,
                  "colors.inc");
    // ExpectRefused above has covered the kind, the snippet and the case that nothing is thrown.
    // This second call adds the text, which here ends without a list of files.
    try {
        (void)logic::ReadColourFindingInclude("color Teal", {absent});
    } catch (const ColourReadError& e) {
        EXPECT_EQ(std::string(e.what()), "'colors.inc' colors.inc が見つかりません (POV-Ray が必要です)");
    }
}

// The key is matched in any case but as a whole word, so Library_Paths is ignored. A semicolon
// starts a comment, quotation marks keep a space inside the directory, the carriage return is
// dropped, and an empty value gives no directory.
TEST(ColourReader, LibraryPaths)
{
    struct Row {
        const char* ini;
        std::vector<std::string> paths;
    };
    // ini text, directories
    for (const Row& row : std::vector<Row> {
             {"", {}},
             {"Library_Path=/a\nLibrary_Path=\"/b c\"\n", {"/a", "/b c"}},
             {"  library_path = /a ; a comment\r\n", {"/a"}},
             {"; Library_Path=/commented\nLIBRARY_PATH=\"/x\" ; later\n", {"/x"}},
             {"Library_Path=\nInput_File_Name=x.pov\nLibrary_Paths=/no\n", {}},
         }) {
        SCOPED_TRACE(row.ini);
        EXPECT_EQ(logic::LibraryPaths(row.ini), row.paths);
    }
}

TEST(ColourReader, FindColorsIncFollowsTheIniFiles)
{
    const Scratch scratch;
    std::filesystem::create_directories(scratch.path / "empty");
    std::filesystem::create_directories(scratch.path / "include");
    // An empty file is enough, since the search asks for the file and not for what is in it.
    scratch.Write("include/colors.inc", "");
    const std::string user = scratch.Write("user.ini", "Library_Path=" + (scratch.path / "empty").string() + "\n");
    // The first directory has no colors.inc and the second has one, so the search must go on
    // within one ini file and not stop at its first Library_Path.
    const std::string system =
        scratch.Write("system.ini", "Library_Path=" + (scratch.path / "empty").string() + "\nLibrary_Path=\"" +
                                        (scratch.path / "include").string() + "\"\n");
    const std::string expected = (scratch.path / "include" / "colors.inc").string();
    // Passed over on the way are an ini file that does not exist, a user.ini whose directory has
    // no colors.inc, and the first directory of system.ini.
    EXPECT_EQ(logic::FindColorsInc({(scratch.path / "absent.ini").string(), user, system}), expected);
    // Finding nothing is an empty result and not an error. ReadColourFindingInclude turns the same
    // situation into NoPovRay.
    EXPECT_EQ(logic::FindColorsInc({user}), std::nullopt);
    EXPECT_EQ(logic::FindColorsInc({}), std::nullopt);
}

// The installed colors.inc, read where POV-Ray finds it; its values are not
// written here, only how they relate.
TEST(ColourReader, InstalledColorsInc)
{
    const std::optional<std::string> path = logic::FindColorsInc({"/etc/povray/3.7/povray.ini"});
    if (!path)
        GTEST_SKIP() << "POV-Ray 3.7 is not installed";
    std::ifstream in(*path);
    // The whole text is kept because it is used twice: for the table of names and for the walk
    // through its lines below.
    const std::string include {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const logic::ColourNames names = logic::ReadColourNames(include);
    // every "#declare NAME = ..." line of the file whose colour reads on its own
    // is in the table with that colour
    int lines = 0;
    std::size_t p = 0;
    // On a last line without a line break eol is npos. p then takes npos, the next find gives npos
    // too, and the loop ends.
    while ((p = include.find("#declare ", p)) != std::string::npos) {
        const std::size_t eol = include.find('\n', p);
        const std::string line = include.substr(p, eol - p);
        p = eol;
        const std::size_t equals = line.find('=');
        // "#declare " has 9 characters, so the name starts at index 9 and runs up to the equals
        // sign. The next line cuts off the spaces in front of that sign.
        std::string name = line.substr(9, equals - 9);
        name.erase(name.find_last_not_of(' ') + 1);
        try {
            // Read without the table, so a line that builds on another name throws, as does one
            // that declares no colour. The empty catch passes over both, and the lines that remain
            // can be compared.
            const ColourReading direct = logic::ReadColour(line.substr(equals + 1));
            SCOPED_TRACE(line);
            // An ASSERT before the at() calls, which would throw for a name the table lacks.
            ASSERT_EQ(names.count(name), 1u);
            EXPECT_EQ(names.at(name).red, direct.red);
            EXPECT_EQ(names.at(name).green, direct.green);
            EXPECT_EQ(names.at(name).blue, direct.blue);
            ++lines;
        } catch (const ColourReadError&) {}
    }
    // Guards against a loop that passed over nearly everything and so compared nothing.
    EXPECT_GT(lines, 50);
    for (const char* text : {"color SkyBlue", "Scarlet", "pigment { colour Gray50 }"}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW((void)logic::ReadColourWithInclude(text, *path));
    }
    // a product of a name declared before
    const ColourReading grey = logic::ReadColourWithInclude("Gray50", *path);
    const ColourReading white = logic::ReadColourWithInclude("White", *path);
    // Plain equality, because both sides should be the same long double product whatever value
    // White has in the file.
    EXPECT_EQ(grey.red, white.red * 0.5L);
    EXPECT_EQ(grey.blue, white.blue * 0.5L);
    ExpectRefused([&] { return logic::ReadColourWithInclude("color NoSuchColour", *path); }, Kind::UnknownName,
                  "NoSuchColour");
    // where POV-Ray finds it by itself (HOME without a povray.ini of its own)
    const Scratch home;
    const char* saved = std::getenv("HOME");
    // Copied before setenv, which may change or free the text that getenv points to. Afterwards
    // saved is used just to tell whether HOME was set.
    const std::string savedHome = saved != nullptr ? saved : "";
    // From here to the restore at the end the checks are EXPECTs. An ASSERT that failed would
    // return early and leave the changed HOME to the cases that follow.
    setenv("HOME", home.path.c_str(), 1);
    // The new HOME is empty, so there is no ini file of the user's and the search goes on to the
    // system's.
    EXPECT_EQ(logic::FindColorsInc(), path);
    EXPECT_EQ(logic::ReadColourWithInclude("Scarlet").red, logic::ReadColourWithInclude("Scarlet", *path).red);
    // a user's own povray.ini comes first
    std::filesystem::create_directories(home.path / ".povray" / "3.7");
    std::filesystem::create_directories(home.path / "mine");
    home.Write(".povray/3.7/povray.ini", "Library_Path=" + (home.path / "mine").string() + "\n");
    home.Write("mine/colors.inc", "#declare Scarlet = rgb 0.2;\n");
    // 0.2 is the value in the file just written, so the user's directory was searched before the
    // system's.
    EXPECT_EQ(logic::ReadColourWithInclude("Scarlet").red, 0.2L);
    // A HOME that was not set is removed again, since an empty one would not be the same.
    if (saved != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace

namespace {

// A Qt application runs in the user's locale; a decimal comma there must not
// change what a colour text means or how the field texts are written.
TEST(ColourReaderLocale, DecimalCommaLocaleChangesNothing)
{
    // setlocale returns null and changes nothing when the locale is not installed. The rows would
    // then run with a decimal point and pass without testing anything, hence the ASSERT.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing (scripts/setup generates it)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // Under this locale strtod and its kin stop at the dot and read 0.8 as 0, and printf writes
    // 0,25. The rows test both directions: the numbers, and the filter and transmit texts.
    ExpectAccepted({
        // text, red, green, blue, srgb, filter, transmit, filterText, transmitText
        {"color rgbft <0.8, .5, 1e-1, 0.25, 0.125>", 0.8L, 0.5L, 0.1L, false, 0.25L, 0.125L, "0.25", "0.125"},
        {"rgb(78.5%, 50%, 0%)", 0.785L, 0.5L, 0, false, kNone, kNone},
        {"array[2] { rgb 0.5, rgb 1 }", 0.5L, 0.5L, 0.5L, false, kNone, kNone},
    });
    // The comma is not taken for a decimal sign. In "green 0,25" the number is 0, and the snippet
    // stops at the first character behind the comma.
    ExpectRefusedRows({
        // text, kind, snippet
        {"color rgb 0,5", Kind::Malformed, "color rgb 0,5"},
        {"color red 1 green 0,25", Kind::Malformed, "color red 1 green 0,2"},
    });
    // The locale belongs to the whole process. "C" is the one a program starts in, so later cases
    // find the decimal point again.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
