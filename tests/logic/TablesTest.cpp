// One table per conversion: the documented examples and the edge
// cases that matter. Every row is traced.
#include "Support.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace logic;

using logic_test::DecimalMessage;
using logic_test::ExpectConversionError;
using logic_test::IntegerMessage;

namespace {

using namespace std::string_literals;

// The smallest positive long double, used as a unit for expected results at the bottom of the
// range: 1e-4950 is about 2.74 of these and must parse as 3, 1.9e-4951 is about 0.52 and rounds to
// 1, and 1.8e-4951 is about 0.49 and rounds to 0.
constexpr long double kDenormMin = std::numeric_limits<long double>::denorm_min();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

// The text is a std::string, not a C string, so that rows with an embedded NUL byte keep their
// full length on the way into ParseInteger.
struct IntegerRow {
    std::string text;
    std::optional<std::int32_t> expected;  // nullopt: conversion failure
};

// Hexadecimal rows are bit patterns and decimal rows are values, so their upper limits differ:
// "$80000000" gives INT32_MIN and "$FFFFFFFF" gives -1, while decimal "2147483648" must fail.
// Leading zeros do not count towards a length limit in either form, as "$000000000000FF" and the
// long text for 42 show.
TEST(ParseInteger, Table)
{
    // clang-format off
    const std::vector<IntegerRow> rows = {
        // the documented examples
        {"255", 255}, {"+12", 12}, {"-0", 0}, {" 12", 12}, {"$FF", 255}, {"x1f", 31}, {"0X9", 9},
        {"", std::nullopt}, {"12 ", std::nullopt}, {"12.5", std::nullopt}, {"-1", -1},
        // spaces: only the space character, only leading
        {"   7", 7}, {" -5", -5}, {"\t12", std::nullopt}, {"\n12", std::nullopt}, {" ", std::nullopt},
        {"- 5", std::nullopt}, {"1 2", std::nullopt}, {"\xC2\xA0" "12", std::nullopt} /* no-break space */,
        // decimal range and forms
        {"2147483647", 2147483647}, {"+2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"000000000000000000000042", 42}, {"07", 7}, {"-007", -7},
        {"+", std::nullopt}, {"-", std::nullopt}, {"+-1", std::nullopt}, {"--1", std::nullopt},
        {"1e3", std::nullopt}, {"1,000", std::nullopt}, {"1_000", std::nullopt}, {"0b1", std::nullopt},
        // hexadecimal: five prefixes, either case, no sign, at most 8 significant digits
        {"$ff", 255}, {"X1F", 31}, {"0x9", 9}, {"0xAbC", 0xABC}, {"$0", 0}, {"x0", 0},
        {"$7FFFFFFF", INT32_MAX}, {"$80000000", INT32_MIN}, {"$FFFFFFFF", -1}, {"0xfffffffe", -2},
        {"$000000000000FF", 255}, {"$100000000", std::nullopt},
        {"$", std::nullopt}, {"x", std::nullopt}, {"0x", std::nullopt}, {"0X", std::nullopt},
        {"-$FF", std::nullopt}, {"+$FF", std::nullopt}, {"$-1", std::nullopt}, {"0x+1", std::nullopt},
        {"$FG", std::nullopt}, {"$ FF", std::nullopt}, {"0 x1", std::nullopt}, {"00x1", std::nullopt},
        {"#FF", std::nullopt}, {"h1", std::nullopt}, {"$FF ", std::nullopt}, {" $FF", 255},
        // non-ASCII and odd bytes fail cleanly
        {"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt} /* full-width 12 */, {"\xD9\xA3", std::nullopt} /* Arabic 3 */,
        {"\xFF", std::nullopt}, {"12\0"s, std::nullopt}, {"\0"s "12", std::nullopt},
    };
    // clang-format on
    for (const auto& row : rows) {
        // All rows share the assertions below, so a failure can only be matched to its row through
        // this trace.
        SCOPED_TRACE("text '" + row.text + "'");
        if (row.expected) {
            EXPECT_EQ(ParseInteger(row.text), *row.expected);
        } else {
            // The message must quote the text as it was passed in, with its spaces: "12 " is
            // reported as '12 ' and not as '12'. For the rows with a NUL byte the comparison ends
            // at that byte, so "12\0" is checked only up to '12.
            ExpectConversionError([&] { (void)ParseInteger(row.text); }, IntegerMessage(row.text));
        }
    }
}

TEST(FormatInteger, Table)
{
    // clang-format off
    const std::vector<std::pair<std::int32_t, std::string>> rows = {
        {0, "0"}, {7, "7"}, {200, "200"}, {255, "255"}, {-1, "-1"}, {-42, "-42"},
        {1000000, "1000000"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
    };
    // clang-format on
    for (const auto& [value, text] : rows) {
        SCOPED_TRACE("value " + std::to_string(value));
        EXPECT_EQ(FormatInteger(value), text);
    }
}

TEST(FormatFraction, Table)
{
    // clang-format off
    const std::vector<std::pair<int, std::string>> rows = {
        {0, "0.000000"}, {1, "0.003922"}, {2, "0.007843"}, {3, "0.011765"}, {51, "0.200000"},
        {128, "0.501961"}, {200, "0.784314"}, {254, "0.996078"}, {255, "1.000000"},
    };
    // clang-format on
    for (const auto& [channel, text] : rows) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        EXPECT_EQ(FormatFraction(channel), text);
    }
}

// A tie would need 2 * 10^6 * v = 255 * (2k + 1) for some whole k, but the left side is even and
// the right side odd. The quotient therefore stays at least 1/510 of a unit in the sixth decimal
// away from a tie, far more than the error of the double division, so that error cannot change the
// text.
TEST(FormatFraction, AgreesWithCorrectRoundingOfEveryChannel)
{
    // Any correct rounding to six decimals gives the same texts (no ties).
    for (int v = 0; v <= 255; ++v) {
        SCOPED_TRACE("channel " + std::to_string(v));
        // The longest text is "1.000000", eight characters, so to_chars has room for each channel
        // and its error code need not be looked at.
        char buffer[32];
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v) / 255.0, std::chars_format::fixed, 6);
        // to_chars writes no terminating NUL, so the string has to be built from the range that
        // ends at r.ptr.
        EXPECT_EQ(FormatFraction(v), std::string(buffer, r.ptr));
    }
}

// As in IntegerRow, std::string keeps embedded NUL bytes. The expected value is a long double,
// since a double could hold neither the range nor the last bits that the rows test.
struct DecimalRow {
    std::string text;
    std::optional<long double> expected;  // nullopt: conversion failure
};

// Expected values need their L suffix: 0.1 without it is a double and differs from 0.1L. The
// exponent rule traced: "1e4999" has reached only 499 after three digits, so the fourth is taken;
// "1e5000" has reached 500 with a digit left and fails, even as "0e5000"; "1e0500" reaches 500 on
// its last digit and passes. The range applies to the whole value, not to the written exponent, so
// "0.0001e4936" is a valid 1e4932.
TEST(ParseDecimal, Table)
{
    // clang-format off
    const std::vector<DecimalRow> rows = {
        // the documented examples
        {".", 0.0L}, {".5", 0.5L}, {"5.", 5.0L}, {"1e", 1.0L}, {"0,5", std::nullopt}, {"\t0.5", std::nullopt},
        {"", std::nullopt}, {"1e400", 1e400L}, {"0.3", 0.3L}, {"0.9", 0.9L}, {"0.501961", 0.501961L},
        // grammar
        {"0.5", 0.5L}, {"  0.25  ", 0.25L}, {"+1", 1.0L}, {"-0.25", -0.25L}, {"   +.5e1  ", 5.0L},
        {"1E", 1.0L}, {"1e+", 1.0L}, {"1e-", 1.0L}, {"1E+2", 100.0L}, {"1e-5", 1e-5L}, {"1e5 ", 1e5L},
        {"00012.5000", 12.5L}, {".e5", 0.0L}, {"0e4999", 0.0L}, {"1.e1", 10.0L},
        {" ", std::nullopt}, {"e5", std::nullopt}, {"-", std::nullopt}, {"+", std::nullopt},
        {"1 e5", std::nullopt}, {"1e 5", std::nullopt}, {"- 1", std::nullopt}, {"1.5.2", std::nullopt},
        {"1e5.5", std::nullopt}, {"--1", std::nullopt}, {"+-1", std::nullopt}, {"1e++1", std::nullopt},
        {"1,000.5", std::nullopt}, {"1 000", std::nullopt}, {"0x10", std::nullopt}, {"$10", std::nullopt},
        {"INF", std::nullopt}, {"inf", std::nullopt}, {"NAN", std::nullopt}, {"nan", std::nullopt},
        {"0.5\t", std::nullopt}, {"0.5\n", std::nullopt}, {"\xC2\xA0" "0.5", std::nullopt},
        {"\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95", std::nullopt} /* full-width 0.5 */, {"0.5\xFF", std::nullopt},
        {"0.5\0"s, std::nullopt}, {"1d5", std::nullopt}, {"1f", std::nullopt},
        // the exponent-digit rule: fail once a digit remains after the value reached 500
        {"1e499", 1e499L}, {"1e500", 1e500L}, {"1e0500", 1e500L}, {"1e000000000000000000007", 1e7L},
        {"1e4999", std::nullopt} /* accepted by the rule, overflows */, {"1e5000", std::nullopt},
        {"0e5000", std::nullopt}, {"1e-5000", std::nullopt}, {"1e50000", std::nullopt}, {"1e4990", std::nullopt},
        {"1e-4999", 0.0L}, {"0.0001e4936", 1e4932L},
        // the extended range: overflow fails, underflow is gradual and then 0
        {"1e4932", 1e4932L}, {"1e4933", std::nullopt}, {"-1e4933", std::nullopt}, {"2e4932", std::nullopt},
        {"1.18973149535723176502e4932", LDBL_MAX}, {"1.1897314953572317652e4932", std::nullopt},
        {"100000000000000000000000000000000000000000000000000e4900", std::nullopt} /* 1e4950 */,
        {"3.36210314311209350626e-4932", LDBL_MIN}, {"3.6451995318824746025e-4951", kDenormMin},
        {"1e-4950", 3 * kDenormMin}, {"1.9e-4951", kDenormMin}, {"1.8e-4951", 0.0L}, {"-1e-4999", -0.0L},
        // correct rounding at the last bit: 1 + 2^-64 is a tie (to even), a hair off is not
        {"1.0000000000000000000542101086242752217003726400434970855712890625", 1.0L},
        {"1.00000000000000000005421010862427522170037264004349708557128906251", 1.0L + 0x1p-63L},
        {"1.0000000000000000000542101086242752217003726400434970855712890624", 1.0L},
        {"1.00000000000000000016263032587282566512863479328155517578125", 1.0L + 0x1p-62L} /* 1 + 3*2^-64: tie, to even */,
        {"1.0000000000000000001626303258728256651", 1.0L + 0x1p-63L} /* just below that tie */,
        {"0.1", 0.1L}, {"123456789012345678", 123456789012345678.0L}, {"18446744073709551615", 18446744073709551615.0L},
        {"18446744073709551617", 18446744073709551616.0L}, {"9007199254740993", 9007199254740993.0L},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE("text '" + row.text + "'");
        if (row.expected) {
            const long double value = ParseDecimal(row.text);
            // Exact comparison is intended: the rounding rows differ from their neighbours by a
            // single last bit, which a tolerance would hide.
            EXPECT_EQ(value, *row.expected);
            // -0.0 compares equal to 0.0, so without this check "-1e-4999" could lose its sign
            // unnoticed.
            EXPECT_EQ(std::signbit(value), std::signbit(*row.expected));
        } else {
            // The message quotes the whole text, including any spaces around the number.
            ExpectConversionError([&] { (void)ParseDecimal(row.text); }, DecimalMessage(row.text));
        }
    }
}

// Since == cannot tell the two zeros apart, signbit checks the sign and the comparison after it
// checks only that the value is zero.
TEST(ParseDecimal, NegativeZeroKeepsItsSign)
{
    // The zero arises in different ways: from a plain digit, from no digits at all, from a zero
    // fraction, and from a nonzero number that underflows.
    for (const char* text : {"-0", "-.", "-0.000", "-1e-4999"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(std::signbit(ParseDecimal(text)));
        EXPECT_EQ(ParseDecimal(text), 0.0L);
    }
}

// These texts have parts that do not fit a long double on their own although the complete number
// does, so digits and exponent must be combined before the range is judged.
TEST(ParseDecimal, LongTextsStillRoundCorrectly)
{
    // Far more digits than fit: the value is decided by all of them.
    const std::string ones(5000, '1');
    // The expected value comes from glibc because a literal of 5000 digits would be unwieldy; the
    // result is close to 1/9.
    EXPECT_EQ(ParseDecimal("0." + ones), logic_test::StrtoldC("0." + ones));
    // The digits alone are about 1.1e4999, beyond LDBL_MAX, yet with the exponent the value is
    // about 1.11.
    EXPECT_EQ(ParseDecimal(ones + "e-4999"), logic_test::StrtoldC(ones + "e-4999"));
    const std::string zeros(6000, '0');
    // The reverse case: the digits alone mean 1e-6001, which would underflow to 0, but the
    // exponent lifts the value to 1e-1002.
    EXPECT_EQ(ParseDecimal("0." + zeros + "1e4999"), 1e-1002L);
    // With no exponent to bring it back, 1e6000 is a real overflow and must fail.
    ExpectConversionError([&] { (void)ParseDecimal("1" + zeros); }, DecimalMessage("1" + zeros));
}

// The label serves only the trace; the input is x, which may be a value such as an infinity or a
// quotient that has no short literal.
struct ChannelRow {
    const char* label;
    long double x;
    std::optional<int> expected;  // nullopt: out of range
};

// The value is narrowed to float before the range check and the scaling, and several rows depend
// on it. 0.3 and 0.9 both scale to a half (76.5 and 229.5), but the float nearest 0.3 lies just
// above it, giving 77, and the one nearest 0.9 just below, giving 229. Likewise 1.0000000596 is
// under half a float step above 1 and narrows to 1, while 1.0000000597 narrows to the next float
// and is out of range.
TEST(FractionToChannel, Table)
{
    // clang-format off
    const std::vector<ChannelRow> rows = {
        // the documented examples
        {"0.5", 0.5L, 128}, {"0.3", 0.3L, 77}, {"0.9", 0.9L, 229}, {"0.7", 0.7L, 178}, {"0.002", 0.002L, 1},
        {"0.00196", 0.00196L, 0}, {"0.501961", 0.501961L, 128}, {"1", 1.0L, 255},
        {"-0.0001", -0.0001L, std::nullopt}, {"1.0000001", 1.0000001L, std::nullopt},
        {"1e39", 1e39L, std::nullopt}, {"1e-50", 1e-50L, 0},
        // edges
        {"0", 0.0L, 0}, {"-0", -0.0L, 0}, {"-1e-50", -1e-50L, 0} /* narrows to -0 */,
        {"-1e-10", -1e-10L, std::nullopt}, {"1.00000001", 1.00000001L, 255} /* narrows to 1 */,
        {"1.0000000596", 1.0000000596L, 255}, {"1.0000000597", 1.0000000597L, std::nullopt},
        {"FLT_MAX", static_cast<long double>(FLT_MAX), std::nullopt},
        {"2 * FLT_MAX", 2.0L * static_cast<long double>(FLT_MAX), std::nullopt},
        {"-2 * FLT_MAX", -2.0L * static_cast<long double>(FLT_MAX), std::nullopt},
        {"1e400", 1e400L, std::nullopt}, {"-1e400", -1e400L, std::nullopt}, {"LDBL_MAX", LDBL_MAX, std::nullopt},
        {"inf", kInf, std::nullopt}, {"-inf", -kInf, std::nullopt},
        {"nan", std::numeric_limits<long double>::quiet_NaN(), std::nullopt},
        {"denorm_min", kDenormMin, 0}, {"127/255", 127.0L / 255.0L, 127}, {"254/255", 254.0L / 255.0L, 254},
        {"0.998", 0.998L, 254}, {"0.999", 0.999L, 255},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // This compares optionals, so an out-of-range result is distinct from channel 0.
        EXPECT_EQ(FractionToChannel(row.x), row.expected);
    }
}

// Narrowing v / 255 to float shifts the scaled value by less than 0.00002, far from the 0.5 needed
// to reach a neighbouring channel.
TEST(FractionToChannel, EveryChannelFractionComesBack)
{
    for (int v = 0; v <= 255; ++v) {
        SCOPED_TRACE("channel " + std::to_string(v));
        // An empty optional never equals an int, so this also fails if a fraction is wrongly
        // rejected as out of range.
        EXPECT_EQ(FractionToChannel(static_cast<long double>(v) / 255.0L), v);
    }
}

struct GeneralRow {
    const char* label;
    long double x;
    std::string expected;
};

TEST(FormatGeneral, Table)
{
    // clang-format off
    const std::vector<GeneralRow> rows = {
        // the documented examples
        {"0.5", 0.5L, "0.5"}, {"0.501961", 0.501961L, "0.501961"}, {"1", 1.0L, "1"}, {"0.0001", 0.0001L, "0.0001"},
        {"0.00001", 0.00001L, "1E-5"}, {"0.000001", 0.000001L, "1E-6"}, {"1e-20", 1e-20L, "1E-20"},
        {"1e39", 1e39L, "1E39"}, {"2.5e17", 2.5e17L, "2.5E17"}, {"-0.25", -0.25L, "-0.25"},
        // zero of either sign, and the values the window never makes
        {"0", 0.0L, "0"}, {"-0", -0.0L, "0"}, {"inf", kInf, "INF"}, {"-inf", -kInf, "-INF"},
        {"nan", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        // half up on exact ties; half even would give ...344, ...2 and ...344E16
        {"123456789012344.5", 123456789012344.5L, "123456789012345"},
        {"-123456789012344.5", -123456789012344.5L, "-123456789012345"},
        {"12345678901234.25", 12345678901234.25L, "12345678901234.3"},
        {"12345678901234450", 12345678901234450.0L, "1.23456789012345E16"},
        {"999999999999999.5", 999999999999999.5L, "1E15"},
        {"123456789012345.5", 123456789012345.5L, "123456789012346"},
        {"0.1000000000000005 (its long double lies just above the tie)", 0.1000000000000005L, "0.100000000000001"},
        {"the long double below that", std::nextafter(0.1000000000000005L, 0.0L), "0.1"},
        // the fixed/scientific bounds are decided on the rounded value
        {"999999999999999", 999999999999999.0L, "999999999999999"}, {"1e15", 1e15L, "1E15"},
        {"999999999999999.4", 999999999999999.4L, "999999999999999"},
        {"100000000000000", 100000000000000.0L, "100000000000000"},
        {"0.000099999999999999995", 0.000099999999999999995L, "0.0001"},
        {"0.0000999999999999994", 0.0000999999999999994L, "9.99999999999994E-5"},
        {"0.00012345", 0.00012345L, "0.00012345"},
        // digits
        {"10", 10.0L, "10"}, {"100", 100.0L, "100"}, {"1234.5", 1234.5L, "1234.5"}, {"0.1", 0.1L, "0.1"},
        {"1/3", 1.0L / 3.0L, "0.333333333333333"}, {"2/3", 2.0L / 3.0L, "0.666666666666667"},
        {"-2/3", -2.0L / 3.0L, "-0.666666666666667"}, {"2^64", 0x1p64L, "1.84467440737096E19"},
        {"0.200000", 0.2L, "0.2"}, {"1e-5 typed", 1e-5L, "1E-5"}, {"1e100", 1e100L, "1E100"},
        {"-1e39", -1e39L, "-1E39"}, {"1.5e-7", 1.5e-7L, "1.5E-7"},
        // range ends of the extended type
        {"LDBL_MAX", LDBL_MAX, "1.18973149535723E4932"}, {"LDBL_MIN", LDBL_MIN, "3.36210314311209E-4932"},
        {"denorm_min", kDenormMin, "3.64519953188247E-4951"}, {"-denorm_min", -kDenormMin, "-3.64519953188247E-4951"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(FormatGeneral(row.x), row.expected);
    }
}

// Red is the lowest byte and blue the highest of the three: 200, 128, 7 gives 0x0780C8, where C8
// is 200, 80 is 128 and 07 is 7.
TEST(SwatchColour, Table)
{
    struct Row {
        int r, g, b;
        std::uint32_t expected;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {0, 0, 0, 0x000000}, {255, 0, 0, 0x0000FF}, {0, 255, 0, 0x00FF00}, {0, 0, 255, 0xFF0000},
        {255, 255, 255, 0xFFFFFF}, {1, 2, 3, 0x030201}, {200, 128, 7, 0x0780C8},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.r) + ", " + std::to_string(row.g) + ", " + std::to_string(row.b));
        EXPECT_EQ(SwatchColour(row.r, row.g, row.b), row.expected);
        // the same as "$00" + hex(b) + hex(g) + hex(r) read back with ParseInteger
        char text[16];
        // The two-digit padding is what keeps each channel in its own byte: 1, 2, 3 must print as
        // "$00030201", where unpadded digits would run together as "$00321".
        std::snprintf(text, sizeof text, "$00%02X%02X%02X", row.b, row.g, row.r);
        // The leading 00 keeps the parsed int32_t non-negative, so the cast leaves the value
        // unchanged.
        EXPECT_EQ(static_cast<std::uint32_t>(ParseInteger(text)), row.expected);
    }
}

// Colours of more than six hexadecimal digits lose digits at the low end, not the high one.
// 0x1234567 is read as 123456, giving blue 0x12, green 0x34 and red 0x56; masking with 0xFFFFFF
// would give 0x23, 0x45 and 0x67 instead.
TEST(ChannelsFromColour, Table)
{
    struct Row {
        std::uint32_t colour;
        int r, g, b;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {0x000000, 0, 0, 0}, {0x0000FF, 255, 0, 0}, {0x00FF00, 0, 255, 0}, {0xFF0000, 0, 0, 255},
        {0xFFFFFF, 255, 255, 255}, {0x030201, 1, 2, 3}, {0x0780C8, 200, 128, 7},
        // above FFFFFF (never from the dialog): the first six of the hexadecimal digits count
        {0x1234567, 0x56, 0x34, 0x12}, {0x12345678, 0x56, 0x34, 0x12}, {0xFFFFFFFF, 255, 255, 255},
        {0x1000000, 0, 0, 0x10},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE("colour " + std::to_string(row.colour));
        const Channels c = ChannelsFromColour(row.colour);
        EXPECT_EQ(c.red, row.r);
        EXPECT_EQ(c.green, row.g);
        EXPECT_EQ(c.blue, row.b);
    }
}

// Checks the two conversions against each other in both directions, first from colour to channels
// and back, then from channels to colour and back.
TEST(ChannelsFromColour, InvertsSwatchColourOnEveryColour)
{
    // The step samples 16828 colours to keep the test short. Being odd, it runs the low byte
    // through all 256 values instead of repeating a few.
    for (std::uint32_t k = 0; k <= 0xFFFFFF; k += 997) {
        const Channels c = ChannelsFromColour(k);
        // ASSERT ends the test at the first mismatch, so a broken conversion does not report
        // thousands of colours.
        ASSERT_EQ(SwatchColour(c.red, c.green, c.blue), k);
    }
    for (int v = 0; v <= 255; ++v) {
        SCOPED_TRACE(v);
        // The three channels are derived differently from v so that a swap of two shows: v = 200
        // gives 200, 55 and 100. Each stays within 0 to 255.
        const Channels c = ChannelsFromColour(SwatchColour(v, 255 - v, v / 2));
        EXPECT_EQ(c.red, v);
        EXPECT_EQ(c.green, 255 - v);
        EXPECT_EQ(c.blue, v / 2);
    }
}

}  // namespace
