#pragma once
// Shared by the per-event benchmarks. Every figure is the time from handing one
// event to a shown, active window until the repaints it posted have run,
// offscreen; pairs are named NAME/floor and NAME/picker.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

class QWidget;

namespace bench {

// Shows the window and makes it the active one, so that focus moves as under
// a user; false when the platform did not activate it.
bool ShowActive(QWidget& window);

// Per iteration i: setup(i) and its repaints untimed, then event(i) and its
// repaints timed; check(i) names what the event failed to do, or is nullptr.
template <class Setup, class Event, class Check>
void TimeEvents(benchmark::State& state, Setup setup, Event event, Check check)
{
    long i = 0;
    for (auto _ : state) {
        setup(i);
        QCoreApplication::sendPostedEvents();
        const auto start = std::chrono::steady_clock::now();
        event(i);
        QCoreApplication::sendPostedEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (const char* error = check(i)) {
            state.SkipWithError(error);
            break;
        }
        ++i;
    }
}

void RegisterFloorBenchmarks();
void RegisterPickerBenchmarks();

}  // namespace bench
