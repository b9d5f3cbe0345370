// The colour map: the contracts' examples of ColourMap.h, Compositing.h and
// ColourMapText.h, the editing limits, and a copied map read back entry by
// entry to the same entries.
#include "logic/ColourMap.h"
#include "logic/ColourMapReader.h"
#include "logic/ColourMapText.h"
#include "logic/ColourReader.h"
#include "logic/Compositing.h"
#include "logic/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace logic;

namespace {

// Tables of rows check the colour map against expected numbers, texts and errors. A map is built
// from a vector of entries, changed through its editing methods, and then judged by what At blends
// at a position, so the numbers it keeps beside its entries are tested together with them. Other
// cases take single steps on the way from an entry's colour to a stored byte, and EntryColour for
// the way back. The last cases write maps as text and read them again. The cases share constants
// and helpers but no map, so they do not depend on their order.
constexpr double kTolerance = 1e-12;

// The toggles are off and their texts are "0", which is also what EntryColour is expected to leave
// for amounts that round to nothing.
MapColour Opaque(int red, int green, int blue) { return {red, green, blue, false, false, "0", "0"}; }
// The amount is passed as text because a MapColour holds it that way. A row can therefore pass
// something that is no number, such as "abc", and expect the refusal.
MapColour Filtered(int red, int green, int blue, const std::string& filter)
{
    return {red, green, blue, true, false, filter, "0"};
}
MapColour Transmitting(int red, int green, int blue, const std::string& transmit)
{
    return {red, green, blue, false, true, "0", transmit};
}

// The four colours use the channels 0 and 255, which become 0 and 1 in either light. Blends of
// them can be worked out by hand: a quarter of the way from red to blue is {0.75, 0, 0.25}.
const MapColour kRed = Opaque(255, 0, 0);
const MapColour kGreen = Opaque(0, 255, 0);
const MapColour kBlue = Opaque(0, 0, 255);
const MapColour kWhite = Opaque(255, 255, 255);

// The tolerance is tight enough to tell the six-decimal 0.501961 from 128 / 255, which differ by
// about 2e-7, and wide enough for the rounding of a blend. The checks are EXPECTs, so one call can
// report several wrong components.
void ExpectNear(const Rgbft& actual, const Rgbft& expected)
{
    EXPECT_NEAR(actual.red, expected.red, kTolerance);
    EXPECT_NEAR(actual.green, expected.green, kTolerance);
    EXPECT_NEAR(actual.blue, expected.blue, kTolerance);
    EXPECT_NEAR(actual.filter, expected.filter, kTolerance);
    EXPECT_NEAR(actual.transmit, expected.transmit, kTolerance);
}

// Kind and message must both match. A call that throws nothing is reported by the line after it.
// An exception of an unrelated type is not caught here and ends the test as a failure.
template <class F> void ExpectMapError(F&& f, ColourMapError::Kind kind, const std::string& message)
{
    try {
        f();
        ADD_FAILURE() << "no ColourMapError; expected: " << message;
    } catch (const ColourMapError& e) {
        EXPECT_EQ(e.kind(), kind);
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// Spreads the values from 0 to 1 with both ends included, hence the divisor count - 1: three
// entries lie at 0, 0.5 and 1. A count of 1 divides 0 by 0, so its single entry has a NaN value.
std::vector<MapEntry> Evenly(std::size_t count)
{
    std::vector<MapEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // The remainder keeps the channels within 0 to 255 when 257 entries are asked for: entry
        // 256 is black again. The number of entries is then the one fault of that map.
        const int grey = static_cast<int>(i % 256);
        entries.push_back({static_cast<double>(i) / static_cast<double>(count - 1), Opaque(grey, grey, grey)});
    }
    return entries;
}

// At is asked for x in the given light, and colour is the blend it should give.
struct BlendRow {
    const char* label;
    std::vector<MapEntry> entries;
    double x;
    Light light;
    Rgbft colour;
};

// The rows fix the order in which At decides. The last entry comes first: with the values 0.5,
// 0.2, 0.3 and x = 0.3 the last colour is taken, though x is also below the first value. Next, the
// first entry takes an x at or below it. Otherwise the entries are walked from the start to the
// first value that is at least x, and the blend is with the entry just before that one, whatever
// its value.
TEST(ColourMap, PicksAndBlendsAsPovRayDoes)
{
    // For the row reached from above, x = 0.9 passes 0.8 and 0.4 and stops at 1. The blend runs
    // from blue at 0.4 to white at 1, so white's share is (0.9 - 0.4) / (1 - 0.4) = 5/6.
    const double fiveSixths = 5.0 / 6.0;
    // clang-format off
    const std::vector<BlendRow> rows = {
        // label | entries | x | light | colour (r, g, b, f, t)
        {"between two", {{0, kRed}, {1, kBlue}}, 0.25, Light::AsWritten, {0.75, 0, 0.25, 0, 0}},
        {"below the first", {{0.3, kRed}, {0.7, kBlue}}, 0.1, Light::AsWritten, {1, 0, 0, 0, 0}},
        {"above the last", {{0.3, kRed}, {0.7, kBlue}}, 0.9, Light::AsWritten, {0, 0, 1, 0, 0}},
        {"at the first", {{0.3, kRed}, {0.7, kBlue}}, 0.3, Light::AsWritten, {1, 0, 0, 0, 0}},
        {"step: the earlier side takes the value", {{0, kRed}, {0.5, kRed}, {0.5, kBlue}, {1, kBlue}}, 0.5,
         Light::AsWritten, {1, 0, 0, 0, 0}},
        {"step: just above", {{0, kRed}, {0.5, kRed}, {0.5, kBlue}, {1, kBlue}}, 0.5000001, Light::AsWritten,
         {0, 0, 1, 0, 0}},
        {"run of three: at the value", {{0.5, kRed}, {0.5, kGreen}, {0.5, kBlue}}, 0.5, Light::AsWritten,
         {0, 0, 1, 0, 0}},
        {"step at the last entry: the last takes the value", {{0, kRed}, {0.5, kGreen}, {0.5, kBlue}}, 0.5,
         Light::AsWritten, {0, 0, 1, 0, 0}},
        {"step at the first entry: the first takes the value", {{0.5, kRed}, {0.5, kGreen}, {1, kBlue}}, 0.5,
         Light::AsWritten, {1, 0, 0, 0, 0}},
        {"run of three in the middle: at the value", {{0, kRed}, {0.5, kRed}, {0.5, kGreen}, {0.5, kBlue}, {1, kBlue}},
         0.5, Light::AsWritten, {1, 0, 0, 0, 0}},
        {"run of three in the middle: above", {{0, kRed}, {0.5, kRed}, {0.5, kGreen}, {0.5, kBlue}, {1, kBlue}}, 0.6,
         Light::AsWritten, {0, 0, 1, 0, 0}},
        {"out of order: at or below the first", {{0.5, kRed}, {0.2, kGreen}, {0.3, kBlue}}, 0.25, Light::AsWritten,
         {1, 0, 0, 0, 0}},
        {"out of order: the last before the first", {{0.5, kRed}, {0.2, kGreen}, {0.3, kBlue}}, 0.3,
         Light::AsWritten, {0, 0, 1, 0, 0}},
        {"out of order: stops at the first at least x", {{0, kRed}, {0.8, kGreen}, {0.4, kBlue}, {1, kWhite}}, 0.6,
         Light::AsWritten, {0.25, 0.75, 0, 0, 0}},
        {"out of order: reached from above", {{0, kRed}, {0.8, kGreen}, {0.4, kBlue}, {1, kWhite}}, 0.9,
         Light::AsWritten, {fiveSixths, fiveSixths, 1, 0, 0}},
        {"filter and transmit blend alike", {{0, Filtered(255, 0, 0, "1")}, {1, Transmitting(0, 0, 255, "0.5")}}, 0.5,
         Light::AsWritten, {0.5, 0, 0.5, 0.5, 0.25}},
        {"channels as their fraction texts read", {{0, Opaque(128, 1, 0)}, {1, Opaque(128, 1, 0)}}, 0.5,
         Light::AsWritten, {0.501961, 0.003922, 0, 0, 0}},
        {"linear light: decoded, then blended", {{0, kRed}, {1, kBlue}}, 0.5, Light::Linear, {0.5, 0, 0.5, 0, 0}},
        {"linear light: a grey decoded", {{0, Opaque(204, 204, 204)}, {1, kWhite}}, 0, Light::Linear,
         {SrgbDecode(0.8), SrgbDecode(0.8), SrgbDecode(0.8), 0, 0}},
        {"linear light: filter as written", {{0, Filtered(128, 0, 0, "0.5")}, {1, Filtered(128, 0, 0, "0.5")}}, 0.5,
         Light::Linear, {SrgbDecode(0.501961), 0, 0, 0.5, 0}},
    };
    // clang-format on
    for (const BlendRow& row : rows) {
        SCOPED_TRACE(row.label);
        // Linear light is decoded before it is blended: halfway from red to blue gives 0.5 and
        // 0.5, where decoding a finished blend would give about 0.214. Filter and transmit are
        // amounts and are blended as written.
        ExpectNear(ColourMap(row.entries).At(row.x, row.light), row.colour);
    }
}

struct CompositeRow {
    const char* label;
    Rgbft colour;
    Rgb background;
    Rgb pixel;
};

// Per channel the pixel is colour * (1 - f - t) + background * (f * colour + t). In the row with
// filter 0.25 and transmit 0.5, red is 0.5 * 0.25 + 0.6 * (0.25 * 0.5 + 0.5) = 0.125 + 0.375 =
// 0.5.
TEST(Composite, MixesFilterAndTransmitAsPovRayDoes)
{
    // clang-format off
    const std::vector<CompositeRow> rows = {
        // label | colour (r, g, b, f, t) | background | pixel
        {"opaque", {0.2, 0.4, 0.6, 0, 0}, {0.8, 0.8, 0.8}, {0.2, 0.4, 0.6}},
        {"filter half", {1, 0, 0, 0.5, 0}, {0.8, 0.8, 0.8}, {0.9, 0, 0}},
        {"transmit half", {0, 0, 1, 0, 0.5}, {0.8, 0.8, 0.8}, {0.4, 0.4, 0.9}},
        {"filter and transmit", {0.5, 1, 0, 0.25, 0.5}, {0.6, 0.8, 1}, {0.5, 0.85, 0.5}},
        {"transmit whole", {0.3, 0.3, 0.3, 0, 1}, {0.6, 0.7, 0.8}, {0.6, 0.7, 0.8}},
        {"below the bailout: nothing behind", {1, 0, 0, 0.01, 0}, {1, 1, 1}, {0.99, 0, 0}},
        {"just above the bailout", {1, 0, 0, 0.0135, 0}, {1, 1, 1}, {1, 0, 0}},
        {"black filter hides the background", {0, 0, 0, 1, 0}, {1, 1, 1}, {0, 0, 0}},
    };
    // clang-format on
    for (const CompositeRow& row : rows) {
        SCOPED_TRACE(row.label);
        // With a filter of 0.01 the background's share is dropped while the colour still gives up
        // its own, so red over white is 0.99. With 0.0135 the share counts, and 0.9865 + 0.0135 =
        // 1.
        const Rgb pixel = Composite(row.colour, row.background);
        EXPECT_NEAR(pixel.red, row.pixel.red, kTolerance);
        EXPECT_NEAR(pixel.green, row.pixel.green, kTolerance);
        EXPECT_NEAR(pixel.blue, row.pixel.blue, kTolerance);
    }
}

// Values are clipped to 0 to 1, encoded if the light is linear, and scaled by 255. 0.5 as written
// is 127.5 and rounds up to 128; in linear light it encodes to about 0.7354 and gives 188. Near
// black, 0.002 is 0.51 and becomes 1, while 0.0019 is 0.4845 and becomes 0.
TEST(StoredByte, ClipsEncodesAndRoundsHalfUp)
{
    struct Row {
        double value;
        Light light;
        int byte;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // value | light | byte
        {0.5, Light::AsWritten, 128},
        {0.5, Light::Linear, 188},
        {SrgbDecode(0.8), Light::Linear, 204},
        {SrgbDecode(0.6), Light::Linear, 153},
        {-1, Light::AsWritten, 0},
        {2, Light::Linear, 255},
        {0.002, Light::AsWritten, 1},
        {0.0019, Light::AsWritten, 0},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.value) + (row.light == Light::Linear ? " linear" : " as written"));
        EXPECT_EQ(StoredByte(row.value, row.light), row.byte);
    }
}

