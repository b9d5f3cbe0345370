#include "logic/ColourMapReader.h"

#include "logic/ColourFiles.h"
#include "logic/Conversions.h"
#include "logic/PovColour.h"
#include "logic/PovExpression.h"
#include "logic/PovTokens.h"

#include <optional>
#include <utility>
#include <vector>

namespace logic {

namespace {

using Kind = ColourReadError::Kind;
using detail::FailReading;

bool IsMapWord(std::string_view word) { return word == "color_map" || word == "colour_map"; }
bool IsColourWord(std::string_view word) { return word == "color" || word == "colour"; }

// The map cannot be read: quoted from token from through token at (to the
// text's end when at is past it).
[[noreturn]] void MalformedMap(const PovText& t, std::size_t from, std::size_t at)
{
    FailReading(Kind::MalformedMap, t.span(from, at));
}

// Red, green and blue each 0 or 1: the same numbers decoded from sRGB or not.
bool SameInBothLights(const ColourReading& r)
{
    const auto end = [](long double x) { return x == 0 || x == 1; };
    return end(r.red) && end(r.green) && end(r.blue);
}

class MapReader {
public:
    MapReader(const PovText& text, const ColourNames* names) : t_(text), names_(names) {}

    // The map whose keyword is token `word`, "{" after it.
    ColourMapReading Read(std::size_t word)
    {
        std::size_t p = word + 2;
        std::size_t before = word;  // where a failure between entries is quoted from
        for (;;) {
            if (t_.isMark(p, '}'))
                break;
            if (entries_.empty() && t_.isWord(p) && t_.isMark(p + 1, '}') && !IsPovColourWord(t_.at(p)))
                FailReading(Kind::NotConstant, t_.at(p));  // a map declared elsewhere
            if (!t_.isMark(p, '['))
                MalformedMap(t_, before, p);
            before = p;
            p = Entry(p);
        }
        if (entries_.size() < kMinEntries)
            FailReading(Kind::TooFewEntries, t_.span(word, p));
        return {ColourMap(std::move(entries_)), linear_.value_or(anySrgb_) ? Light::Linear : Light::AsWritten};
    }

private:
    const PovText& t_;
    const ColourNames* names_;
    std::vector<MapEntry> entries_;
    std::optional<bool> linear_;  // set by the first colour that reads apart in the two lights
    bool anySrgb_ = false;

    // A value's expression is no colour: its failures are the map's.
    PovExpression Expression(std::size_t i, std::size_t entry) const
    {
        try {
            return ReadPovExpressionAt(t_, i, names_, entry);
        } catch (const ColourReadError& e) {
            if (e.kind() == Kind::Malformed)
                FailReading(Kind::MalformedMap, e.snippet());
            throw;
        }
    }

    // The value of expression e, kept as FormatGeneral writes it.
    double Value(const PovExpression& e, std::size_t entry) const
    {
        if (e.value.terms != 1)
            MalformedMap(t_, entry, e.next - 1);
        const long double value = e.value.term[0];
        if (!(value >= kMinEntryValue && value <= kMaxEntryValue))
            FailReading(Kind::OutOfRange, e.value.source[0]);
        return static_cast<double>(ParseDecimal(FormatGeneral(value)));
    }

    void Add(double value, const PovColour& c, std::size_t entry, std::size_t end)
    {
        if (entries_.size() == kMaxEntries)
            FailReading(Kind::TooManyEntries, t_.span(entry, end));
        const ColourReading reading = ToReading(c);
        anySrgb_ = anySrgb_ || reading.srgb;
        if (!SameInBothLights(reading)) {
            if (linear_ && *linear_ != reading.srgb)
                FailReading(Kind::MixedLight, t_.span(c.first, c.next - 1));
            linear_ = reading.srgb;
        }
        entries_.push_back({value, MapColourOf(reading)});
    }

