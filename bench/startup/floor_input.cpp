// The input-to-pixel floor: a scroll bar with the red slider's geometry sets a
// line edit and repaints a swatch of the picker's size, with nothing between.

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

namespace {

class Swatch : public QWidget {
public:
    using QWidget::QWidget;
    int red = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(red, 0, 0)); }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor_input"));
    window.setFixedSize(536, 195);
    auto* swatch = new Swatch(&window);
    swatch->setGeometry(8, 8, 105, 81);
    auto* slider = new QScrollBar(Qt::Horizontal, &window);
    slider->setGeometry(152, 16, 200, 16);
    slider->setRange(0, 255);
    auto* edit = new QLineEdit(QStringLiteral("0"), &window);
    edit->setGeometry(360, 16, 33, 20);
    edit->setFocus();
    QObject::connect(slider, &QScrollBar::valueChanged, &window, [=](int value) {
        edit->setText(QString::number(value));
        swatch->red = value;
        swatch->update();
    });
    window.show();
    return QApplication::exec();
}
