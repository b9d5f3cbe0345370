#include "logic/PovColour.h"

#include "logic/Characters.h"
#include "logic/Conversions.h"

namespace logic {

namespace {

using detail::MalformedAt;
using detail::MalformedThrough;

enum { kRed, kGreen, kBlue, kFilter, kTransmit };

struct Keyword {
    std::string_view name;
    bool srgb;
    bool filter, transmit;
};
constexpr std::array kKeywords {
    Keyword {"rgb", false, false, false}, Keyword {"rgbf", false, true, false}, Keyword {"rgbt", false, false, true},
    Keyword {"rgbft", false, true, true}, Keyword {"srgb", true, false, false}, Keyword {"srgbf", true, true, false},
    Keyword {"srgbt", true, false, true}, Keyword {"srgbft", true, true, true},
};

const Keyword* FindKeyword(std::string_view word)
{
    for (const Keyword& k : kKeywords)
        if (k.name == word)
            return &k;
    return nullptr;
}

int ItemIndex(std::string_view word)
{
    constexpr std::array<std::string_view, kMaxTerms> kItems {"red", "green", "blue", "filter", "transmit"};
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i] == word)
            return static_cast<int>(i);
    return -1;
}

bool IsColourWord(std::string_view word) { return word == "color" || word == "colour"; }

// An item, keyword or "color" with a digit glued on ("filter0" of "filter0.5",
// "blue1"): POV-Ray reads one identifier there, not the part and its number,
// and refuses it.
bool IsGluedPart(std::string_view word)
{
    for (std::size_t n = 1; n < word.size(); ++n)
        if (detail::IsDigit(word[n]))
            return IsPovColourWord(word.substr(0, n));
    return false;
}

// POV-Ray's words that are no constant; met where a colour's expression
// would start they make it one, and the reader names them.
bool IsNonConstant(std::string_view word)
{
    for (const std::string_view w : {"clock", "clock_delta", "clock_on", "frame_number", "initial_clock", "final_clock",
                                     "initial_frame", "final_frame", "image_width", "image_height", "version", "now"})
        if (w == word)
            return true;
    return false;
}

// Token i can start a colour's expression (or commits to one that fails).
bool StartsExpression(const PovText& t, std::size_t i)
{
    if (t.isNumber(i) || t.isMark(i, '<') || t.isMark(i, '(') || t.isMark(i, '-') || t.isMark(i, '+'))
        return true;
    if (!t.isWord(i))
        return false;
    const std::string_view word = t.at(i);
    return IsPovConstant(word) || IsColourName(word) || IsNonConstant(word) || t.isMark(i + 1, '(');
}

// The value of an expression standing alone after "color" (or as a name's colour).
void SetAlone(const PovText& t, PovColour& c, const PovExpression& e)
{
    const PovValue& v = e.value;
    if (v.terms == 2)
        MalformedThrough(t, c.first, e.next - 1);  // POV-Ray pads it with 0
    for (std::size_t k = 0; k < kMaxTerms; ++k) {
        const bool spread = v.terms == 1;
        c.value[k] = spread ? v.term[0] : v.term[k];
        c.source[k] = spread ? v.source[0] : v.source[k];
    }
    c.filter = v.terms == 1 || v.terms >= 4;
    c.transmit = v.terms == 1 || v.terms == 5;
    if (v.named) {
        c.filter = v.filterSet || c.value[kFilter] != 0;
        c.transmit = v.transmitSet || c.value[kTransmit] != 0;
        c.srgb = v.srgb;
    }
}

// The items after the colour's start at p, then what POV-Ray refuses right
// after a colour; sets next.
void ReadItems(const PovText& t, PovColour& c, std::size_t p, const ColourNames* names)
{
    for (;;) {
        const int index = t.isWord(p) ? ItemIndex(t.at(p)) : -1;
        if (index < 0)
            break;
        if (c.srgb && index <= kBlue)
            MalformedThrough(t, c.first, p);  // a linear value beside sRGB-encoded ones
        const PovExpression e = ReadPovExpressionAt(t, p + 1, names, c.first);
        if (e.value.terms != 1)
            MalformedThrough(t, c.first, e.next - 1);
        const auto slot = static_cast<std::size_t>(index);
        c.value[slot] = e.value.term[0];
        c.source[slot] = e.value.source[0];
        c.filter = c.filter || index == kFilter;
        c.transmit = c.transmit || index == kTransmit;
        p = e.next;
    }
    if (t.isMark(p, '.') && t.isWord(p + 1) && t.glued(p + 1))
        MalformedAt(t, c.first, p);  // a member: the colour is not what it says
    if (t.isMark(p, ',') && t.isNumber(p + 1) && t.glued(p + 1) && detail::IsDigit(t.at(p + 1)[0]))
        MalformedAt(t, c.first, p + 1);  // "rgb 0,5": a decimal comma, which POV-Ray refuses too
    if (t.isWord(p) && IsGluedPart(t.at(p)))
        MalformedThrough(t, c.first, p);
    c.next = p;
}

}  // namespace

