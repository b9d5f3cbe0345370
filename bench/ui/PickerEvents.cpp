// The picker's halves of the per-event figures: the window as the program
// shows it, driven through the same events as the floors.

#include "Events.h"
#include "toolkit/Application.h"
#include "toolkit/Edit.h"
#include "toolkit/PaintBox.h"
#include "toolkit/ScrollBar.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QTest>

namespace {

// The window set up as the program sets it up, with its swatch's paints counted.
class Picker {
public:
    Picker()
    {
        static const bool installed = [] {
            QApplication::setApplicationDisplayName(QStringLiteral("むにゃこカラーピッカー"));
            tk::InstallFonts();
            tk::InstallToolkit(*static_cast<QApplication*>(QCoreApplication::instance()));
            return true;
        }();
        (void)installed;
        Form1 = &form;
        QObject::connect(form.PaintBox1, &tk::PaintBox::paint, &form, [this] { ++paints; });
    }
    ~Picker() { Form1 = nullptr; }
    Picker(const Picker&) = delete;
    Picker& operator=(const Picker&) = delete;

    TForm1 form;
    long paints = 0;
};

void SliderStep(benchmark::State& state)
{
    Picker picker;
    TForm1& form = picker.form;
    if (!bench::ShowActive(form)) return state.SkipWithError("the window was not activated");
    form.ScrollBar1->setPosition(0);
    long paints = picker.paints;
    bench::TimeEvents(
        state, [](long) {},
        [&](long i) {
            form.ScrollBar1->triggerAction(i % 2 == 0 ? QAbstractSlider::SliderSingleStepAdd
                                                      : QAbstractSlider::SliderSingleStepSub);
        },
        [&](long i) -> const char* {
            if (form.Edit2->text() != QString::number(i % 2 == 0 ? 1 : 0)) return "the field did not follow";
            if (picker.paints == paints) return "the swatch was not repainted";
            paints = picker.paints;
            return nullptr;
        });
}

void TypedDigit(benchmark::State& state)
{
    Picker picker;
    TForm1& form = picker.form;
    if (!bench::ShowActive(form)) return state.SkipWithError("the window was not activated");
    form.Edit2->setFocus();
    bench::TimeEvents(
        state, [&](long) { form.Edit2->selectAll(); },
        [&](long i) { QTest::keyClick(form.Edit2, i % 2 == 0 ? '1' : '2'); },
        [&](long i) -> const char* {
            return form.ScrollBar1->position() == (i % 2 == 0 ? 1 : 2) ? nullptr : "the slider did not follow";
        });
}

void FractionExit(benchmark::State& state)
{
    Picker picker;
    TForm1& form = picker.form;
    if (!bench::ShowActive(form)) return state.SkipWithError("the window was not activated");
    int before = 0;
    bench::TimeEvents(
        state,
        [&](long i) {
            form.Edit5->setFocus();
            form.Edit5->selectAll();
            QTest::keyClicks(form.Edit5, i % 2 == 0 ? QStringLiteral("0.5") : QStringLiteral("0.25"));
            before = form.ScrollBar1->position();
        },
        [&](long) { form.Edit2->setFocus(); },
        [&](long) -> const char* {
            return form.ScrollBar1->position() != before ? nullptr : "the channel did not change";
        });
}

}  // namespace

void bench::RegisterPickerBenchmarks()
{
    for (const auto& [name, function] : {std::pair{"slider_step/picker", &SliderStep},
                                         std::pair{"typed_digit/picker", &TypedDigit},
                                         std::pair{"fraction_exit/picker", &FractionExit}})
        benchmark::RegisterBenchmark(name, function)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
