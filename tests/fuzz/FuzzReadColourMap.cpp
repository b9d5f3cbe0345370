// libFuzzer target for the colour-map reader. For arbitrary bytes
// ReadColourMap either returns or throws ColourReadError; anything else
// (another exception, a sanitizer report, a hang) is a crash. It also checks:
//  1. a map read has kMinEntries..kMaxEntries entries, each value in 0..1 and
//     kept as FormatGeneral writes it, each filter and transmit text the
//     FormatGeneral text of a value in 0..1;
//  2. an error's snippet is at most 80 bytes and, when not empty, part of the
//     input;
//  3. a map read, copied out (ColourMapText in its light) and read back gives
//     the very same entries and light;
//  4. with a small name table the read either agrees with the one without,
//     or the one without asked for names;
//  5. scene text before the map never counts: a line "x" before the text
//     reads the same, or fails the same way;
//  6. nothing in a comment counts: a text without comment marks of its own,
//     put inside a comment that nests another ("/* /* */ text */") or after
//     "//" on one line, leaves the map after the comment to be read;
//  7. an entry's colour is the colour reader's: a text without brackets,
//     braces, comments or line ends, read as the colour of "[0 text]" in a
//     map beside "[1 rgb 1]", gives the entry MapColourOf the reading of
//     ReadColour of the same colour after "color".
#include "logic/ColourMapReader.h"
#include "logic/ColourMapText.h"
#include "logic/ColourNames.h"
#include "logic/ColourReader.h"
#include "logic/Conversions.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using Kind = logic::ColourReadError::Kind;

const logic::ColourNames& Names()
{
    static const logic::ColourNames names =
        logic::ReadColourNames("#declare White = rgb 1;\n#declare Red = rgb <1, 0, 0>;\n#declare Gray50 = White*0.5;\n"
                               "#declare Glass = color rgbf <1, 1, 1, 0.5>;\n");
    return names;
}

bool IsFormatted(const std::string& text)
{
    try {
        const long double value = logic::ParseDecimal(text);
        return value >= 0 && value <= 1 && logic::FormatGeneral(value) == text;
    } catch (const logic::ConversionError&) {
        return false;
    }
}

void CheckMap(const logic::ColourMapReading& r)
{
    const auto& entries = r.map.entries();
    if (entries.size() < logic::kMinEntries || entries.size() > logic::kMaxEntries)
        std::abort();  // property 1
    for (const logic::MapEntry& e : entries) {
        if (!(e.value >= 0 && e.value <= 1) ||
            static_cast<double>(logic::ParseDecimal(logic::FormatGeneral(e.value))) != e.value)
            std::abort();  // property 1
        if ((e.colour.filter && !IsFormatted(e.colour.filterText)) ||
            (e.colour.transmit && !IsFormatted(e.colour.transmitText)))
            std::abort();  // property 1
    }
    try {
        const logic::ColourMapReading back = logic::ReadColourMap(logic::ColourMapText(r.map, r.light));
        if (back.map.entries() != entries || back.light != r.light)
            std::abort();  // property 3
    } catch (const logic::ColourReadError&) {
        std::abort();  // property 3
    }
}

// The outcome of a read, for comparing two: the map, or the failure's kind.
struct Outcome {
    std::optional<logic::ColourMapReading> map;
    Kind kind = Kind::NoColour;
    std::string snippet;
    bool operator==(const Outcome& o) const
    {
        if (map.has_value() != o.map.has_value())
            return false;
        return map ? map->map.entries() == o.map->map.entries() && map->light == o.map->light : kind == o.kind;
    }
};

Outcome ReadOutcome(std::string_view text, const logic::ColourNames* names)
{
    Outcome outcome;
    try {
        outcome.map = names != nullptr ? logic::ReadColourMap(text, *names) : logic::ReadColourMap(text);
    } catch (const logic::ColourReadError& e) {
        outcome.kind = e.kind();
        outcome.snippet = e.snippet();
    }
    return outcome;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Property 7.
void CheckEntryColour(std::string_view text)
{
    // A text starting with a number or a sign would go on with the value.
    const std::size_t start = text.find_first_not_of(" \t\f\v");
    if (text.size() > 256 || text.find_first_of("[]{}/\n\r") != std::string_view::npos ||
        start == std::string_view::npos || !(IsLetter(text[start]) || text[start] == '('))
        return;
    const std::string map = "color_map { [0 " + std::string(text) + "] [1 rgb 1] }";
    std::optional<logic::ColourMapReading> read;
    try {
        read = logic::ReadColourMap(map, Names());
    } catch (const logic::ColourReadError&) {
        return;
    }
    if (read->map.size() != 2)
        return;  // a two-colour entry
    const std::string_view first = text.substr(start);
    const bool keyword = first.starts_with("color") || first.starts_with("colour");
    logic::ColourReading colour;
    try {
        colour = logic::ReadColour(keyword ? std::string(text) : "color " + std::string(text), Names());
    } catch (const logic::ColourReadError&) {
        std::abort();  // property 7
    }
    if (read->map.entries()[0].colour != logic::MapColourOf(colour))
        std::abort();  // property 7
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome plain = ReadOutcome(text, nullptr);
    if (plain.snippet.size() > 80 || (!plain.snippet.empty() && text.find(plain.snippet) == std::string_view::npos))
        std::abort();  // property 2
    if (plain.map)
        CheckMap(*plain.map);
    const Outcome named = ReadOutcome(text, &Names());
    if (named.map)
        CheckMap(*named.map);
    if (plain.kind != Kind::NeedsNames && !(plain == named))
        std::abort();  // property 4
    if (text.size() < 4096) {
        if (!(ReadOutcome("x\n" + std::string(text), nullptr) == plain))
            std::abort();  // property 5
        if (text.find("/*") == std::string_view::npos && text.find("*/") == std::string_view::npos) {
            const std::string after = " color_map { [0 rgb 0.25] [1 rgb 1] }";
            const Outcome expected = ReadOutcome(after, nullptr);
            std::string commented[2] = {"/* /* */ " + std::string(text) + " */" + after, ""};
            if (text.find('\n') == std::string_view::npos)
                commented[1] = "// " + std::string(text) + "\n" + after;
            for (const std::string& t : commented)
                if (!t.empty() && !(ReadOutcome(t, nullptr) == expected))
                    std::abort();  // property 6
        }
        CheckEntryColour(text);
    }
    return 0;
}
