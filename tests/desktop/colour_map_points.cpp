// Where a person finds the colour-map dialog's controls, for a script that
// drives the real program from outside: prints shell assignments of points
// in the dialog's client area, laid out and styled as the program lays out
// and styles itself on this display, and the values a double click and a
// marker's drag give there (the columns are the program's own rounding).
//   map_w, map_h            the dialog's client size
//   strip_x, strip_y, strip_w, strip_h   the strip
//   add_x, add_y            where a double click adds an entry at about 0.5;
//                           added: its value
//   added_x, marker_y       that entry's marker, to press
//   drag_x, dragged         where the marker is let go, at about 0.3, and
//                           the value it then has
//   map_copy_x, map_copy_y  コピー
//   entry_d_x, entry_d_y    the menu entry that opens the dialog, from the
//                           point the swatch's menu opens at
// Usage: colour_map_points

#include "logic/Conversions.h"
#include "toolkit/Application.h"
#include "toolkit/ColourMapMarkers.h"
#include "toolkit/ColourMapStrip.h"
#include "toolkit/Fonts.h"
#include "toolkit/PaintBox.h"
#include "ui/ColourMapDialog.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

#include <cstdio>

namespace {

constexpr const char* kEntry = "カラーマップを編集(&M)";

void Print(const char* name, QPoint p) { std::printf("%s_x=%d %s_y=%d\n", name, p.x(), name, p.y()); }

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    tk::InstallFonts();
    tk::InstallToolkit(application);
    ui::TForm1 form;
    form.show();

    // The swatch's menu, opened as a right click opens it.
    const QPoint at = form.PaintBox1->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, form.PaintBox1->mapToGlobal(at));
    QCoreApplication::sendEvent(form.PaintBox1, &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* entry = nullptr;
    for (QAction* action : menu != nullptr ? menu->actions() : QList<QAction*> {}) {
        if (action->text() == QString::fromUtf8(kEntry))
            entry = action;
    }
    if (entry == nullptr) {
        std::fprintf(stderr, "colour_map_points: no menu entry %s\n", kEntry);
        return 1;
    }
    Print("entry_d", menu->actionGeometry(entry).center());
    menu->close();

    entry->trigger();
    auto* dialog = form.findChild<ui::ColourMapDialog*>();
    if (dialog == nullptr) {
        std::fprintf(stderr, "colour_map_points: no dialog\n");
        return 1;
    }
    QCoreApplication::processEvents();
    std::printf("map_w=%d map_h=%d\n", dialog->width(), dialog->height());
    const tk::ColourMapStrip* strip = dialog->strip();
    const QRect s = strip->geometry();
    std::printf("strip_x=%d strip_y=%d strip_w=%d strip_h=%d\n", s.x(), s.y(), s.width(), s.height());

    const int addColumn = tk::ColumnOfValue(0.5, s.width());
    Print("add", s.topLeft() + QPoint(addColumn, s.height() / 2));
    const double added = tk::ValueAtColumn(addColumn, s.width());
    std::printf("added=%s\n", logic::FormatGeneral(added).c_str());

    const tk::ColourMapMarkers* markers = dialog->markers();
    const int track = markers->x() + tk::kMarkerInset;
    std::printf("added_x=%d marker_y=%d\n", track + tk::ColumnOfValue(added, s.width()),
                markers->y() + tk::kMarkerHeight / 2);
    const int dragColumn = tk::ColumnOfValue(0.3, s.width());
    std::printf("drag_x=%d dragged=%s\n", track + dragColumn,
                logic::FormatGeneral(tk::ValueAtColumn(dragColumn, s.width())).c_str());
    Print("map_copy", dialog->copyButton()->geometry().center());
    return 0;
}
