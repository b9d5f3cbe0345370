// The colour logic's public interface keeps compiling as the window and the tests use it: names, types, namespace.
#include "logic/Conversions.h"
#include "logic/Expression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

static_assert(std::is_base_of_v<std::runtime_error, ConversionError>);
static_assert(std::is_constructible_v<ConversionError, std::string>);
static_assert(std::is_constructible_v<ConversionError, const char*>);
static_assert(std::is_same_v<decltype(&ParseInteger), std::int32_t (*)(std::string_view)>);
static_assert(std::is_same_v<decltype(&FormatInteger), std::string (*)(std::int32_t)>);
static_assert(std::is_same_v<decltype(&FormatFraction), std::string (*)(int)>);
static_assert(std::is_same_v<decltype(&ParseDecimal), long double (*)(std::string_view)>);
static_assert(std::is_same_v<decltype(&FractionToChannel), std::optional<int> (*)(long double)>);
static_assert(std::is_same_v<decltype(&FormatGeneral), std::string (*)(long double)>);
static_assert(std::is_same_v<decltype(&SwatchColour), std::uint32_t (*)(int, int, int)>);
static_assert(std::is_same_v<decltype(&ChannelsFromColour), Channels (*)(std::uint32_t)>);
static_assert(std::is_same_v<decltype(Channels::red), int> && std::is_same_v<decltype(Channels::green), int> &&
              std::is_same_v<decltype(Channels::blue), int>);
static_assert(std::is_same_v<decltype(&ExpressionText), std::string (*)(const ExpressionInputs&)>);
static_assert(std::is_same_v<decltype(&SrgbExpressionText), std::string (*)(const ExpressionInputs&)>);
static_assert(std::is_same_v<decltype(ExpressionInputs::filter), bool> &&
              std::is_same_v<decltype(ExpressionInputs::transmit), bool> &&
              std::is_same_v<decltype(ExpressionInputs::red), std::string> &&
              std::is_same_v<decltype(ExpressionInputs::filterText), std::string> &&
              std::is_same_v<decltype(ExpressionInputs::transmitText), std::string>);

TEST(Api, ConversionErrorKeepsItsMessageAndDefaultsAreOff)
{
    const ConversionError error(std::string("'x' は数値ではありません"));
    EXPECT_STREQ(error.what(), "'x' は数値ではありません");
    const ExpressionInputs inputs;
    EXPECT_FALSE(inputs.filter);
    EXPECT_FALSE(inputs.transmit);
    // the order of the aggregate's members, as other parts initialise it
    const ExpressionInputs ordered {true, false, "1", "0", "0", "0.5", "0"};
    EXPECT_EQ(ExpressionText(ordered), "color rgbf<1, 0, 0, 0.5>");
    EXPECT_EQ(SrgbExpressionText(ordered), "color srgbf<1, 0, 0, 0.5>");
}
