/*
 * Turns three notations, hex digits after "#", the CSS function and 16-bit channels, into a
 * ColourReading with red, green and blue as fractions in 0..1. The three readers are independent
 * of each other. An alpha that is not full fails with NotOpaque, so every result can be built by
 * Opaque, which has no place for an alpha. The hex reader returns nullopt for digits that form no
 * colour, while the CSS reader fails, as it is called once the word and its "(" are known.
 */
#include "logic/WebColours.h"

#include "logic/Characters.h"
#include "logic/Conversions.h"
#include "logic/PovExpression.h"

#include <array>
#include <cstdio>

namespace logic {

namespace {

using Kind = ColourReadError::Kind;
using detail::FailReading;
using detail::HexValue;
using detail::MalformedAt;

ColourReading Opaque(long double red, long double green, long double blue)
{
    ColourReading r;
    r.red = red;
    r.green = green;
    r.blue = blue;
    return r;
}

bool InUnit(long double x) { return x >= 0 && x <= 1; }

}  // namespace

std::optional<ColourReading> ReadHexColourAt(std::string_view t, std::size_t p)
{
    std::size_t e = p + 1;
    while (e < t.size() && HexValue(t[e]) >= 0)
        ++e;
    // In "#declare" the hex run is "dec", three digits long; without this test it would be read as
    // a colour.
    if (e < t.size() && detail::IsWordChar(t[e]))
        return std::nullopt;
    const std::size_t digits = e - p - 1;
    if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
        return std::nullopt;
    const std::size_t width = digits <= 4 ? 1 : 2;
    // Alpha starts at 255, so the forms without one pass as opaque. A single digit is doubled by
    // the factor 17: "A" is 10 * 17 = 170, which is 0xAA.
    std::array<int, 4> v {255, 255, 255, 255};
    for (std::size_t i = 0; i < digits / width; ++i) {
        const std::size_t at = p + 1 + i * width;
        v[i] = width == 1 ? HexValue(t[at]) * 17 : HexValue(t[at]) * 16 + HexValue(t[at + 1]);
    }
    if (v[3] != 255)
        FailReading(Kind::NotOpaque, t.substr(p, e - p));
    return Opaque(v[0] / 255.0L, v[1] / 255.0L, v[2] / 255.0L);
}

ColourReading ReadCssColourAt(const PovText& t, std::size_t i)
{
    struct Number {
        long double value;
        std::string_view text;  // from its sign
        bool percent;
    };
    std::array<Number, 4> numbers {};
    std::size_t count = 0;
    bool slash = false;
    std::size_t p = i + 2;
    for (;;) {
        const std::size_t first = p;
        const bool sign = (t.isMark(p, '-') || t.isMark(p, '+')) && t.isNumber(p + 1);
        if (sign)
            ++p;
        if (!t.isNumber(p) || count == numbers.size())
            MalformedAt(t, i, first);
        Number& n = numbers[count++];
        n.text = t.span(first, p);
        try {
            n.value = ParseDecimal(t.at(p));
        } catch (const ConversionError&) {
            FailReading(Kind::OutOfRange, n.text);  // an exponent beyond long double
        }
        if (sign && t.at(first) == "-")
            n.value = -n.value;
        ++p;
        n.percent = t.isMark(p, '%') && t.glued(p);
        if (n.percent)
            ++p;
        // Separators are optional, but after one the loop demands another number, so "rgb(1, 2,
        // 3,)" is Malformed. A "/" may only follow the third number.
        if (t.isMark(p, ')'))
            break;
        if (t.isMark(p, '/')) {
            if (count != 3)
                MalformedAt(t, i, p);
            slash = true;
            ++p;
        } else if (t.isMark(p, ',')) {
            ++p;
        }
    }
    // Red, green and blue must all be percentages or all be plain; the alpha may differ from them.
    if (count < 3 || (slash && count != 4) || numbers[0].percent != numbers[1].percent ||
        numbers[1].percent != numbers[2].percent)
        MalformedAt(t, i, p);
    std::array<long double, 3> fraction {};
    for (std::size_t k = 0; k < 3; ++k) {
        fraction[k] = numbers[k].value / (numbers[k].percent ? 100 : 255);
        if (!InUnit(fraction[k]))
            FailReading(Kind::OutOfRange, numbers[k].text);
    }
    if (count == 4 && numbers[3].value != (numbers[3].percent ? 100 : 1))
        FailReading(Kind::NotOpaque, t.span(i, p));
    return Opaque(fraction[0], fraction[1], fraction[2]);
}

ColourReading ReadXColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t alpha)
{
    if (alpha != 65535) {
        // Named as the web writes it, "#RRGGBBAA"; the alpha rounded down, so
        // that it never reads as opaque.
        const auto byte = [](unsigned v) { return (v + 128) / 257; };
        // Holds "#", eight digits and the closing zero.
        char name[10];
        std::snprintf(name, sizeof name, "#%02X%02X%02X%02X", byte(red), byte(green), byte(blue), alpha / 257u);
        FailReading(Kind::NotOpaque, name);
    }
    return Opaque(red / 65535.0L, green / 65535.0L, blue / 65535.0L);
}

}  // namespace logic
