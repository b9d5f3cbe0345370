// Each number conversion and the expression, and ExpressionText for a typical input:
// three six-decimal fractions, filter and transmit on (target: <= 1 us median).
#include "logic/Conversions.h"
#include "logic/Expression.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_ParseInteger(benchmark::State& state)
{
    const std::string text = "200";
    for (auto _ : state)
        benchmark::DoNotOptimize(logic::ParseInteger(text));
}
BENCHMARK(BM_ParseInteger);

void BM_FormatInteger(benchmark::State& state)
{
    std::int32_t v = 200;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(logic::FormatInteger(v));
    }
}
BENCHMARK(BM_FormatInteger);

void BM_FormatFraction(benchmark::State& state)
{
    int v = 128;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(logic::FormatFraction(v));
    }
}
BENCHMARK(BM_FormatFraction);

void BM_ParseDecimal(benchmark::State& state, const char* input)
{
    const std::string text = input;
    for (auto _ : state)
        benchmark::DoNotOptimize(logic::ParseDecimal(text));
}
BENCHMARK_CAPTURE(BM_ParseDecimal, six_decimals, "0.501961");
BENCHMARK_CAPTURE(BM_ParseDecimal, strtold_path, "1e400");

void BM_FractionToChannel(benchmark::State& state)
{
    long double x = 0.501961L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(logic::FractionToChannel(x));
    }
}
BENCHMARK(BM_FractionToChannel);

void BM_FormatGeneral(benchmark::State& state, long double value)
{
    long double x = value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(logic::FormatGeneral(x));
    }
}
BENCHMARK_CAPTURE(BM_FormatGeneral, six_decimals, 0.501961L);
BENCHMARK_CAPTURE(BM_FormatGeneral, to_chars_path, 1e-20L);
BENCHMARK_CAPTURE(BM_FormatGeneral, exact_tie, 123456789012344.5L);

void BM_SwatchColour(benchmark::State& state)
{
    int r = 200, g = 128, b = 7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(logic::SwatchColour(r, g, b));
    }
}
BENCHMARK(BM_SwatchColour);

void BM_ChannelsFromColour(benchmark::State& state)
{
    std::uint32_t k = 0x0780C8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k);
        benchmark::DoNotOptimize(logic::ChannelsFromColour(k));
    }
}
BENCHMARK(BM_ChannelsFromColour);

void BM_ExpressionText(benchmark::State& state)
{
    logic::ExpressionInputs inputs;
    inputs.filter = true;
    inputs.transmit = true;
    inputs.red = "0.784314";
    inputs.green = "0.501961";
    inputs.blue = "0.003922";
    inputs.filterText = "0.5";
    inputs.transmitText = "0.25";
    for (auto _ : state)
        benchmark::DoNotOptimize(logic::ExpressionText(inputs));
}
BENCHMARK(BM_ExpressionText);

}  // namespace

BENCHMARK_MAIN();
