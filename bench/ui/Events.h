#pragma once
// The per-event benchmarks, written once and run on two windows: the picker's
// and a plain-Qt floor doing the same visible work. Each figure is the time
// from handing one event to the shown, active window until the repaints it
// posted have run, offscreen; they are registered as NAME/HALF.

#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

#include <memory>

namespace bench {

// The red row and the swatch of the window under test.
struct Row {
    QScrollBar* slider = nullptr;
    QLineEdit* integer = nullptr;
    QLineEdit* fraction = nullptr;
    long swatchPaints = 0;  // the window counts its swatch's paint events here
};

// Builds the window, its red channel at 0, and points `row` into it.
using MakeWindow = std::unique_ptr<QWidget> (*)(Row& row);

// Registers slider_step/HALF, typed_digit/HALF and fraction_exit/HALF.
void RegisterEvents(const char* half, MakeWindow make);

void RegisterFloorBenchmarks();
void RegisterPickerBenchmarks();
// The program's fonts, style and event rules, once; application-wide, so
// everything that runs after it runs with them.
void InstallPickerToolkit();
// map_dialog_open/picker and map_dialog_open/floor (MapDialogBench.cpp).
void RegisterMapDialogBenchmarks();

}  // namespace bench