    // The colour after "color" or "colour" at i, in the two-colour form.
    PovColour Keyworded(std::size_t i, std::size_t entry) const
    {
        if (!t_.isWord(i) || !IsColourWord(t_.at(i)))
            MalformedMap(t_, entry, i);
        const std::optional<PovColour> c = ReadPovColourAt(t_, i, names_);
        if (!c)
            MalformedMap(t_, entry, i + 1);
        return *c;
    }

    void Close(std::size_t i, std::size_t entry) const
    {
        if (!t_.isMark(i, ']'))
            MalformedMap(t_, entry, i);
    }

    // The entry at "[" i; the token after its "]".
    std::size_t Entry(std::size_t entry)
    {
        const PovExpression first = Expression(entry + 1, entry);
        const double value = Value(first, entry);
        std::size_t p = first.next + (t_.isMark(first.next, ',') ? 1 : 0);
        std::optional<PovColour> colour;
        if (t_.isWord(p)) {
            const std::string_view word = t_.at(p);
            if (IsPovColourStart(word)) {
                colour = ReadPovColourAt(t_, p, names_);
                if (!colour)
                    MalformedMap(t_, entry, p + 1);
            } else if (IsPovColourItem(word)) {
                colour = ReadPovItemsAt(t_, p, names_);
            } else if (IsColourName(word)) {
                colour = ReadPovNamedColourAt(t_, p, names_);
            }
        }
        if (!colour) {
            // POV-Ray wants a colour or a float here, and a vector starts
            // neither, even one that would make a colour ("x*White").
            if (t_.isMark(p, '<') || (t_.isWord(p) && IsPovConstant(t_.at(p)) && t_.at(p) != "pi"))
                MalformedMap(t_, entry, p);
            // A float is the second value of the two-colour form; a colour
            // expression ("(Red)", "0.5*Red") the entry's colour.
            const PovExpression second = Expression(p, entry);
            if (second.value.terms == 1) {
                const double value2 = Value(second, entry);
                const PovColour c1 = Keyworded(second.next, entry);
                const PovColour c2 = Keyworded(c1.next, entry);
                Close(c2.next, entry);
                Add(value, c1, entry, c2.next);
                Add(value2, c2, entry, c2.next);
                return c2.next + 1;
            }
            if (!second.value.named)
                MalformedMap(t_, entry, second.next - 1);
            colour = ReadPovNamedColourAt(t_, p, names_);
        }
        Close(colour->next, entry);
        Add(value, *colour, entry, colour->next);
        return colour->next + 1;
    }
};

ColourMapReading Read(std::string_view text, const ColourNames* names)
{
    if (text.size() > kMaxColourMapTextSize)
        FailReading(Kind::TooLong, "");
    const PovText t(text);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t.isWord(i) || !IsMapWord(t.at(i)))
            continue;
        if (t.isMark(i + 1, '{'))
            return MapReader(t, names).Read(i);
        if (t.isMark(i + 1, '['))
            MalformedMap(t, i, i + 1);
    }
    FailReading(Kind::NoColourMap, detail::Trimmed(text));
}

}  // namespace

MapColour MapColourOf(const ColourReading& r)
{
    // In 0..1 FractionToChannel always gives a channel.
    MapColour colour {*FractionToChannel(r.red), *FractionToChannel(r.green), *FractionToChannel(r.blue)};
    colour.filter = r.filter.has_value();
    colour.transmit = r.transmit.has_value();
    if (colour.filter)
        colour.filterText = r.filterText;
    if (colour.transmit)
        colour.transmitText = r.transmitText;
    return colour;
}

ColourMapReading ReadColourMap(std::string_view text) { return Read(text, nullptr); }

ColourMapReading ReadColourMap(std::string_view text, const ColourNames& names) { return Read(text, &names); }

ColourMapReading ReadColourMapWithInclude(std::string_view text)
{
    return detail::ReadNamesWhenAsked([text](const ColourNames* names) { return Read(text, names); },
                                      [] { return FindIncludeNames(PovRayIniFiles()); });
}

}  // namespace logic
