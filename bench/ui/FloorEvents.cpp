// The plain-Qt floor of each per-event figure: the picker's red row and swatch
// at the picker's geometry, wired directly with Qt's own signals and number
// texts.

#include "Events.h"

#include <QColor>
#include <QPainter>

namespace {

class Swatch : public QWidget {
public:
    Swatch(QWidget* parent, long& paints) : QWidget(parent), paints_(paints) {}
    int red = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints_;
        QPainter(this).fillRect(rect(), QColor(red, 0, 0));
    }

private:
    long& paints_;
};

std::unique_ptr<QWidget> MakeFloor(bench::Row& row)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(536, 195);
    auto* swatch = new Swatch(window.get(), row.swatchPaints);
    swatch->setGeometry(8, 8, 105, 81);
    auto* slider = row.slider = new QScrollBar(Qt::Horizontal, window.get());
    slider->setGeometry(152, 16, 200, 16);
    slider->setRange(0, 255);
    auto* integer = row.integer = new QLineEdit(QStringLiteral("0"), window.get());
    integer->setGeometry(360, 16, 33, 20);
    auto* fraction = row.fraction = new QLineEdit(QStringLiteral("0.000000"), window.get());
    fraction->setGeometry(416, 16, 105, 20);
    QObject::connect(slider, &QScrollBar::valueChanged, integer,
                     [integer](int value) { integer->setText(QString::number(value)); });
    QObject::connect(integer, &QLineEdit::textChanged, slider, [=](const QString& text) {
        const int value = text.toInt();
        slider->setValue(value);
        fraction->setText(QString::number(value / 255.0, 'f', 6));
        swatch->red = value;
        swatch->update();
    });
    QObject::connect(fraction, &QLineEdit::editingFinished, integer,
                     [=] { integer->setText(QString::number(qRound(fraction->text().toDouble() * 255))); });
    integer->setFocus();
    return window;
}

}  // namespace

void bench::RegisterFloorBenchmarks() { RegisterEvents("floor", &MakeFloor); }