bool IsPovColourStart(std::string_view word) { return IsColourWord(word) || FindKeyword(word) != nullptr; }

std::optional<PovColour> ReadPovColourAt(const PovText& t, std::size_t i, const ColourNames* names)
{
    PovColour c;
    c.first = i;
    const bool colourWord = IsColourWord(t.at(i));
    const std::size_t j = colourWord ? i + 1 : i;
    if (colourWord && t.isWord(j) && IsGluedPart(t.at(j)))
        MalformedThrough(t, i, j);  // "color red1"
    if (const Keyword* k = t.isWord(j) ? FindKeyword(t.at(j)) : nullptr) {
        if (!colourWord && !StartsExpression(t, j + 1))
            return std::nullopt;  // "rgb" as a word
        const PovExpression e = ReadPovExpressionAt(t, j + 1, names, i);
        const int wanted = 3 + (k->filter ? 1 : 0) + (k->transmit ? 1 : 0);
        if (e.value.terms != 1 && e.value.terms != wanted)
            MalformedThrough(t, i, e.next - 1);
        std::size_t term = 0;
        for (const int slot : {kRed, kGreen, kBlue, kFilter, kTransmit}) {
            if ((slot == kFilter && !k->filter) || (slot == kTransmit && !k->transmit))
                continue;
            const std::size_t from = e.value.terms == 1 ? 0 : term++;
            c.value[static_cast<std::size_t>(slot)] = e.value.term[from];
            c.source[static_cast<std::size_t>(slot)] = e.value.source[from];
        }
        c.filter = k->filter;
        c.transmit = k->transmit;
        c.srgb = k->srgb;
        ReadItems(t, c, e.next, names);
        return c;
    }
    if (!colourWord)
        return std::nullopt;
    if (t.isWord(j) && ItemIndex(t.at(j)) >= 0) {
        ReadItems(t, c, j, names);  // items alone: POV-Ray starts from black
        return c;
    }
    if (t.at(j) == "t")
        MalformedThrough(t, i, j);  // POV-Ray 3.7 refuses it here
    if (!StartsExpression(t, j))
        return std::nullopt;
    const PovExpression e = ReadPovExpressionAt(t, j, names, i);
    SetAlone(t, c, e);
    ReadItems(t, c, e.next, names);
    return c;
}

PovColour ReadPovNamedColourAt(const PovText& t, std::size_t i, const ColourNames* names)
{
    PovColour c;
    c.first = i;
    const PovExpression e = ReadPovExpressionAt(t, i, names, i);
    SetAlone(t, c, e);
    ReadItems(t, c, e.next, names);
    return c;
}

PovColour ReadPovItemsAt(const PovText& t, std::size_t i, const ColourNames* names)
{
    PovColour c;
    c.first = i;
    ReadItems(t, c, i, names);
    return c;
}

bool IsPovColourItem(std::string_view word) { return ItemIndex(word) >= 0; }

ColourReading ToReading(const PovColour& c)
{
    const bool present[kMaxTerms] = {true, true, true, c.filter, c.transmit};
    for (std::size_t k = 0; k < kMaxTerms; ++k)
        if (present[k] && !(c.value[k] >= 0 && c.value[k] <= 1))
            detail::FailReading(ColourReadError::Kind::OutOfRange,
                                c.source[k].empty() ? FormatGeneral(c.value[k]) : std::string(c.source[k]));
    ColourReading r;
    r.red = c.value[kRed];
    r.green = c.value[kGreen];
    r.blue = c.value[kBlue];
    r.srgb = c.srgb;
    if (c.filter) {
        r.filter = c.value[kFilter];
        r.filterText = FormatGeneral(*r.filter);
    }
    if (c.transmit) {
        r.transmit = c.value[kTransmit];
        r.transmitText = FormatGeneral(*r.transmit);
    }
    return r;
}

}  // namespace logic