TEST(Srgb, CurveEndsExamplesAndInverse)
{
    EXPECT_EQ(SrgbDecode(0), 0);
    EXPECT_NEAR(SrgbDecode(1), 1, kTolerance);
    EXPECT_NEAR(SrgbEncode(1), 1, kTolerance);
    EXPECT_NEAR(SrgbDecode(0.8), 0.603827, 1e-6);
    // 0.04 lies just under the sRGB threshold of 0.04045, so it is divided by 12.92. The 0.8
    // before it takes the power curve.
    EXPECT_NEAR(SrgbDecode(0.04), 0.04 / 12.92, kTolerance);
    // Bytes 0 to 10 lie on the straight part of the curve and 11 to 255 on the power part (10 /
    // 255 is about 0.0392, 11 / 255 about 0.0431), so the loop tests the inverse on both sides of
    // the join.
    for (int byte = 0; byte <= 255; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_NEAR(SrgbEncode(SrgbDecode(byte / 255.0)), byte / 255.0, 1e-12);
    }
}

TEST(ColourNumbers, AsPovRayReadsTheWrittenColour)
{
    ExpectNear(ColourNumbers(Filtered(255, 128, 0, "0.5"), Light::AsWritten), {1, 0.501961, 0, 0.5, 0});
    // 204 / 255 is exactly 0.8, so the six-decimal text loses nothing and the expected value can
    // be decoded from 0.8.
    ExpectNear(ColourNumbers(Opaque(204, 204, 204), Light::Linear),
               {SrgbDecode(0.8), SrgbDecode(0.8), SrgbDecode(0.8), 0, 0});
    // The texts of toggles that are off are kept, never read.
    MapColour off = Opaque(0, 0, 0);
    off.filterText = "abc";
    off.transmitText = "";
    // Both amounts are 0. With the filter toggle on, the same "abc" is refused, as a row of the
    // next test shows.
    ExpectNear(ColourNumbers(off, Light::AsWritten), {0, 0, 0, 0, 0});
}

