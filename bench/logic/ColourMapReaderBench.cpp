// The colour-map reader on the longest map: kMaxEntries entries as the
// dialog copies them, every colour with filter and transmit (the most text
// an entry has). Registered as map_read/picker beside map_read/floor, which
// only cuts the same text into tokens, the least any reader of it does, so
// that scripts/bench sets them side by side.
#include "logic/ColourMap.h"
#include "logic/ColourMapReader.h"
#include "logic/ColourMapText.h"
#include "logic/Conversions.h"
#include "logic/PovTokens.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string LongestMap()
{
    std::vector<logic::MapEntry> entries;
    for (std::size_t i = 0; i < logic::kMaxEntries; ++i) {
        const int channel = static_cast<int>(i);
        logic::MapColour colour {channel, 255 - channel, (channel * 7) % 256, true, true};
        colour.filterText = logic::FormatGeneral(static_cast<long double>(i % 100) / 100);
        colour.transmitText = logic::FormatGeneral(static_cast<long double>(i % 10) / 10);
        entries.push_back({static_cast<double>(i) / (logic::kMaxEntries - 1), colour});
    }
    return logic::ColourMapText(logic::ColourMap(entries), logic::Light::AsWritten);
}

void MapRead(benchmark::State& state)
{
    const std::string text = LongestMap();
    if (logic::ReadColourMap(text).map.size() != logic::kMaxEntries)
        state.SkipWithError("the text is not what this measures");
    for (auto _ : state)
        benchmark::DoNotOptimize(logic::ReadColourMap(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(MapRead)->Name("map_read/picker")->Unit(benchmark::kMicrosecond);

void MapReadFloor(benchmark::State& state)
{
    const std::string text = LongestMap();
    for (auto _ : state)
        benchmark::DoNotOptimize(logic::PovText(text).size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(MapReadFloor)->Name("map_read/floor")->Unit(benchmark::kMicrosecond);

}  // namespace
