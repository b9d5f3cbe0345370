#include "logic/ColourReader.h"

#include "logic/PovColour.h"
#include "logic/PovExpression.h"
#include "logic/PovTokens.h"

#include <optional>

namespace logic {

namespace {

using Kind = ColourReadError::Kind;
using detail::FailReading;

bool IsColourWord(std::string_view word) { return word == "color" || word == "colour"; }

// The patterns whose colour list follows their keyword: one colour after another.
bool StartsColourList(std::string_view word)
{
    return word == "checker" || word == "brick" || word == "hexagon" || word == "square" || word == "triangular";
}

// Where the first colour of an old-style colour map entry "[a b colour
// colour]" starts, for "[" at i; nullopt when no such entry starts there.
std::optional<std::size_t> PairEntryColour(const PovText& t, std::size_t i)
{
    try {
        const PovExpression a = ReadPovExpressionAt(t, i + 1, nullptr, i);
        const std::size_t p = a.next + (t.isMark(a.next, ',') ? 1 : 0);
        const PovExpression b = ReadPovExpressionAt(t, p, nullptr, i);
        if (a.value.terms == 1 && b.value.terms == 1)
            return b.next;
    } catch (const ColourReadError&) {
        // no constant there: an array's index, a modern entry
    }
    return std::nullopt;
}

// What POV-Ray refuses right after a colour: more of one, where no second
// colour belongs.
void CheckAfter(const PovText& t, const PovColour& c, std::optional<std::size_t> pairEntry)
{
    const std::size_t n = c.next;
    if (t.isMark(n, '<'))
        detail::MalformedAt(t, c.first, n);
    if (!t.isNumber(n) && !(t.isWord(n) && IsPovColourStart(t.at(n))))
        return;
    const bool list = c.first > 0 && t.isWord(c.first - 1) && StartsColourList(t.at(c.first - 1));
    const bool pair = pairEntry == c.first && IsColourWord(t.at(n));
    if (!list && !pair)
        detail::MalformedAt(t, c.first, n);
}

// Only numbers, perhaps between "<" ">" or "(" ")": three to five of them.
bool OnlyNumbers(const PovText& t)
{
    std::size_t p = 0;
    const bool open = t.isMark(p, '<') || t.isMark(p, '(');
    if (open)
        ++p;
    int count = 0;
    for (;;) {
        const std::size_t q = p + ((t.isMark(p, '-') || t.isMark(p, '+')) ? 1 : 0);
        if (!t.isNumber(q))
            break;
        ++count;
        p = q + 1;
        if (t.isMark(p, ','))
            ++p;
    }
    if (open && (t.isMark(p, '>') || t.isMark(p, ')')))
        ++p;
    return p == t.size() && count >= 3 && count <= kMaxTerms;
}

// A text that is one colour expression starting with a name: "Gray50", "White*0.9".
std::optional<ColourReading> WholeNamedColour(const PovText& t, const ColourNames* names)
{
    if (!t.isWord(0) || !IsColourName(t.at(0)))
        return std::nullopt;
    const bool alone = t.size() == 1;
    const bool arithmetic = t.isMark(1, '*') || t.isMark(1, '/') || t.isMark(1, '+') || t.isMark(1, '-');
    if (!alone && !arithmetic)
        return std::nullopt;
    const PovColour c = ReadPovNamedColourAt(t, 0, names);
    if (c.next != t.size())
        return std::nullopt;
    return ToReading(c);
}

std::size_t Characters(std::string_view t)
{
    std::size_t n = 0;
    for (const char c : t)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

ColourReading Read(std::string_view text, const ColourNames* names)
{
    if (text.size() > kMaxColourTextLength && Characters(text) > kMaxColourTextLength)
        FailReading(Kind::TooLong, "");
    const PovText t(text);
    std::optional<std::size_t> pairEntry;
    std::optional<std::string_view> unresolved;  // a word after "color" that is no colour
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t.isMark(i, '#')) {
            if (const auto hex = ReadHexColourAt(text, t[i].begin))
                return *hex;
            continue;
        }
        if (t.isMark(i, '[')) {
            pairEntry = PairEntryColour(t, i);
            continue;
        }
        if (!t.isWord(i))
            continue;
        const std::string_view word = t.at(i);
        if ((word == "rgb" || word == "rgba") && t.isMark(i + 1, '(') && t.glued(i + 1))
            return ReadCssColourAt(t, i);
        if (!IsPovColourStart(word))
            continue;
        if (const auto c = ReadPovColourAt(t, i, names)) {
            CheckAfter(t, *c, pairEntry);
            return ToReading(*c);
        }
        if (!unresolved && IsColourWord(word) && t.isWord(i + 1))
            unresolved = t.at(i + 1);
    }
    if (const auto named = WholeNamedColour(t, names))
        return *named;
    if (unresolved)
        FailReading(Kind::NotConstant, *unresolved);
    if (OnlyNumbers(t))
        FailReading(Kind::Ambiguous, text);
    // The text itself is what was not understood.
    FailReading(Kind::NoColour, detail::Trimmed(text));
}

}  // namespace

ColourReading ReadColour(std::string_view text) { return Read(text, nullptr); }

ColourReading ReadColour(std::string_view text, const ColourNames& names) { return Read(text, &names); }

}  // namespace logic