TEST(ColourNumbers, RefusesWhatTheStripCannotShow)
{
    struct Row {
        const char* label;
        MapColour colour;
        ColourMapError::Kind kind;
        std::string message;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // label | colour | kind | message
        {"channel above", Opaque(256, 0, 0), ColourMapError::Kind::ChannelOutOfRange, "'256' は 0 から 255 の範囲にありません"},
        {"channel below", Opaque(0, 0, -1), ColourMapError::Kind::ChannelOutOfRange, "'-1' は 0 から 255 の範囲にありません"},
        {"filter no number", Filtered(0, 0, 0, "abc"), ColourMapError::Kind::AmountNotANumber, "'abc' は 0 から 1 の数ではありません"},
        {"filter negative", Filtered(0, 0, 0, "-0.1"), ColourMapError::Kind::AmountNotANumber, "'-0.1' は 0 から 1 の数ではありません"},
        {"transmit above one", Transmitting(0, 0, 0, "1.5"), ColourMapError::Kind::AmountNotANumber, "'1.5' は 0 から 1 の数ではありません"},
        {"transmit empty", Transmitting(0, 0, 0, ""), ColourMapError::Kind::AmountNotANumber, "'' は 0 から 1 の数ではありません"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ExpectMapError([&] { (void)ColourNumbers(row.colour, Light::AsWritten); }, row.kind, row.message);
        // A map reads its colours when it is built, not when a blend is first asked for. The
        // count, both values and the second colour are valid, so the row's colour is what gets
        // refused.
        ExpectMapError([&] { (void)ColourMap({{0, row.colour}, {1, kRed}}); }, row.kind, row.message);
    }
}

TEST(ColourMap, HoldsTwoTo256Entries)
{
    const std::string tooFew = "カラーマップには 2 個以上の項目が必要です";
    const std::string tooMany = "カラーマップの項目は 256 個までです";
    // Evenly(1) also carries a NaN value, so this holds only if the number of entries is judged
    // before their values.
    ExpectMapError([] { (void)ColourMap(Evenly(1)); }, ColourMapError::Kind::TooFewEntries, tooFew);
    ExpectMapError([] { (void)ColourMap(Evenly(kMaxEntries + 1)); }, ColourMapError::Kind::TooManyEntries, tooMany);

    ColourMap full(Evenly(kMaxEntries));
    // Place and entry are valid, and the full map is the reason for the refusal. The size checked
    // next shows that nothing stayed inserted.
    ExpectMapError([&] { full.Add(0, {0.5, kRed}); }, ColourMapError::Kind::TooManyEntries, tooMany);
    EXPECT_EQ(full.size(), kMaxEntries);
    full.Remove(3);
    EXPECT_EQ(full.size(), kMaxEntries - 1);

    ColourMap smallest(Evenly(kMinEntries));
    ExpectMapError([&] { smallest.Remove(0); }, ColourMapError::Kind::TooFewEntries, tooFew);
    EXPECT_EQ(smallest.size(), kMinEntries);
    // Index 2 is past the end of a two-entry map. Remove has to report that and not too few
    // entries, so the index is judged before the size.
    EXPECT_THROW(smallest.Remove(2), std::out_of_range);
    EXPECT_THROW(smallest.Move(2, 0.5), std::out_of_range);
    EXPECT_THROW(smallest.Recolour(2, kRed), std::out_of_range);
    // In a two-entry map place 2 lies behind the last entry, and 3 would leave a gap.
    EXPECT_THROW(smallest.Add(3, {0.5, kRed}), std::out_of_range);
}

// NaN has a row of its own because it compares false with both limits: a test for being below 0 or
// above 1 would let it through.
TEST(ColourMap, EntryValuesStayWithin0And1)
{
    struct Row {
        double value;
        std::string message;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // value | message
        {-0.001, "'-0.001' は 0 から 1 の範囲にありません"},
        {1.5, "'1.5' は 0 から 1 の範囲にありません"},
        {std::numeric_limits<double>::quiet_NaN(), "'NAN' は 0 から 1 の範囲にありません"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        ColourMap map(Evenly(2));
        // A copy taken before the edits. A refused Move or Add must leave the entries as they
        // were.
        const std::vector<MapEntry> before = map.entries();
        ExpectMapError([&] { map.Move(0, row.value); }, ColourMapError::Kind::ValueOutOfRange, row.message);
        ExpectMapError([&] { map.Add(1, {row.value, kRed}); }, ColourMapError::Kind::ValueOutOfRange, row.message);
        ExpectMapError(
            [&] {
                (void)ColourMap({{row.value, kRed}, {1, kBlue}});
            },
            ColourMapError::Kind::ValueOutOfRange, row.message);
        EXPECT_EQ(map.entries(), before);
    }
}

// Each edit changes what At gives, not only the entries: the kept numbers
// follow the entries they belong to.
TEST(ColourMap, EditsChangeTheColoursAtTheirPlaces)
{
    ColourMap map({{0, kRed}, {1, kBlue}});
    // Inserts in front of the entry now at index 1, so blue moves on to index 2.
    map.Add(1, {0.5, kGreen});
    ExpectNear(map.At(0.5, Light::AsWritten), {0, 1, 0, 0, 0});
    // 0.75 lies halfway between green at 0.5 and blue at 1. Decoding leaves 0 and 1 as they are,
    // so linear light gives the same halves.
    ExpectNear(map.At(0.75, Light::Linear), {0, 0.5, 0.5, 0, 0});

    map.Move(1, 0.25);
    EXPECT_EQ(map.entries()[1], (MapEntry {0.25, kGreen}));
    // Green now sits at 0.25, so 0.5 is a third of the way to blue: (0.5 - 0.25) / (1 - 0.25) =
    // 1/3.
    ExpectNear(map.At(0.5, Light::AsWritten), {0, 2.0 / 3.0, 1.0 / 3.0, 0, 0});

    map.Recolour(1, Filtered(255, 255, 255, "0.5"));
    ExpectNear(map.At(0.25, Light::AsWritten), {1, 1, 1, 0.5, 0});
    // A refused colour must change nothing, neither the entry nor its kept numbers. The At that
    // follows still finds the colour of the edit before.
    ExpectMapError([&] { map.Recolour(1, Filtered(0, 0, 0, "x")); }, ColourMapError::Kind::AmountNotANumber,
                   "'x' は 0 から 1 の数ではありません");
    ExpectNear(map.At(0.25, Light::AsWritten), {1, 1, 1, 0.5, 0});

    // The white entry at 0.25 is now the first, so an x of 0.1 lies before it and takes its colour
    // unblended, filter included.
    map.Remove(0);
    ExpectNear(map.At(0.1, Light::AsWritten), {1, 1, 1, 0.5, 0});
    ExpectNear(map.At(1, Light::AsWritten), {0, 0, 1, 0, 0});
    ExpectMapError([&] { map.Remove(1); }, ColourMapError::Kind::TooFewEntries,
                   "カラーマップには 2 個以上の項目が必要です");
}

// The values of a map's entries and which colour each holds, in order.
std::string Layout(const ColourMap& map)
{
    // The letters keep the expected layouts short. A colour outside these four shows as '?', so an
    // entry whose colour was damaged cannot match a layout.
    const std::vector<std::pair<MapColour, char>> names = {{kRed, 'a'}, {kGreen, 'b'}, {kBlue, 'c'}, {kWhite, 'd'}};
    std::string text;
    for (const MapEntry& entry : map.entries()) {
        char name = '?';
        for (const auto& [colour, letter] : names) {
            if (colour == entry.colour)
                name = letter;
        }
        text += "[" + FormatGeneral(entry.value) + " " + name + "]";
    }
    return text;
}

// An entry passes a neighbour its new value goes beyond and stops at an equal one. Green sent from
// 0.3 to 0.8 passes blue at 0.6 and ends at index 2; sent to 0.6 it stays in front of blue. Going
// down, blue sent to 0 stops behind red. Nothing is sorted: in 0.5, 0.2, 0.3 the last entry sent
// to 0.25 stays behind 0.2, although 0.5 still stands in front.
TEST(ColourMap, SlidePassesTheNeighboursItCrossesAndStopsAtEqualOnes)
{
    const std::vector<MapEntry> four = {{0, kRed}, {0.3, kGreen}, {0.6, kBlue}, {1, kWhite}};
    struct Row {
        std::vector<MapEntry> entries;
        std::size_t index;
        double value;
        std::string layout;
        std::size_t to;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // entries | index | value | layout after | new index
        {four, 1, 0.8, "[0 a][0.6 c][0.8 b][1 d]", 2},
        {four, 1, 0.6, "[0 a][0.6 b][0.6 c][1 d]", 1},
        {four, 2, 0, "[0 a][0 c][0.3 b][1 d]", 1},
        {four, 1, 0.45, "[0 a][0.45 b][0.6 c][1 d]", 1},
        {four, 0, 1, "[0.3 b][0.6 c][1 a][1 d]", 2},
        {four, 3, 0.1, "[0 a][0.1 d][0.3 b][0.6 c]", 1},
        {{{0, kRed}, {1, kGreen}}, 0, 1, "[1 a][1 b]", 0},
        // Out of order: only the neighbours it crosses are passed.
        {{{0.5, kRed}, {0.2, kGreen}, {0.3, kBlue}}, 2, 0.25, "[0.5 a][0.2 b][0.25 c]", 2},
        {{{0.5, kRed}, {0.2, kGreen}, {0.3, kBlue}}, 2, 0.1, "[0.1 c][0.5 a][0.2 b]", 0},
    };
    // clang-format on
    for (const Row& row : rows) {
        ColourMap map(row.entries);
        // Built before the slide, so a failure shows the map as it was.
        SCOPED_TRACE(Layout(map) + " entry " + std::to_string(row.index) + " to " + FormatGeneral(row.value));
        // The returned index is how a caller follows the entry it slid. The checks below look at
        // the changed map, so this call has to come first.
        EXPECT_EQ(map.Slide(row.index, row.value), row.to);
        EXPECT_EQ(Layout(map), row.layout);
        // The numbers kept beside the entries moved with them.
        EXPECT_EQ(map.At(row.value, Light::Linear), ColourMap(map.entries()).At(row.value, Light::Linear));
    }
    ColourMap map(four);
    ExpectMapError([&] { map.Slide(1, 1.5); }, ColourMapError::Kind::ValueOutOfRange,
                   "'1.5' は 0 から 1 の範囲にありません");
    // The value was refused before any entry moved.
    EXPECT_EQ(Layout(map), "[0 a][0.3 b][0.6 c][1 d]");
    EXPECT_THROW(map.Slide(4, 0.5), std::out_of_range);
}

TEST(ColourMap, PlaceForANewEntryKeepsTheOrder)
{
    const ColourMap three({{0, kRed}, {0.5, kGreen}, {1, kBlue}});
    const ColourMap inside({{0.2, kRed}, {1, kGreen}});
    const ColourMap unordered({{0.5, kRed}, {0.2, kGreen}, {0.3, kBlue}});
    struct Row {
        const ColourMap* map;
        double value;
        std::size_t place;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // map | value | place
        {&three, 0.7, 2}, {&three, 0.5, 2}, {&three, 0, 1}, {&three, 1, 3},
        {&inside, 0.1, 0}, {&inside, 0.2, 1},
        {&unordered, 0.25, 2}, {&unordered, 0.1, 0}, {&unordered, 0.6, 3},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(Layout(*row.map) + " at " + FormatGeneral(row.value));
        EXPECT_EQ(row.map->PlaceFor(row.value), row.place);
    }
}

// Channels are clipped and rounded to a byte, so -0.5 gives 0 and 1.5 gives 255. Amounts become
// texts of up to six decimals, 1/3 as "0.333333". An amount that rounds to 0 there, such as 1e-9,
// leaves its toggle off.
TEST(EntryColour, WritesTheNumbersNearest)
{
    struct Row {
        Rgbft numbers;
        Light light;
        MapColour colour;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // numbers | light | entry colour
        {{0.5, 0, 0.5, 0, 0}, Light::AsWritten, Opaque(128, 0, 128)},
        {{0.5, 0, 0.5, 0, 0}, Light::Linear, Opaque(188, 0, 188)},
        {{1, 0, 0, 0.25, 0}, Light::AsWritten, Filtered(255, 0, 0, "0.25")},
        {{0, 0, 0, 0, 1.0 / 3.0}, Light::AsWritten, Transmitting(0, 0, 0, "0.333333")},
        {{-0.5, 1.5, 1, 0, 0}, Light::AsWritten, Opaque(0, 255, 255)},
        {{0, 0, 0, 1e-9, 0.4e-6}, Light::AsWritten, Opaque(0, 0, 0)},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.numbers.red) + (row.light == Light::Linear ? " linear" : " as written"));
        EXPECT_EQ(EntryColour(row.numbers, row.light), row.colour);
    }
    // Every channel comes back from its own numbers, in either light.
    for (const Light light : {Light::AsWritten, Light::Linear}) {
        for (int c = kChannelMin; c <= kChannelMax; ++c) {
            SCOPED_TRACE(c);
            // A grey sends the same value through all three channels, so 256 steps cover each
            // channel's whole range in one light.
            const MapColour grey = Opaque(c, c, c);
            EXPECT_EQ(EntryColour(ColourNumbers(grey, light), light), grey);
        }
    }
}

