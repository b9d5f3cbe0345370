/*
 * Turns entry colours into the numbers POV-Ray would read, and back, and keeps an editable map of
 * them. The map holds three vectors in step: the entries, and their numbers as written and in
 * linear light. Edits test the index and the new data first, then change the vectors at the same
 * index, so a refused edit leaves the map as it was. At takes values from the entries and colours
 * from the vector for the light asked, which is why an edit that changes a colour or the order
 * must update all three.
 */
#include "logic/ColourMap.h"

#include "logic/Conversions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace logic {

namespace {

// A toggle that is off gives 0 without reading its text, so a bad text kept there does no harm.
double Amount(bool on, const std::string& text)
{
    if (!on)
        return 0.0;
    // Starts outside 0..1, so a text that fails to parse is refused by the same test as one out of
    // range.
    long double amount = -1;
    try {
        amount = ParseDecimal(text);
    } catch (const ConversionError&) {
        // reported below with the map's own kind
    }
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(amount >= 0 && amount <= 1))
        throw ColourMapError(ColourMapError::Kind::AmountNotANumber, "'" + text + "' は 0 から 1 の数ではありません");
    return static_cast<double>(amount);
}

double Channel(int channel, Light light)
{
    if (channel < kChannelMin || channel > kChannelMax) {
        throw ColourMapError(ColourMapError::Kind::ChannelOutOfRange,
                             "'" + FormatInteger(channel) + "' は 0 から 255 の範囲にありません");
    }
    // The number the expression writes for the channel, as POV-Ray reads it.
    const auto written = static_cast<double>(ParseDecimal(FormatFraction(channel)));
    return light == Light::Linear ? SrgbDecode(written) : written;
}

// Weight 0 gives a and weight 1 gives b; filter and transmit are mixed like the channels.
Rgbft Blend(const Rgbft& a, const Rgbft& b, double weight)
{
    const auto mix = [weight](double from, double to) { return from + (to - from) * weight; };
    return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.filter, b.filter),
            mix(a.transmit, b.transmit)};
}

}  // namespace

ColourMapError::ColourMapError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

// The light changes the three channels alone. The braces evaluate from left to right, so of
// several bad parts the first, from red to transmit, is the one reported.
Rgbft ColourNumbers(const MapColour& colour, Light light)
{
    return {Channel(colour.red, light), Channel(colour.green, light), Channel(colour.blue, light),
            Amount(colour.filter, colour.filterText), Amount(colour.transmit, colour.transmitText)};
}

MapColour EntryColour(const Rgbft& numbers, Light light)
{
    // Clipping comes before encoding, and rounding last. 0.5 in Linear light encodes to about
    // 0.7354, times 255 is 187.5 and a little more, so 188. AsWritten it is exactly 127.5, which
    // lround takes away from zero to 128.
    const auto channel = [light](double number) {
        const double clipped = std::clamp(number, 0.0, 1.0);
        const double written = light == Light::Linear ? SrgbEncode(clipped) : clipped;
        return static_cast<int>(std::lround(written * kChannelMax));
    };
    // Rounds by scaling: 1/3 becomes 333333.33…, then 333333, then 0.333333.
    const auto amount = [](double number) {
        const double scale = std::pow(10.0, kAmountDecimals);
        return std::round(std::clamp(number, 0.0, 1.0) * scale) / scale;
    };
    MapColour colour {channel(numbers.red), channel(numbers.green), channel(numbers.blue)};
    const double filter = amount(numbers.filter), transmit = amount(numbers.transmit);
    // Tested after rounding, so a toggle is not switched on for an amount that would be written as
    // 0. While it is off, the text stays at its default "0".
    colour.filter = filter > 0;
    colour.transmit = transmit > 0;
    if (colour.filter)
        colour.filterText = FormatGeneral(filter);
    if (colour.transmit)
        colour.transmitText = FormatGeneral(transmit);
    return colour;
}

// Counts are tested before entries, and all entries before any numbers are stored. Values need not
// be in order or distinct.
ColourMap::ColourMap(std::vector<MapEntry> entries)
{
    if (entries.size() < kMinEntries)
        throw ColourMapError(ColourMapError::Kind::TooFewEntries, std::string(kTooFewEntriesMessage));
    if (entries.size() > kMaxEntries)
        throw ColourMapError(ColourMapError::Kind::TooManyEntries, std::string(kTooManyEntriesMessage));
    for (const MapEntry& entry : entries)
        Check(entry);
    for (const MapEntry& entry : entries) {
        written_.push_back(ColourNumbers(entry.colour, Light::AsWritten));
        linear_.push_back(ColourNumbers(entry.colour, Light::Linear));
    }
    // Moved last, as the loops above still read entries.
    entries_ = std::move(entries);
}

void ColourMap::Check(const MapEntry& entry) const
{
    // The negation refuses NaN as well.
    if (!(entry.value >= kMinEntryValue && entry.value <= kMaxEntryValue)) {
        throw ColourMapError(ColourMapError::Kind::ValueOutOfRange,
                             "'" + FormatGeneral(entry.value) + "' は 0 から 1 の範囲にありません");
    }
    // Called for its failures; the numbers are dropped. One light is enough, since the range tests
    // do not depend on it.
    ColourNumbers(entry.colour, Light::AsWritten);
}

