#include "Events.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using bench::MakeWindow;
using bench::Row;

// Shows the window and makes it the active one, so that focus moves as under
// a user; false when the platform did not activate it.
bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    return QApplication::activeWindow() == &window;
}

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

// Steps the slider right, then left, from 0.
void SliderStep(benchmark::State& state, MakeWindow make)
{
    Row row;
    const auto window = make(row);
    if (!ShowActive(*window))
        return state.SkipWithError("the window was not activated");
    long paints = row.swatchPaints;
    TimeEvents(
        state, [](long) {},
        [&](long i) {
            row.slider->triggerAction(i % 2 == 0 ? QAbstractSlider::SliderSingleStepAdd
                                                 : QAbstractSlider::SliderSingleStepSub);
        },
        [&](long i) -> const char* {
            if (row.integer->text() != QString::number(i % 2 == 0 ? 1 : 0))
                return "the field did not follow";
            if (row.swatchPaints == paints)
                return "the swatch was not repainted";
            paints = row.swatchPaints;
            return nullptr;
        });
}

// Types 1, then 2, over the integer field's whole text.
void TypedDigit(benchmark::State& state, MakeWindow make)
{
    Row row;
    const auto window = make(row);
    if (!ShowActive(*window))
        return state.SkipWithError("the window was not activated");
    row.integer->setFocus();
    TimeEvents(
        state, [&](long) { row.integer->selectAll(); },
        [&](long i) { QTest::keyClick(row.integer, i % 2 == 0 ? '1' : '2'); },
        [&](long i) -> const char* {
            return row.slider->value() == (i % 2 == 0 ? 1 : 2) ? nullptr : "the slider did not follow";
        });
}

// Types 0.5, then 0.25, into the fraction field, then times the focus moving
// on to the integer field.
void FractionExit(benchmark::State& state, MakeWindow make)
{
    Row row;
    const auto window = make(row);
    if (!ShowActive(*window))
        return state.SkipWithError("the window was not activated");
    TimeEvents(
        state,
        [&](long i) {
            row.fraction->setFocus();
            row.fraction->selectAll();
            QTest::keyClicks(row.fraction, i % 2 == 0 ? QStringLiteral("0.5") : QStringLiteral("0.25"));
        },
        [&](long) { row.integer->setFocus(); },
        [&](long i) -> const char* {
            return row.slider->value() == (i % 2 == 0 ? 128 : 64) ? nullptr : "the channel did not change";
        });
}

}  // namespace

void bench::RegisterEvents(const char* half, MakeWindow make)
{
    for (const auto& [name, function] :
         {std::pair {"slider_step/", &SliderStep}, std::pair {"typed_digit/", &TypedDigit},
          std::pair {"fraction_exit/", &FractionExit}})
        benchmark::RegisterBenchmark((std::string(name) + half).c_str(), function, make)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
}