struct TextRow {
    const char* label;
    std::vector<MapEntry> entries;
    Light light;
    std::string text;
};

// The light changes the keyword and not the numbers: 128 is 0.501961 after rgbf and after srgbf.
// Amounts are copied as typed, so "0.250" keeps its last zero. Entry values are written anew, 1/3
// with 15 digits and 0.00001 as 1E-5.
TEST(ColourMapText, OneEntryPerLineWrittenAsTheExpression)
{
    // Its texts differ from "0" and one is no number, so they would show if a toggle that is off
    // were written.
    MapColour offTexts = Opaque(0, 0, 255);
    offTexts.filterText = "0.9";
    offTexts.transmitText = "abc";
    // clang-format off
    const std::vector<TextRow> rows = {
        // label | entries | light | text
        {"as written",
         {{0, kRed}, {0.5, Filtered(255, 128, 0, "0.5")}, {1, kBlue}}, Light::AsWritten,
         "color_map {\n  [0 color rgb<1, 0, 0>]\n  [0.5 color rgbf<1, 0.501961, 0, 0.5>]\n  [1 color rgb<0, 0, 1>]\n}"},
        {"linear light",
         {{0, kRed}, {0.5, Filtered(255, 128, 0, "0.5")}, {1, kBlue}}, Light::Linear,
         "color_map {\n  [0 color srgb<1, 0, 0>]\n  [0.5 color srgbf<1, 0.501961, 0, 0.5>]\n  [1 color srgb<0, 0, 1>]\n}"},
        {"order kept, toggles' texts as typed",
         {{0.75, Transmitting(1, 2, 3, "0.250")}, {0.25, {0, 0, 0, true, true, ".5", "1"}}}, Light::AsWritten,
         "color_map {\n  [0.75 color rgbt<0.003922, 0.007843, 0.011765, 0.250>]\n"
         "  [0.25 color rgbft<0, 0, 0, .5, 1>]\n}"},
        {"texts of toggles that are off left out",
         {{0, offTexts}, {1, offTexts}}, Light::AsWritten,
         "color_map {\n  [0 color rgb<0, 0, 1>]\n  [1 color rgb<0, 0, 1>]\n}"},
        {"values in FormatGeneral",
         {{1.0 / 3.0, kRed}, {0.00001, kRed}}, Light::AsWritten,
         "color_map {\n  [0.333333333333333 color rgb<1, 0, 0>]\n  [1E-5 color rgb<1, 0, 0>]\n}"},
    };
    // clang-format on
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(ColourMapText(ColourMap(row.entries), row.light), row.text);
    }
}

