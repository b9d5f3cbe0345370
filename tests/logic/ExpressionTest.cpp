// The colour expression and its sRGB twin: the examples tables verbatim and the
// edge cases worth testing.
#include "Support.h"

#include "logic/Expression.h"

#include <string>
#include <vector>

using namespace logic;

namespace {

// Checks the colour expression and its srgb counterpart against tables of inputs and expected
// strings. The documented rows start from channel numbers, which FromChannels turns into fraction
// texts, while the edge rows hand their texts over directly through Inputs. EdgeRows feeds both
// writers, so a row added there is checked twice, the second time with the keyword swapped. An
// empty expected expression marks a row that must end in a conversion error.
struct ExampleRow {
    int r, g, b;
    bool filter;
    std::string filterText;
    bool transmit;
    std::string transmitText;
    std::string expression;
};

// Fraction texts as the channel rows write them (FormatFraction); filter and transmit
// texts that are off keep the window's initial "0".
ExpressionInputs FromChannels(const ExampleRow& row)
{
    ExpressionInputs inputs;
    inputs.filter = row.filter;
    inputs.transmit = row.transmit;
    // The channel becomes its share of 255 rounded to six decimals, so 128 arrives as 0.501961,
    // and the writer parses that text again instead of being given the number.
    inputs.red = FormatFraction(row.r);
    inputs.green = FormatFraction(row.g);
    inputs.blue = FormatFraction(row.b);
    inputs.filterText = row.filterText;
    inputs.transmitText = row.transmitText;
    return inputs;
}

TEST(ExpressionText, DocumentedExamples)
{
    // clang-format off
    const std::vector<ExampleRow> rows = {
        // Channels R, G, B | Filter | Transmit | Expression
        {0, 0, 0, false, "0", false, "0", "color rgb<0, 0, 0>"},
        {255, 128, 0, false, "0", false, "0", "color rgb<1, 0.501961, 0>"},
        {255, 128, 0, true, "0.5", false, "0", "color rgbf<1, 0.501961, 0, 0.5>"},
        {255, 128, 0, false, "0", true, "0.25", "color rgbt<1, 0.501961, 0, 0.25>"},
        {1, 2, 3, true, "0", true, "1", "color rgbft<0.003922, 0.007843, 0.011765, 0, 1>"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(ExpressionText(FromChannels(row)), row.expression);
    }
}

// The same row serves two tests, so the expression is stored with the rgb keyword and the srgb
// form is derived from it.
struct EdgeRow {
    const char* label;
    ExpressionInputs inputs;
    std::string expression;
};

// All five texts share one type, so a swapped pair still compiles; the order is red, green, blue,
// then filter and transmit.
ExpressionInputs Inputs(bool filter, bool transmit, std::string red, std::string green, std::string blue,
                        std::string filterText, std::string transmitText)
{
    ExpressionInputs inputs;
    inputs.filter = filter;
    inputs.transmit = transmit;
    inputs.red = std::move(red);
    inputs.green = std::move(green);
    inputs.blue = std::move(blue);
    inputs.filterText = std::move(filterText);
    inputs.transmitText = std::move(transmitText);
    return inputs;
}

// label, inputs, expression ("" when a fraction text does not parse)
std::vector<EdgeRow> EdgeRows()
{
    // clang-format off
    return {
        {"initial state", Inputs(false, false, "0.000000", "0.000000", "0.000000", "0", "0"), "color rgb<0, 0, 0>"},
        {"default-constructed texts do not parse", {}, ""},
        {"empty filter text", Inputs(true, false, "0.000000", "0.000000", "0.000000", "", "0"),
         "color rgbf<0, 0, 0, >"},
        {"filter before transmit", Inputs(true, true, "0.000000", "0.000000", "0.000000", "0.1", "0.2"),
         "color rgbft<0, 0, 0, 0.1, 0.2>"},
        {"typed fraction texts re-rendered", Inputs(false, false, "0.50", "1e-5", " .25 ", "0", "0"),
         "color rgb<0.5, 1E-5, 0.25>"},
        {"filter and transmit texts copied unchanged",
         Inputs(true, true, "1", "1", "1", " 0,5 x", "\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95"),
         "color rgbft<1, 1, 1,  0,5 x, \xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95>"},
        {"texts of flags that are off are ignored", Inputs(false, false, "1", "0", "0", "abc", "def"),
         "color rgb<1, 0, 0>"},
        {"transmit only", Inputs(false, true, "0.784314", "0", "0", "0.9", "0.3"), "color rgbt<0.784314, 0, 0, 0.3>"},
        {"out-of-range fractions are still written", Inputs(false, false, "2", "-0.5", "1e39", "0", "0"),
         "color rgb<2, -0.5, 1E39>"},
        {"fifteen digits", Inputs(false, false, "0.1234567890123456", "123456789012344.5", "-0", "0", "0"),
         "color rgb<0.123456789012346, 123456789012345, 0>"},
    };
    // clang-format on
}

TEST(ExpressionText, EdgeCases)
{
    for (const auto& row : EdgeRows()) {
        SCOPED_TRACE(row.label);
        // Only the default-constructed inputs fail in this table. Their red text is empty, so the
        // expected message is the one for an empty text; a failing row with another offending text
        // would need a column of its own for it.
        if (row.expression.empty()) {
            logic_test::ExpectConversionError([&] { (void)ExpressionText(row.inputs); },
                                              logic_test::DecimalMessage(""));
        } else {
            EXPECT_EQ(ExpressionText(row.inputs), row.expression);
        }
    }
}

// Fractions are reported in the order red, green, blue. In the first row all three are bad and abc
// is named; once red is 0.5, the green 0,5 is named although blue is bad too. The last row shows
// that 1e4933, beyond the largest 80-bit long double of about 1.19e4932, is refused like a
// malformed text.
TEST(ExpressionText, TheFirstFractionThatDoesNotParseIsReported)
{
    // clang-format off
    const std::vector<std::pair<ExpressionInputs, std::string>> rows = {
        {Inputs(false, false, "abc", "0,5", "x", "0", "0"), "abc"},
        {Inputs(false, false, "0.5", "0,5", "x", "0", "0"), "0,5"},
        {Inputs(true, true, "0.5", "0.5", "\xEF\xBC\x91", "0", "0"), "\xEF\xBC\x91"},
        {Inputs(false, false, "0.5", "0.5", "1e4933", "0", "0"), "1e4933"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.second);
        logic_test::ExpectConversionError([&] { (void)ExpressionText(row.first); },
                                          logic_test::DecimalMessage(row.second));
    }
}

// --- sRGB -----------------------------------------------------------------------

TEST(SrgbExpressionText, DocumentedExamples)
{
    // clang-format off
    const std::vector<ExampleRow> rows = {
        // Channels R, G, B | Filter | Transmit | Expression
        {0, 0, 0, false, "0", false, "0", "color srgb<0, 0, 0>"},
        {128, 128, 128, false, "0", false, "0", "color srgb<0.501961, 0.501961, 0.501961>"},
        {255, 128, 0, true, "0.5", false, "0", "color srgbf<1, 0.501961, 0, 0.5>"},
        {255, 128, 0, false, "0", true, "0.25", "color srgbt<1, 0.501961, 0, 0.25>"},
        {1, 2, 3, true, "0", true, "1", "color srgbft<0.003922, 0.007843, 0.011765, 0, 1>"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(SrgbExpressionText(FromChannels(row)), row.expression);
    }
}

// Only the keyword differs: every component, suffix and failure is the expression's.
TEST(SrgbExpressionText, DiffersFromTheExpressionInTheKeywordAlone)
{
    const std::string rgb = "color rgb";
    for (const auto& row : EdgeRows()) {
        SCOPED_TRACE(row.label);
        if (row.expression.empty()) {
            logic_test::ExpectConversionError([&] { (void)SrgbExpressionText(row.inputs); },
                                              logic_test::DecimalMessage(""));
            // A failing row has no text to rewrite, and its empty expression would trip the prefix
            // check below.
            continue;
        }
        // The substr below cuts off a fixed nine characters, which is right only if the row starts
        // with the keyword. A mismatch ends the whole test here, so later rows do not run.
        ASSERT_EQ(row.expression.compare(0, rgb.size(), rgb), 0);
        // For a row that starts with color rgbf, the cut removes color rgb and keeps the f, so the
        // expected text starts with color srgbf.
        EXPECT_EQ(SrgbExpressionText(row.inputs), "color srgb" + row.expression.substr(rgb.size()));
    }
}

// One bad text per row, moving from red to green to blue. An empty green is an error with filter
// on as well, and the second point in the last blue text makes it fail instead of being ignored.
TEST(SrgbExpressionText, TheFirstFractionThatDoesNotParseIsReported)
{
    // clang-format off
    const std::vector<std::pair<ExpressionInputs, std::string>> rows = {
        // inputs | the text reported
        {Inputs(false, false, "x", "0.5", "0.5", "0", "0"), "x"},
        {Inputs(true, false, "0.5", "", "0.5", "0", "0"), ""},
        {Inputs(false, true, "0.5", "0.5", "0.5.", "0", "0"), "0.5."},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.second);
        logic_test::ExpectConversionError([&] { (void)SrgbExpressionText(row.first); },
                                          logic_test::DecimalMessage(row.second));
    }
}

}  // namespace
