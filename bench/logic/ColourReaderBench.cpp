// The colour reader on the longest text it takes, the colour at the very end:
// scene lines without a colour before it, so every byte is looked at
// (target: <= 1 ms).
#include "logic/ColourReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string LongScene()
{
    const std::string colour = "pigment { color rgbft <0.1, 0.2, 0.3, 0.4, 0.5> }";
    const std::string line = "sphere { <1.5, -2, 3e-1>, 0.25 translate x*2 } // no colour here /* nor here */\n";
    std::string text;
    while (text.size() + line.size() + colour.size() <= logic::kMaxColourTextLength)
        text += line;
    text.append(logic::kMaxColourTextLength - colour.size() - text.size(), ' ');
    return text + colour;
}

void BM_ReadColourAtEnd(benchmark::State& state)
{
    const std::string text = LongScene();
    if (text.size() != logic::kMaxColourTextLength || logic::ReadColour(text).transmitText != "0.5")
        state.SkipWithError("the text is not what this measures");
    for (auto _ : state)
        benchmark::DoNotOptimize(logic::ReadColour(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadColourAtEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
