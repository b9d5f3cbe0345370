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
//     "//" on one line, leaves the colour after the comment to be read;
//  7. a colour times 1 reads as the colour: the first POV-Ray colour the
//     tokens hold, followed by "*1" (or "/1", or "+0"), which goes on with
//     its last expression, reads the same, or fails the same way;
//  8. an expression's value is unchanged by "(e)*1", "-(-(e))" and "(e)/1".
#include "logic/ColourReader.h"
#include "logic/Conversions.h"
#include "logic/PovColour.h"
#include "logic/PovExpression.h"
#include "logic/PovTokens.h"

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

using Kind = logic::ColourReadError::Kind;

// Property 7 for the first colour start of the tokens.
void CheckColourTimesOne(std::string_view text)
{
    const logic::PovText t(text);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t.isWord(i) || !logic::IsPovColourStart(t.at(i)))
            continue;
        std::optional<logic::ColourReading> plain;
        std::string colour;
        try {
            const auto c = logic::ReadPovColourAt(t, i, &Names());
            if (!c)
                continue;
            plain = logic::ToReading(*c);
            colour = std::string(t.span(c->first, c->next - 1));
        } catch (const logic::ColourReadError&) {
            return;
        }
        for (const char* same : {" *1", " /1", " +0"}) {
            const std::string timesOne = colour + same;  // PovText points into it
            const logic::PovText u(timesOne);
            try {
                const auto c = logic::ReadPovColourAt(u, 0, &Names());
                if (!c || c->next != u.size() || !Same(*plain, logic::ToReading(*c)))
                    std::abort();  // property 7
            } catch (const logic::ColourReadError&) {
                std::abort();  // property 7
            }
        }
        return;
    }
}

bool SameValue(const logic::PovValue& a, const logic::PovValue& b)
{
    if (a.terms != b.terms)
        return false;
    for (std::size_t k = 0; k < static_cast<std::size_t>(a.terms); ++k)
        if (!(a.term[k] == b.term[k]) && !(a.term[k] != a.term[k] && b.term[k] != b.term[k]))
            return false;
    return true;
}

// Property 8 for the expression at the start of the tokens.
void CheckExpressionForms(std::string_view text)
{
    const logic::PovText t(text);
    logic::PovValue value;
    std::string expression;
    try {
        const logic::PovExpression e = logic::ReadPovExpressionAt(t, 0, &Names(), 0);
        value = e.value;
        expression = std::string(t.span(0, e.next - 1));
    } catch (const logic::ColourReadError&) {
        return;
    }
    // Nesting adds at most three levels; past the limit the forms may fail.
    for (const std::string& form : {"(" + expression + ")*1", "-(-(" + expression + "))", "(" + expression + ")/1"}) {
        const logic::PovText u(form);
        try {
            const logic::PovExpression e = logic::ReadPovExpressionAt(u, 0, &Names(), 0);
            if (e.next != u.size() || !SameValue(value, e.value))
                std::abort();  // property 8
        } catch (const logic::ColourReadError& error) {
            if (error.kind() != Kind::Malformed)
                std::abort();  // property 8: only the nesting limit may stop it
        }
    }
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
    if (text.size() < 1024) {
        CheckColourTimesOne(text);
        CheckExpressionForms(text);
    }
    return 0;
}
