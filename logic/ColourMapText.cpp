/*
 * Turns a map into POV-Ray source: each entry's colour first becomes the inputs of the window's
 * expression, whose text then follows the value between the brackets.
 */
#include "logic/ColourMapText.h"

#include "logic/Conversions.h"

namespace logic {

ExpressionInputs ExpressionInputsOf(const MapColour& colour)
{
    ExpressionInputs inputs;
    inputs.filter = colour.filter;
    inputs.transmit = colour.transmit;
    inputs.red = FormatFraction(colour.red);
    inputs.green = FormatFraction(colour.green);
    inputs.blue = FormatFraction(colour.blue);
    inputs.filterText = colour.filterText;
    inputs.transmitText = colour.transmitText;
    return inputs;
}

std::string ColourMapText(const ColourMap& map, Light light)
{
    std::string text = "color_map {\n";
    for (const MapEntry& entry : map.entries()) {
        const ExpressionInputs inputs = ExpressionInputsOf(entry.colour);
        text += "  [";
        text += FormatGeneral(entry.value);
        text += ' ';
        // The light picks one writer for the whole map, so a text never mixes srgb and rgb
        // colours, which ReadColourMap would refuse with MixedLight.
        text += light == Light::Linear ? SrgbExpressionText(inputs) : ExpressionText(inputs);
        text += "]\n";
    }
    text += '}';
    return text;
}

}  // namespace logic
