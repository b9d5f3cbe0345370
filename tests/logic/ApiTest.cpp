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

// Fixes at compile time the exact signatures and member types of the conversion and expression
// functions, so a changed parameter, return type or namespace stops the build before any test
// runs. The single runtime test then covers what types cannot show: the message a ConversionError
// carries, the default state of the toggles and the order in which ExpressionInputs is
// initialised.
static_assert(std::is_base_of_v<std::runtime_error, logic::ConversionError>);
static_assert(std::is_constructible_v<logic::ConversionError, std::string>);
static_assert(std::is_constructible_v<logic::ConversionError, const char*>);
// Taking the address works only while the name stands for one function. An added overload or a
// noexcept breaks this line, although ordinary calls would go on compiling.
static_assert(std::is_same_v<decltype(&logic::ParseInteger), std::int32_t (*)(std::string_view)>);
static_assert(std::is_same_v<decltype(&logic::FormatInteger), std::string (*)(std::int32_t)>);
static_assert(std::is_same_v<decltype(&logic::FormatFraction), std::string (*)(int)>);
static_assert(std::is_same_v<decltype(&logic::ParseDecimal), long double (*)(std::string_view)>);
static_assert(std::is_same_v<decltype(&logic::FractionToChannel), std::optional<int> (*)(long double)>);
static_assert(std::is_same_v<decltype(&logic::FormatGeneral), std::string (*)(long double)>);
static_assert(std::is_same_v<decltype(&logic::SwatchColour), std::uint32_t (*)(int, int, int)>);
static_assert(std::is_same_v<decltype(&logic::ChannelsFromColour), logic::Channels (*)(std::uint32_t)>);
static_assert(std::is_same_v<decltype(logic::Channels::red), int> &&
              std::is_same_v<decltype(logic::Channels::green), int> &&
              std::is_same_v<decltype(logic::Channels::blue), int>);
static_assert(std::is_same_v<decltype(&logic::ExpressionText), std::string (*)(const logic::ExpressionInputs&)>);
static_assert(std::is_same_v<decltype(&logic::SrgbExpressionText), std::string (*)(const logic::ExpressionInputs&)>);
static_assert(std::is_same_v<decltype(logic::ExpressionInputs::filter), bool> &&
              std::is_same_v<decltype(logic::ExpressionInputs::transmit), bool> &&
              std::is_same_v<decltype(logic::ExpressionInputs::red), std::string> &&
              std::is_same_v<decltype(logic::ExpressionInputs::filterText), std::string> &&
              std::is_same_v<decltype(logic::ExpressionInputs::transmitText), std::string>);

TEST(Api, ConversionErrorKeepsItsMessageAndDefaultsAreOff)
{
    const logic::ConversionError error(std::string("'x' は数値ではありません"));
    EXPECT_STREQ(error.what(), "'x' は数値ではありません");
    // A const object without an initialiser compiles only while each member has a default of its
    // own, so dropping one from a toggle already fails here.
    const logic::ExpressionInputs inputs;
    EXPECT_FALSE(inputs.filter);
    EXPECT_FALSE(inputs.transmit);
    // the order of the aggregate's members, as other parts initialise it
    const logic::ExpressionInputs ordered {true, false, "1", "0", "0", "0.5", "0"};
    // With filter on and transmit off the keyword ends in f and the fourth component is the filter
    // text 0.5; the transmit text "0" does not appear.
    EXPECT_EQ(logic::ExpressionText(ordered), "color rgbf<1, 0, 0, 0.5>");
    EXPECT_EQ(logic::SrgbExpressionText(ordered), "color srgbf<1, 0, 0, 0.5>");
}
