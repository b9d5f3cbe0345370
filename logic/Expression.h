// Part 1.2: the POV-Ray colour expression built from the window's inputs.
#pragma once

#include <string>

struct ExpressionInputs { bool filter = false; bool transmit = false;
                          std::string red, green, blue, filterText, transmitText; };
std::string ExpressionText(const ExpressionInputs& inputs);  // ConversionError when a fraction text does not parse
