// "." is the decimal point whatever the locale: the process is switched to a
// locale with a decimal comma, as a Qt application's setlocale(LC_ALL, "") does.
#include "Support.h"

#include "logic/Expression.h"

#include <clocale>
#include <cstdlib>
#include <locale>

using namespace logic;

namespace {

class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the locale de_DE.UTF-8 is missing (scripts/setup generates it)";
        std::locale::global(std::locale("de_DE.UTF-8"));
        // The switch took effect: the C library now reads and writes a decimal comma.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        ASSERT_EQ(std::strtod("0,5", nullptr), 0.5);
    }
    void TearDown() override
    {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(GermanLocale, ParseDecimalReadsOnlyThePoint)
{
    // clang-format off
    const std::vector<std::pair<std::string, long double>> rows = {
        {"0.5", 0.5L}, {"0.501961", 0.501961L}, {".", 0.0L}, {"1e", 1.0L}, {"1e400", 1e400L},
        {"0.10000000000000000000000000001", 0.1L}, {"1e-4950", 3 * std::numeric_limits<long double>::denorm_min()},
    };
    // clang-format on
    for (const auto& [text, expected] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseDecimal(text), expected);
    }
    for (const std::string text : {"0,5", "1,5e3", "1.000,5"}) {
        SCOPED_TRACE(text);
        logic_test::ExpectConversionError([&] { (void)ParseDecimal(text); }, logic_test::DecimalMessage(text));
    }
}

TEST_F(GermanLocale, FormattingWritesThePoint)
{
    EXPECT_EQ(FormatFraction(128), "0.501961");
    EXPECT_EQ(FormatGeneral(0.5L), "0.5");
    EXPECT_EQ(FormatGeneral(1e-20L), "1E-20");  // exact path (std::to_chars)
    EXPECT_EQ(FormatGeneral(123456789012344.5L), "123456789012345");  // exact path, tie
    EXPECT_EQ(FormatGeneral(12345678901234.25L), "12345678901234.3");  // exact path, tie
    EXPECT_EQ(FormatGeneral(2.0L / 3.0L), "0.666666666666667");
    EXPECT_EQ(FormatInteger(-1234567), "-1234567");  // no grouping
    EXPECT_EQ(ParseInteger("1234"), 1234);
}

TEST_F(GermanLocale, ExpressionIsUnchanged)
{
    ExpressionInputs inputs;
    inputs.filter = true;
    inputs.filterText = "0.5";
    inputs.red = FormatFraction(255);
    inputs.green = FormatFraction(128);
    inputs.blue = FormatFraction(0);
    EXPECT_EQ(ExpressionText(inputs), "color rgbf<1, 0.501961, 0, 0.5>");
}

TEST_F(GermanLocale, EveryChannelRoundTrips)
{
    for (int v = 0; v <= 255; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(FractionToChannel(ParseDecimal(FormatFraction(v))), v);
    }
}

}  // namespace
