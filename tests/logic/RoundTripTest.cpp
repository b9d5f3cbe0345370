// Round trips and oracle comparisons: exhaustive where cheap, seeded random
// samples elsewhere (fixed seeds, so every run checks the same inputs).
#include "Support.h"

#include "logic/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

using namespace logic;

using logic_test::LayoutGeneral;
using logic_test::ReferenceGeneral;
using logic_test::StrtoldC;

namespace {

std::string TrimFraction(std::string text)
{
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

TEST(RoundTrip, EveryChannelThroughItsFractionText)
{
    for (int v = 0; v <= 255; ++v) {
        SCOPED_TRACE("channel " + std::to_string(v));
        const std::string text = FormatFraction(v);
        const long double x = ParseDecimal(text);
        EXPECT_EQ(FractionToChannel(x), v);
        EXPECT_EQ(FormatGeneral(x), TrimFraction(text));
    }
}

TEST(RoundTrip, FormatIntegerParseIntegerAtTheBoundaries)
{
    std::vector<std::int32_t> values = {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX};
    for (std::int32_t v = -1000; v <= 1000; ++v)
        values.push_back(v);
    for (int bit = 0; bit < 31; ++bit) {
        const std::int32_t p = std::int32_t {1} << bit;
        for (const std::int32_t v : {p - 1, p, p + 1, -p - 1, -p, -p + 1})
            values.push_back(v);
    }
    for (const std::int32_t v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ParseInteger(FormatInteger(v)), v);
    }
}

TEST(RoundTrip, FormatIntegerParseIntegerSeededSample)
{
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 200000; ++i) {
        const std::int32_t v = any(random);
        const std::string text = FormatInteger(v);
        ASSERT_EQ(ParseInteger(text), v) << text;
        // the same bits through the hexadecimal form
        char hex[16];
        std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(v));
        ASSERT_EQ(ParseInteger(hex), v) << hex;
    }
}

// A random decimal text of 1..15 significant digits in the normal range, in any
// form the grammar allows; `digits` and `exponent` receive its significant digits
// (no trailing zeros) and the decimal exponent of the first one.
std::string RandomDecimalText(std::mt19937_64& random, bool& negative, std::string& digits, int& exponent)
{
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int n = pick(1, 15);
    digits = std::string(1, static_cast<char>('0' + pick(1, 9)));
    for (int i = 1; i < n; ++i)
        digits += static_cast<char>('0' + pick(0, 9));
    exponent = pick(0, 1) ? pick(-25, 25) : pick(-4900, 4900);
    negative = pick(0, 1) == 1;

    const std::string leading(static_cast<std::size_t>(pick(0, 1) ? 0 : pick(1, 5)), '0');
    const std::string trailing(static_cast<std::size_t>(pick(0, 1) ? 0 : pick(1, 5)), '0');
    std::string mantissa = leading + digits + trailing;
    const int point = pick(0, static_cast<int>(mantissa.size()));  // digits before the point
    const int z = static_cast<int>(leading.size());
    const int written = exponent - (point - 1 - z);  // exponent the text must carry
    std::string text(static_cast<std::size_t>(pick(0, 2)), ' ');
    text += negative ? "-" : (pick(0, 3) == 0 ? "+" : "");
    text += mantissa.substr(0, static_cast<std::size_t>(point));
    if (point < static_cast<int>(mantissa.size()) || pick(0, 3) == 0)
        text += '.';
    text += mantissa.substr(static_cast<std::size_t>(point));
    if (written != 0 || pick(0, 3) == 0) {
        text += pick(0, 1) ? 'e' : 'E';
        if (written < 0) {
            text += '-';
        } else if (pick(0, 2) == 0) {
            text += '+';
        }
        if (pick(0, 4) == 0)
            text += "00";
        text += std::to_string(std::abs(written));
    }
    text += std::string(static_cast<std::size_t>(pick(0, 2)), ' ');
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return text;
}

TEST(RoundTrip, FifteenSignificantDigitsSurviveParseDecimalFormatGeneral)
{
    std::mt19937_64 random(15);
    for (int i = 0; i < 100000; ++i) {
        bool negative = false;
        std::string digits;
        int exponent = 0;
        const std::string text = RandomDecimalText(random, negative, digits, exponent);
        const long double x = ParseDecimal(text);
        ASSERT_GE(std::fabs(x), LDBL_MIN) << text;
        ASSERT_EQ(FormatGeneral(x), LayoutGeneral(negative, digits, exponent)) << "text '" << text << "'";
    }
}

TEST(ParseDecimalOracle, AgreesWithStrtoldOnShortAndLongTexts)
{
    // Up to 19 digits and small exponents take the one-operation fast path, the
    // rest take strtold: both must give glibc's correctly rounded value.
    std::mt19937_64 random(1919);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < 200000; ++i) {
        const int n = pick(1, 25);
        std::string mantissa;
        for (int d = 0; d < n; ++d)
            mantissa += static_cast<char>('0' + pick(0, 9));
        mantissa.insert(static_cast<std::size_t>(pick(0, n)), ".");
        const std::string text = mantissa + "e" + std::to_string(pick(-45, 45));
        ASSERT_EQ(ParseDecimal(text), StrtoldC(text)) << text;
    }
}

