// bench_ui: per-event costs of the picker's window beside plain-Qt floors.

#include "Events.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // The figures are the program's own work, not a display server's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RegisterFloorBenchmarks();
#ifdef BENCH_UI_PICKER
    // Registered last, so run last: the toolkit it installs is application-wide.
    bench::RegisterPickerBenchmarks();
    bench::RegisterMapDialogBenchmarks();
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
