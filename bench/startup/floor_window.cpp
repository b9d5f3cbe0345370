// The start-up, memory and idle floor: the least a Qt 6 window with one
// focused line edit costs, at the picker's client size.

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor_window"));
    window.setFixedSize(536, 195);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(360, 16, 33, 20);
    edit->setFocus();
    window.show();
    return QApplication::exec();
}
