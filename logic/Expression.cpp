/*
 * Both public functions share one builder, which parses and renders all three colour texts into
 * stack buffers before it assembles anything, so a text that fails to parse throws with no partial
 * result.
 */
#include "logic/Expression.h"

#include "logic/Conversions.h"
#include "logic/NumberText.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace logic {

namespace {

// keyword: "color rgb" or "color srgb"; the suffixes and components follow it.
std::string Build(std::string_view keyword, const ExpressionInputs& inputs)
{
    // Parse and render red, green, blue in that order; the first failure propagates.
    std::array<char, detail::kGeneralCapacity> parts[3];
    // WriteGeneral adds no terminating null, so only these lengths tell how much of each buffer is
    // valid.
    std::size_t lengths[3];
    const std::string* texts[3] = {&inputs.red, &inputs.green, &inputs.blue};
    for (std::size_t i = 0; i < 3; ++i) {
        lengths[i] = detail::WriteGeneral(ParseDecimal(*texts[i]), parts[i].data());
    }

    std::string out;
    // An upper bound: both suffix letters and both optional texts count even when their toggle is
    // off.
    out.reserve(keyword.size() + 2 + 1 + lengths[0] + lengths[1] + lengths[2] + 4 + 2 + inputs.filterText.size() + 2 +
                inputs.transmitText.size() + 1);
    out += keyword;
    if (inputs.filter)
        out += 'f';
    if (inputs.transmit)
        out += 't';
    out += '<';
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0)
            out += ", ";
        out.append(parts[i].data(), lengths[i]);
    }
    // Filter goes before transmit, as f does before t, because position alone tells the values
    // apart.
    if (inputs.filter) {
        out += ", ";
        out += inputs.filterText;
    }
    if (inputs.transmit) {
        out += ", ";
        out += inputs.transmitText;
    }
    out += '>';
    return out;
}

}  // namespace

std::string ExpressionText(const ExpressionInputs& inputs) { return Build("color rgb", inputs); }

std::string SrgbExpressionText(const ExpressionInputs& inputs) { return Build("color srgb", inputs); }

}  // namespace logic
