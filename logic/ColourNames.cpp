/*
 * Builds the table in one forward pass over the tokens, handing the names gathered so far to the
 * colour readers, so that a declaration can use names above it but not below.
 */
#include "logic/ColourNames.h"

#include "logic/PovColour.h"
#include "logic/PovTokens.h"

#include <string>

namespace logic {

ColourNames ReadColourNames(std::string_view text)
{
    if (text.size() > kMaxColorsIncSize)
        detail::FailReading(ColourReadError::Kind::TooLong, "colors.inc");
    ColourNames names;
    const PovText t(text);
    for (std::size_t i = 0; i + 4 < t.size(); ++i) {
        if (!t.isMark(i, '#') || t.at(i + 1) != "declare" || !t.glued(i + 1) || !t.isWord(i + 2) ||
            !t.isMark(i + 3, '='))
            continue;
        const std::size_t at = i + 4;
        try {
            std::optional<PovColour> colour;
            if (IsPovColourStart(t.at(at)))
                colour = ReadPovColourAt(t, at, &names);
            else if (t.isWord(at) && IsColourName(t.at(at)))
                colour = ReadPovNamedColourAt(t, at, &names);
            // The colour must end right at the ";", so a declaration with anything more before it
            // is left out. A name declared again takes its later colour.
            if (colour && t.isMark(colour->next, ';'))
                names.insert_or_assign(std::string(t.at(i + 2)), ToReading(*colour));
        } catch (const ColourReadError&) {
            // out of range, malformed, not constant, or a name not declared before: skipped
        }
    }
    return names;
}

}  // namespace logic
