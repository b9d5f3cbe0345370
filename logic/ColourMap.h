// A POV-Ray colour_map as the colour-map dialog edits it: its entries, the
// limits of editing them, and the colour POV-Ray 3.7 computes at each point
// of `pigment { gradient x color_map { … } }`. Pure; "." is the decimal point.
#pragma once

#include "logic/Compositing.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace logic {

// One entry's colour as the window's rows hold one: the three channel values
// (kChannelMin..kChannelMax), the F and T toggles and their fields' texts,
// kept while a toggle is off as the window keeps them. It is written exactly
// as the window's expression writes the same rows (Expression.h).
struct MapColour {
    int red = 0, green = 0, blue = 0;
    bool filter = false, transmit = false;
    std::string filterText = "0", transmitText = "0";
    bool operator==(const MapColour&) const = default;
};

struct MapEntry {
    double value = 0;  // kMinEntryValue..kMaxEntryValue
    MapColour colour;
    bool operator==(const MapEntry&) const = default;
};

// POV-Ray 3.7 takes up to 256 entries (a two-colour entry "[v1, v2 color A
// color B]" counts as two); one more is "Parse Error: Blend_Map too long.".
// It also takes a single entry, but its documentation asks for two and the
// dialog needs two ends to edit.
inline constexpr std::size_t kMinEntries = 2;
inline constexpr std::size_t kMaxEntries = 256;
inline constexpr double kMinEntryValue = 0.0;
inline constexpr double kMaxEntryValue = 1.0;
// What a map below kMinEntries or beyond kMaxEntries is told, by the map and by its reader.
inline constexpr std::string_view kTooFewEntriesMessage = "カラーマップには 2 個以上の項目が必要です";
inline constexpr std::string_view kTooManyEntriesMessage = "カラーマップの項目は 256 個までです";

// Why an entry or an edit was refused; what() is the message the window shows.
class ColourMapError : public std::runtime_error {
public:
    enum class Kind {
        TooFewEntries,  // fewer than kMinEntries would remain
        TooManyEntries,  // more than kMaxEntries
        ValueOutOfRange,  // an entry's value outside kMinEntryValue..kMaxEntryValue, or NaN
        ChannelOutOfRange,  // a channel outside kChannelMin..kChannelMax
        AmountNotANumber,  // a toggle that is on with a text that is no number in 0..1
    };
    ColourMapError(Kind kind, const std::string& message);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The numbers POV-Ray reads from the colour as written: each channel as its
// FormatFraction text reads (128 -> 0.501961), filter and transmit as their
// texts read when their toggles are on, else 0. In Linear light red, green and
// blue are then decoded from sRGB, as `color srgb…` makes POV-Ray do.
//   {255, 128, 0, filter "0.5"} AsWritten -> (1, 0.501961, 0, 0.5, 0)
//   {204, 204, 204} Linear -> (0.603827…, 0.603827…, 0.603827…, 0, 0)
// Fails with ChannelOutOfRange or AmountNotANumber ("abc", "-0.1", "1.5").
Rgbft ColourNumbers(const MapColour& colour, Light light);

// The other way: the entry colour whose numbers in `light` come nearest to
// `numbers`, for an entry added where the map already shows a colour. Each
// channel is the nearest of 0..255 to the number as written (sRGB-encoded
// first in Linear light); filter and transmit are rounded to kAmountDecimals
// decimals and on when that is above 0, their texts as FormatGeneral writes
// them. Numbers outside 0..1 are taken at the nearer end.
//   (0.5, 0, 0.5, 0, 0) AsWritten -> {128, 0, 128}
//   (0.5, 0, 0.5, 0, 0) Linear    -> {188, 0, 188}
//   (1, 0, 0, 0.25, 0)  AsWritten -> {255, 0, 0, filter "0.25"}
//   (0, 0, 0, 0, 1/3)   AsWritten -> {0, 0, 0, transmit "0.333333"}
//   (0, 0, 0, 1e-9, 0)  AsWritten -> {0, 0, 0}: the filter rounds to 0
inline constexpr int kAmountDecimals = 6;
MapColour EntryColour(const Rgbft& numbers, Light light);

// The entries in the order written: POV-Ray 3.7 keeps that order and never
// sorts them, so neither does the map.
class ColourMap {
public:
    // Fails with ColourMapError for too few or too many entries or a bad entry.
    explicit ColourMap(std::vector<MapEntry> entries);

