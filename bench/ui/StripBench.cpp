// The colour-map strip repainted after one entry of a 256-entry map moved by
// one column (target: within 2 ms median, Release, offscreen), beside its
// floor: a plain widget of the same size repainting a picture made before.
// Registered as strip_move/picker and strip_move/floor, so scripts/bench
// gives their ratio; statically, so they run before the picker's window
// installs its toolkit.
#include "Picture.h"

#include "logic/ColourMap.h"
#include "toolkit/ColourMapStrip.h"

#include <QTest>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A strip as wide as a dialog shows it.
constexpr int kWidth = 512;
constexpr int kHeight = 3 * tk::kCheckerSquare;
constexpr std::size_t kMoved = logic::kMaxEntries / 2;

// The most entries, every other one filtering or transmitting, so that each
// column is composited over both checker greys in full.
logic::ColourMap LongestMap()
{
    std::vector<logic::MapEntry> entries;
    for (std::size_t i = 0; i < logic::kMaxEntries; ++i) {
        const int c = static_cast<int>(i);
        logic::MapColour colour {c, 255 - c, (c * 7) % 256, i % 2 == 1, i % 3 == 1, "0.25", "0.5"};
        entries.push_back({static_cast<double>(i) / (logic::kMaxEntries - 1), colour});
    }
    return logic::ColourMap(entries);
}

bool Exposed(QWidget& widget)
{
    widget.resize(kWidth, kHeight);
    widget.show();
    return QTest::qWaitForWindowExposed(&widget);
}

void StripMovePicker(benchmark::State& state)
{
    logic::ColourMap map = LongestMap();
    tk::ColourMapStrip strip(map);
    strip.setLight(logic::Light::Linear);
    if (!Exposed(strip))
        return state.SkipWithError("the strip was not exposed");
    const double home = map.entries()[kMoved].value;
    long i = 0;
    for (auto _ : state) {
        // One column right, then back.
        map.Move(kMoved, i++ % 2 == 0 ? home + 1.0 / kWidth : home);
        strip.setMap(map);
        strip.repaint();
    }
}
BENCHMARK(StripMovePicker)->Name("strip_move/picker")->Unit(benchmark::kMicrosecond);

void StripMoveFloor(benchmark::State& state)
{
    bench::Picture floor(kWidth, kHeight);
    floor.setAttribute(Qt::WA_OpaquePaintEvent);
    floor.image.fill(Qt::gray);
    if (!Exposed(floor))
        return state.SkipWithError("the floor was not exposed");
    for (auto _ : state)
        floor.repaint();
}
BENCHMARK(StripMoveFloor)->Name("strip_move/floor")->Unit(benchmark::kMicrosecond);

}  // namespace
