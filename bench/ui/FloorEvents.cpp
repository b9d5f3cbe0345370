// The plain-Qt floor of each per-event figure: the same visible work as the
// picker's chains (slider, integer field, fraction field, swatch), wired
// directly with Qt's own signals and number texts.

#include "Events.h"

#include <QColor>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

namespace {

class Swatch : public QWidget {
public:
    using QWidget::QWidget;
    int red = 0;
    long paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), QColor(red, 0, 0));
    }
};

// The picker's red row and swatch, at the picker's geometry.
class FloorWindow : public QWidget {
public:
    FloorWindow()
    {
        setFixedSize(536, 195);
        swatch = new Swatch(this);
        swatch->setGeometry(8, 8, 105, 81);
        slider = new QScrollBar(Qt::Horizontal, this);
        slider->setGeometry(152, 16, 200, 16);
        slider->setRange(0, 255);
        integer = new QLineEdit(QStringLiteral("0"), this);
        integer->setGeometry(360, 16, 33, 20);
        fraction = new QLineEdit(QStringLiteral("0.000000"), this);
        fraction->setGeometry(416, 16, 105, 20);
        connect(slider, &QScrollBar::valueChanged, this, [this](int value) {
            integer->setText(QString::number(value));
        });
        connect(integer, &QLineEdit::textChanged, this, [this](const QString& text) {
            const int value = text.toInt();
            slider->setValue(value);
            fraction->setText(QString::number(value / 255.0, 'f', 6));
            swatch->red = value;
            swatch->update();
        });
        connect(fraction, &QLineEdit::editingFinished, this, [this] {
            integer->setText(QString::number(qRound(fraction->text().toDouble() * 255)));
        });
        integer->setFocus();
    }

    Swatch* swatch;
    QScrollBar* slider;
    QLineEdit* integer;
    QLineEdit* fraction;
};

// Steps the slider right, then left, from 0.
void SliderStep(benchmark::State& state)
{
    FloorWindow window;
    if (!bench::ShowActive(window)) return state.SkipWithError("the window was not activated");
    long paints = window.swatch->paints;
    bench::TimeEvents(
        state, [](long) {},
        [&](long i) {
            window.slider->triggerAction(i % 2 == 0 ? QAbstractSlider::SliderSingleStepAdd
                                                    : QAbstractSlider::SliderSingleStepSub);
        },
        [&](long i) -> const char* {
            if (window.integer->text() != QString::number(i % 2 == 0 ? 1 : 0)) return "the field did not follow";
            if (window.swatch->paints == paints) return "the swatch was not repainted";
            paints = window.swatch->paints;
            return nullptr;
        });
}

// Types 1, then 2, over the integer field's whole text.
void TypedDigit(benchmark::State& state)
{
    FloorWindow window;
    if (!bench::ShowActive(window)) return state.SkipWithError("the window was not activated");
    bench::TimeEvents(
        state, [&](long) { window.integer->selectAll(); },
        [&](long i) { QTest::keyClick(window.integer, i % 2 == 0 ? '1' : '2'); },
        [&](long i) -> const char* {
            return window.slider->value() == (i % 2 == 0 ? 1 : 2) ? nullptr : "the slider did not follow";
        });
}

// Leaves the fraction field holding 0.5, then 0.25, typed, for the integer field.
void FractionExit(benchmark::State& state)
{
    FloorWindow window;
    if (!bench::ShowActive(window)) return state.SkipWithError("the window was not activated");
    bench::TimeEvents(
        state,
        [&](long i) {
            window.fraction->setFocus();
            window.fraction->selectAll();
            QTest::keyClicks(window.fraction, i % 2 == 0 ? QStringLiteral("0.5") : QStringLiteral("0.25"));
        },
        [&](long) { window.integer->setFocus(); },
        [&](long i) -> const char* {
            return window.slider->value() == (i % 2 == 0 ? 128 : 64) ? nullptr : "the channel did not change";
        });
}

}  // namespace

void bench::RegisterFloorBenchmarks()
{
    for (const auto& [name, function] : {std::pair{"slider_step/floor", &SliderStep},
                                         std::pair{"typed_digit/floor", &TypedDigit},
                                         std::pair{"fraction_exit/floor", &FractionExit}})
        benchmark::RegisterBenchmark(name, function)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
