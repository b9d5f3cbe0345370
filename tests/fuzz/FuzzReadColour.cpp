// libFuzzer target for the colour reader. For arbitrary bytes ReadColour
// either returns or throws ColourReadError; anything else (another exception,
// a sanitizer report, a hang) is a crash. It also checks:
//  1. a reading has red, green, blue and the present filter/transmit in 0..1,
//     each with a channel, and the field texts are FormatGeneral of the values
//     exactly when present;
//  2. an error's snippet is at most 80 bytes and, when not empty, part of the
//     input (nothing of a name table is involved here);
//  3. the first colour wins: the text with "; rgb 0.5" after it reads the same;
//  4. with a small name table the read either agrees with the one without, or
//     the one without asked for names;
//  5. ReadColourNames of the bytes keeps only colours in range;
//  6. nothing in a comment counts: a text without comment marks of its own,
//     put inside a comment that nests another ("/* /* */ text */") or after
//     "//" on one line, leaves the colour after the comment to be read.
#include "logic/ColourReader.h"
#include "logic/Conversions.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool InUnit(long double x) { return x >= 0 && x <= 1 && logic::FractionToChannel(x).has_value(); }

void CheckReading(const logic::ColourReading& r)
{
    if (!InUnit(r.red) || !InUnit(r.green) || !InUnit(r.blue))
        std::abort();  // property 1
    if (r.filter.has_value() != !r.filterText.empty() || r.transmit.has_value() != !r.transmitText.empty())
        std::abort();
    if (r.filter && (!InUnit(*r.filter) || r.filterText != logic::FormatGeneral(*r.filter)))
        std::abort();
    if (r.transmit && (!InUnit(*r.transmit) || r.transmitText != logic::FormatGeneral(*r.transmit)))
        std::abort();
}

bool Same(const logic::ColourReading& a, const logic::ColourReading& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.srgb == b.srgb && a.filter == b.filter &&
           a.transmit == b.transmit && a.filterText == b.filterText && a.transmitText == b.transmitText;
}

const logic::ColourNames& Names()
{
    static const logic::ColourNames names = logic::ReadColourNames(
        "#declare White = rgb 1;\n#declare Gray50 = White*0.5;\n"
        "#declare Glass = color rgbf <1, 1, 1, 0.5>;\n#declare Teal = color green 0.5 blue 0.5;\n");
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<logic::ColourReading> plain;
    bool neededNames = false;
    try {
        plain = logic::ReadColour(text);
        CheckReading(*plain);
        const logic::ColourReading after = logic::ReadColour(std::string(text) + "; rgb 0.5");
        if (!Same(*plain, after))
            std::abort();  // property 3
    } catch (const logic::ColourReadError& e) {
        if (e.snippet().size() > 80 || (!e.snippet().empty() && text.find(e.snippet()) == std::string_view::npos))
            std::abort();  // property 2
        neededNames = e.kind() == logic::ColourReadError::Kind::NeedsNames;
    }
    try {
        const logic::ColourReading named = logic::ReadColour(text, Names());
        CheckReading(named);
        if (!neededNames && !(plain && Same(*plain, named)))
            std::abort();  // property 4
    } catch (const logic::ColourReadError& e) {
        if (plain)
            std::abort();  // property 4
    }
    try {
        for (const auto& [name, reading] : logic::ReadColourNames(text))
            CheckReading(reading);  // property 5
    } catch (const logic::ColourReadError&) {}
    if (text.size() < 1024 && text.find("/*") == std::string_view::npos && text.find("*/") == std::string_view::npos) {
        const std::string after = " rgb 0.25";
        std::vector<std::string> commented = {"/* /* */ " + std::string(text) + " */" + after};
        if (text.find('\n') == std::string_view::npos)
            commented.push_back("// " + std::string(text) + "\n" + after);
        for (const std::string& t : commented) {
            try {
                const logic::ColourReading r = logic::ReadColour(t);
                if (!Same(r, logic::ReadColour(after)))
                    std::abort();  // property 6
            } catch (const logic::ColourReadError&) {
                std::abort();  // property 6
            }
        }
    }
    return 0;
}
