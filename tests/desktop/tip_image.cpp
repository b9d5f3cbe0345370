// What the picker's tooltip with a given text looks like on this display:
// shows it the way the toolkit shows every hint, and saves its pixels, for a
// script to find in a screenshot of the real program.
// Usage: tip_image TEXT OUT.png

#include "platform/WaylandStartup.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

#include <QApplication>
#include <QPixmap>
#include <QToolTip>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tip_image TEXT OUT.png\n");
        return 2;
    }
    QApplication application(argc, argv);
    tk::InstallFonts();
    tk::InstallToolkit(application);
    const QString text = QString::fromUtf8(argv[1]);
    QToolTip::showText(QPoint(100, 100), text);
    int status = 1;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() == Qt::ToolTip && widget->isVisible()) {
            status = widget->grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
        }
    }
    if (status != 0) {
        std::fprintf(stderr, "tip_image: no tooltip to save\n");
    }
    // As the program ends natively on Wayland.
    platform::EndBeforeWaylandTeardown(status);
    return status;
}