long double RandomLongDouble(std::mt19937_64& random, int lowExponent, int highExponent)
{
    const std::uint64_t m = random() | (std::uint64_t {1} << 63);
    const int e = std::uniform_int_distribution<int>(lowExponent, highExponent)(random);
    return std::ldexp(static_cast<long double>(m), e - 63);  // gradual underflow below the normal range
}

std::string WriteGeneral(long double x)
{
    char buffer[logic::detail::kGeneralCapacity];
    return std::string(buffer, logic::detail::WriteGeneral(x, buffer));
}

std::string WriteGeneralExact(long double x)
{
    char buffer[logic::detail::kGeneralCapacity];
    return std::string(buffer, logic::detail::WriteGeneralExact(x, buffer));
}

void ExpectGeneralMatchesReference(long double x)
{
    const std::string expected = ReferenceGeneral(x);
    char label[64];
    std::snprintf(label, sizeof label, "%La", x);
    ASSERT_EQ(WriteGeneral(x), expected) << label;
    ASSERT_EQ(WriteGeneralExact(x), expected) << label;
    ASSERT_EQ(FormatGeneral(-x), x == 0 ? "0" : "-" + expected) << label;
}

TEST(FormatGeneralOracle, RandomValuesAroundTheWindowsRange)
{
    std::mt19937_64 random(42);
    for (int i = 0; i < 20000; ++i)
        ExpectGeneralMatchesReference(RandomLongDouble(random, -140, 140));
}

TEST(FormatGeneralOracle, RandomValuesOverTheWholeExtendedRange)
{
    std::mt19937_64 random(4932);
    for (int i = 0; i < 1500; ++i)
        ExpectGeneralMatchesReference(RandomLongDouble(random, -16445, 16383));
}

TEST(FormatGeneralOracle, ExactTiesRoundUpAndTheirNeighboursDoNot)
{
    // Every long double that lies exactly on a 15-digit tie is D * 10^j, D a
    // 16-digit number ending in 5, with -22 <= j <= 6.
    std::mt19937_64 random(5);
    std::uint64_t five = 1;
    for (int j = 0; j <= 22; ++j, five *= 5) {
        const std::uint64_t low = (1'000'000'000'000'000 + five - 1) / five;
        const std::uint64_t high = 9'999'999'999'999'999 / five;
        for (int i = 0; i < 200; ++i) {
            std::uint64_t t = std::uniform_int_distribution<std::uint64_t>(low, high)(random);
            if (j == 0)
                t = t / 10 * 10 + 5;  // D = t must end in 5
            if (t % 2 == 0)
                t = t + 1 <= high ? t + 1 : t - 1;
            if (t < low || t > high)
                continue;
            // D / 10^j = t * 5^j / 10^j = t / 2^j
            const long double fractional = std::ldexp(static_cast<long double>(t), -j);
            SCOPED_TRACE("t " + std::to_string(t) + " j " + std::to_string(j));
            for (const long double x : {fractional, std::nextafter(fractional, 0.0L),
                                        std::nextafter(fractional, std::numeric_limits<long double>::infinity())}) {
                ExpectGeneralMatchesReference(x);
            }
            if (j <= 6 && t <= UINT64_MAX / five / five) {
                // D * 10^j = (t * 5^j) * 5^j * 2^j
                const long double whole = std::ldexp(static_cast<long double>(t * five * five), j);
                for (const long double x : {whole, std::nextafter(whole, 0.0L),
                                            std::nextafter(whole, std::numeric_limits<long double>::infinity())}) {
                    ExpectGeneralMatchesReference(x);
                }
            }
        }
    }
}

TEST(FormatGeneralOracle, NearTiesOfSixteenDigitTexts)
{
    // Nearest long doubles to random 16-digit texts ending in 5, and their
    // neighbours: the cases where the fast path must defer to the exact one.
    std::mt19937_64 random(16);
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::to_string(std::uniform_int_distribution<std::uint64_t>(100'000'000'000'000,
                                                                                       999'999'999'999'999)(random)) +
                           "5";
        text.insert(1, ".");
        text += "e" + std::to_string(std::uniform_int_distribution<int>(-30, 45)(random));
        long double x = StrtoldC(text);
        for (int step = 0; step < 3; ++step) {
            ExpectGeneralMatchesReference(x);
            x = std::nextafter(x, std::numeric_limits<long double>::infinity());
        }
    }
}

TEST(FormatGeneralOracle, ReadingTheTextBackIsAFixedPoint)
{
    // FormatGeneral(ParseDecimal(t)) == t for every t that FormatGeneral writes.
    // Subnormals below 2^-16400 carry at most 45 bits, fewer than 15 digits hold,
    // so there the text even reads back to the very same number.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const long double x = RandomLongDouble(random, -16445, 16383);
        const std::string text = FormatGeneral(x);
        const long double back = ParseDecimal(text);
        ASSERT_EQ(FormatGeneral(back), text);
        if (x < std::ldexp(1.0L, -16400)) {
            ASSERT_EQ(back, x) << text;
        }
    }
}

}  // namespace