// A copied map, read back line by line as the window reads a colour
// (MapColourOf, as TakeColour takes it), gives the same entries: what a map
// reader must do.
std::vector<MapEntry> ReadBack(const std::string& text)
{
    std::vector<MapEntry> entries;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "color_map {");
    // Stops at the closing brace or at the end of the text, so a map without its brace still ends
    // the loop.
    while (std::getline(lines, line) && line != "}") {
        // The search starts behind the two spaces and the bracket. In "  [0.5 color rgb<1, 0, 0>]"
        // it finds index 6: the value is the 3 characters from index 3, and the colour runs from
        // index 7 for 26 - 6 - 2 = 18 characters, which leaves out the last bracket.
        const std::size_t space = line.find(' ', 3);
        EXPECT_EQ(line.substr(0, 3), "  [");
        EXPECT_EQ(line.back(), ']');
        const ColourReading reading = ReadColour(line.substr(space + 1, line.size() - space - 2));
        entries.push_back({static_cast<double>(ParseDecimal(line.substr(3, space - 3))), MapColourOf(reading)});
    }
    return entries;
}

TEST(ColourMapText, ReadsBackToTheSameEntries)
{
    std::vector<MapEntry> entries;
    for (int i = 0; i < 64; ++i) {
        // A spread of channels, values, toggles and out-of-order places.
        const int a = (i * 37) % 256, b = (i * 101 + 7) % 256, c = 255 - (i * 13) % 256;
        // Both texts start as "0" and are replaced below where a toggle is on. The text of a
        // toggle that is off is not written out, so another value could not come back.
        MapColour colour = Opaque(a, b, c);
        // The remainders by 3 and by 4 give all four states of the toggles: i = 0 has neither, 1
        // the filter, 2 the transmit and 10 both.
        colour.filter = i % 3 == 1;
        colour.transmit = i % 4 == 2;
        if (colour.filter)
            colour.filterText = FormatGeneral(static_cast<long double>(i % 10) / 10);
        if (colour.transmit)
            colour.transmitText = FormatGeneral(static_cast<long double>((i * 7) % 100) / 100);
        // Values as a map read in holds them: from a text, here of k / 63.
        const long double value = ParseDecimal(FormatGeneral(static_cast<long double>((i * 29) % 64) / 63));
        // 29 is odd, so i * 29 modulo 64 meets each k from 0 to 63 once. The values are distinct,
        // include 0 and 1, and jump about: 0, 29/63, 58/63, 23/63.
        entries.push_back({static_cast<double>(value), colour});
    }
    const ColourMap map(entries);
    for (const Light light : {Light::AsWritten, Light::Linear}) {
        SCOPED_TRACE(light == Light::Linear ? "linear light" : "as written");
        // The keyword differs between the two lights, but an entry does not record the light, so
        // both texts must give the same entries.
        EXPECT_EQ(ReadBack(ColourMapText(map, light)), entries);
    }
}

}  // namespace
