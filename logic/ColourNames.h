// The colour names of a colors.inc text. Pure.
#pragma once

#include "logic/ColourReading.h"

#include <cstddef>
#include <string_view>

namespace logic {

// Largest colors.inc read; the installed one is about 12 KB.
inline constexpr std::size_t kMaxColorsIncSize = 1 << 20;

// The lines "#declare NAME = colour;" with a colour as ReadPovColourAt reads
// one, or a colour expression starting with a name declared before
// ("OTHER*number", "OTHER"); everything else is skipped: no #include
// followed, no macro run, no condition tested. A declaration whose colour is
// out of range, malformed or not constant, or that has no ";", is skipped too.
//   "#declare White = rgb 1;\n#declare Gray50 = White*0.50;" -> White 1 x3, Gray50 0.5 x3
// Fails with TooLong above kMaxColorsIncSize.
ColourNames ReadColourNames(std::string_view colorsInc);

}  // namespace logic