// An index equal to the size is allowed and appends. A bad index is reported before a full map,
// and a full map before a bad entry.
void ColourMap::Add(std::size_t index, const MapEntry& entry)
{
    if (index > entries_.size())
        throw std::out_of_range("ColourMap::Add: no entry " + std::to_string(index));
    if (entries_.size() >= kMaxEntries)
        throw ColourMapError(ColourMapError::Kind::TooManyEntries, std::string(kTooManyEntriesMessage));
    Check(entry);
    const auto at = static_cast<std::ptrdiff_t>(index);
    written_.insert(std::next(written_.begin(), at), ColourNumbers(entry.colour, Light::AsWritten));
    linear_.insert(std::next(linear_.begin(), at), ColourNumbers(entry.colour, Light::Linear));
    entries_.insert(std::next(entries_.begin(), at), entry);
}

void ColourMap::Remove(std::size_t index)
{
    if (index >= entries_.size())
        throw std::out_of_range("ColourMap::Remove: no entry " + std::to_string(index));
    // At relies on there being at least two entries, so this limit must hold after every edit.
    if (entries_.size() <= kMinEntries)
        throw ColourMapError(ColourMapError::Kind::TooFewEntries, std::string(kTooFewEntriesMessage));
    const auto at = static_cast<std::ptrdiff_t>(index);
    written_.erase(std::next(written_.begin(), at));
    linear_.erase(std::next(linear_.begin(), at));
    entries_.erase(std::next(entries_.begin(), at));
}

void ColourMap::Move(std::size_t index, double value)
{
    if (index >= entries_.size())
        throw std::out_of_range("ColourMap::Move: no entry " + std::to_string(index));
    // The colour was checked when it came in, so only the new value can fail here.
    Check({value, entries_[index].colour});
    // The stored numbers hold no value, so written_ and linear_ need no change.
    entries_[index].value = value;
}

void ColourMap::Recolour(std::size_t index, const MapColour& colour)
{
    if (index >= entries_.size())
        throw std::out_of_range("ColourMap::Recolour: no entry " + std::to_string(index));
    // Both are worked out before anything is assigned, so a bad colour leaves all three vectors
    // untouched.
    const Rgbft written = ColourNumbers(colour, Light::AsWritten);
    const Rgbft linear = ColourNumbers(colour, Light::Linear);
    written_[index] = written;
    linear_[index] = linear;
    entries_[index].colour = colour;
}

// Sets the value first, then looks for the new place and turns the stretch between old and new
// place by one step in each vector.
std::size_t ColourMap::Slide(std::size_t index, double value)
{
    Move(index, value);
    std::size_t to = index;
    // Stops at the first neighbour not above value. In a map out of order, entries beyond that one
    // are not looked at.
    while (to > 0 && entries_[to - 1].value > value)
        --to;
    // Tried only if the entry did not go left, so where both directions are possible the left one
    // wins.
    if (to == index) {
        while (to + 1 < entries_.size() && entries_[to + 1].value < value)
            ++to;
    }
    // The entry and its numbers go to `to`; those it passed close up behind it.
    const auto rotate = [index, to](auto& items) {
        const auto from = std::next(items.begin(), static_cast<std::ptrdiff_t>(index));
        const auto at = std::next(items.begin(), static_cast<std::ptrdiff_t>(to));
        // In [a b c d], moving 3 to 1 gives [a d b c], and moving 1 to 3 gives [a c d b]. When to
        // equals index, the second form changes nothing.
        if (to < index)
            std::rotate(at, from, std::next(from));
        else
            std::rotate(from, std::next(from), std::next(at));
    };
    rotate(entries_);
    rotate(written_);
    rotate(linear_);
    return to;
}

// Scans from the back, with i one past the entry looked at: this keeps the unsigned counter from
// going below 0 and makes i the index to hand to Add.
std::size_t ColourMap::PlaceFor(double value) const
{
    for (std::size_t i = entries_.size(); i > 0; --i) {
        if (entries_[i - 1].value <= value)
            return i;
    }
    return 0;
}

Rgbft ColourMap::At(double x, Light light) const
{
    const std::vector<Rgbft>& numbers = light == Light::Linear ? linear_ : written_;
    const std::size_t last = entries_.size() - 1;
    // The last entry is tested before the first, which matters out of order: in [0.8 a][0.2 b],
    // 0.5 gives b although it also lies below a's value.
    if (x >= entries_[last].value)
        return numbers[last];
    if (x <= entries_[0].value)
        return numbers[0];
    std::size_t next = 1;
    // Stopping at last needs no further test, because x is already known to lie below the last
    // value.
    while (next < last && x > entries_[next].value)
        ++next;
    // Here entries_[next - 1].value < x <= entries_[next].value: the scan
    // passed the one before, or it is the first, which x lies above.
    const double from = entries_[next - 1].value;
    const double to = entries_[next].value;
    // The divisor is above 0, as from < x <= to. With values 0, 0.8, 0.4, 1 and x = 0.9, the scan
    // passes 0.8 and 0.4 and stops at 1, so the weight is 0.5 / 0.6 = 5/6.
    return Blend(numbers[next - 1], numbers[next], (x - from) / (to - from));
}

}  // namespace logic
