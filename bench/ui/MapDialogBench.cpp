// The colour-map dialog's first opening (target: under 100 ms median,
// Release, offscreen), from its menu entry chosen until the dialog is shown
// and painted, each time in a fresh window, since only the first opening
// makes it; beside its floor, a plain QDialog with the same stock controls
// and a strip that paints a picture made before. Registered as
// map_dialog_open/picker and map_dialog_open/floor, so scripts/bench gives
// their ratio.
#include "Events.h"
#include "Picture.h"

#include "ui/ColourMapDialog.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStripWidth = 512;
constexpr int kStripHeight = 24;

// Runs the event loop until the window is exposed, then once more for the
// paint it posted.
void Shown(QWidget* window)
{
    while (window->windowHandle() == nullptr || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void MapDialogOpenPicker(benchmark::State& state)
{
    bench::InstallPickerToolkit();
    for (auto _ : state) {
        ui::TForm1 form;
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return state.SkipWithError("the window was not exposed");
        QAction* entry = nullptr;
        for (QAction* action : form.findChildren<QAction*>()) {
            if (action->text() == QStringLiteral("カラーマップを編集(&M)"))
                entry = action;
        }
        if (entry == nullptr)
            return state.SkipWithError("no menu entry opens the dialog");
        QElapsedTimer timer;
        timer.start();
        entry->trigger();
        auto* dialog = form.findChild<ui::ColourMapDialog*>();
        if (dialog == nullptr)
            return state.SkipWithError("no dialog opened");
        Shown(dialog);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}

void MapDialogOpenFloor(benchmark::State& state)
{
    bench::InstallPickerToolkit();
    for (auto _ : state) {
        QWidget window;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return state.SkipWithError("the window was not exposed");
        QElapsedTimer timer;
        timer.start();
        auto* dialog = new QDialog(&window);
        auto* strip = new bench::Picture(kStripWidth, kStripHeight);
        strip->setFixedSize(kStripWidth, kStripHeight);
        strip->image.fill(Qt::gray);
        auto* markers = new QWidget;
        markers->setFixedSize(kStripWidth + 10, 14);
        auto* layout = new QVBoxLayout(dialog);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(new QLabel(QStringLiteral("項目(&I):")));
        layout->addWidget(strip);
        layout->addWidget(markers);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("値(&V):")));
        row->addWidget(new QLineEdit(QStringLiteral("0")));
        row->addWidget(new QRadioButton(QStringLiteral("書いたまま(&W)")));
        row->addWidget(new QRadioButton(QStringLiteral("リニア (assumed_gamma 1)(&L)")));
        layout->addLayout(row);
        auto* buttons = new QHBoxLayout;
        for (const char* caption : {"追加(&A)", "削除(&D)", "コピー(&C)"})
            buttons->addWidget(new QPushButton(QString::fromUtf8(caption)));
        layout->addLayout(buttons);
        layout->addWidget(new QLabel);
        dialog->show();
        Shown(dialog);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}

}  // namespace

// Both halves install the picker's toolkit: registered after the per-event
// floors, which must run without it.
void bench::RegisterMapDialogBenchmarks()
{
    benchmark::RegisterBenchmark("map_dialog_open/floor", MapDialogOpenFloor)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("map_dialog_open/picker", MapDialogOpenPicker)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