    const std::vector<MapEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

    // Inserts before `index` (size() appends). TooManyEntries at kMaxEntries.
    void Add(std::size_t index, const MapEntry& entry);
    // TooFewEntries at kMinEntries.
    void Remove(std::size_t index);
    // Gives the entry at `index` a new value; it keeps its place in the order,
    // so moving it past a neighbour makes the map render out of order, as
    // POV-Ray would render the map written that way.
    void Move(std::size_t index, double value);
    void Recolour(std::size_t index, const MapColour& colour);
    // std::out_of_range for an index beyond the entries.

    // Move as a marker dragged along the strip does it: the entry takes the
    // value and passes the neighbours it crosses, so that the map keeps its
    // order and the colour goes where the marker goes. It passes each entry
    // just before it whose value is above `value`, or each just after it
    // whose value is below, one after another; an entry of equal value is not
    // passed, so a marker dragged onto another makes a step with the dragged
    // entry on the side it came from. Returns the entry's new index. Fails as
    // Move does.
    //   [0 a][0.3 b][0.6 c][1 d]  Slide(1, 0.8) -> [0 a][0.6 c][0.8 b][1 d], 2
    //   [0 a][0.3 b][0.6 c][1 d]  Slide(1, 0.6) -> [0 a][0.6 b][0.6 c][1 d], 1
    //   [0 a][0.3 b][0.6 c][1 d]  Slide(2, 0)   -> [0 a][0 c][0.3 b][1 d], 1
    //   [0 a][1 b]                Slide(0, 1)   -> [1 a][1 b], 0
    std::size_t Slide(std::size_t index, double value);

    // Where an entry added at `value` goes: after the last entry, in the
    // order written, whose value is at most `value`; first when there is
    // none. In a map in order that keeps it in order.
    //   [0 a][0.5 b][1 c]  0.7 -> 2, 0.5 -> 2, 0 -> 1
    //   [0.2 a][1 b]       0.1 -> 0
    std::size_t PlaceFor(double value) const;

    // The colour at x of `gradient x` (x in 0..1; the pattern repeats, so
    // POV-Ray shows the value 0 at x = 1) in the given light, as POV-Ray 3.7
    // picks it, all five components blended alike:
    //  1. x at or above the last entry's value: the last entry's colour;
    //  2. else x at or below the first entry's value: the first entry's colour;
    //  3. else the first entry after the first, in the order written, whose
    //     value is at least x, blended linearly with the entry just before it.
    // So at two entries of the same value (a step) the earlier side takes the
    // value itself, except at the last entry's value, which is the last's; a
    // middle entry of a run of equal values never shows; an entry out of
    // order shows only where the scan reaches it.
    //   [0 red][1 blue]                 0.25 -> (0.75, 0, 0.25)
    //   [0.3 red][0.7 blue]             0.1 -> red, 0.9 -> blue
    //   [0 red][0.5 red][0.5 blue][1 blue]  0.5 -> red, 0.5000001 -> blue
    //   [0 red][0.5 red][0.5 green][0.5 blue][1 blue]  0.5 -> red, 0.6 -> blue
    //   [0 red][0.5 green][0.5 blue]    0.5 -> blue (the last's value)
    //   [0.5 red][0.5 green][1 blue]    0.5 -> red (the first's value)
    //   [0.5 red][0.2 green][0.3 blue]  0.25 -> red, 0.3 -> blue: green never shows
    //   [0 red][0.8 green][0.4 blue][1 white]  0.6 -> (0.25, 0.75, 0), 0.9 -> (5/6, 5/6, 1)
    // In Linear light the entries are decoded first (ColourNumbers), so the
    // blend is in linear light: [0 srgb red][1 srgb blue] 0.5 -> (0.5, 0, 0.5).
    Rgbft At(double x, Light light) const;

private:
    void Check(const MapEntry& entry) const;
    std::vector<MapEntry> entries_;
    // ColourNumbers of each entry, AsWritten and Linear, kept beside it so
    // that a strip of many columns reads no text.
    std::vector<Rgbft> written_, linear_;
};

}  // namespace logic
