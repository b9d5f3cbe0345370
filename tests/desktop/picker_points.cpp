// Where a person finds the picker's controls, for a script that drives the
// real program from outside: prints shell assignments of points in the
// window's client area, laid out and styled as the program lays out and
// styles itself on this display. For the red slider it gives where to grab
// the thumb at 0 and where to let it go so that it lands nearest VALUE (the
// thumb has fewer pixels than the slider has values), and its arrows.
// Usage: picker_points VALUE

#include "toolkit/Application.h"
#include "toolkit/Edit.h"
#include "toolkit/Fonts.h"
#include "toolkit/PaintBox.h"
#include "toolkit/ScrollBar.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionSlider>

#include <cstdio>
#include <cstdlib>

using ui::TForm1;

namespace {

struct OpenScrollBar : tk::ScrollBar {
    using tk::ScrollBar::initStyleOption;
};

QRect Part(const tk::ScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    (bar->*&OpenScrollBar::initStyleOption)(&option);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

void Print(const char* name, QPoint p) { std::printf("%s_x=%d %s_y=%d\n", name, p.x(), name, p.y()); }

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: picker_points VALUE\n");
        return 2;
    }
    const int value = std::atoi(argv[1]);
    QApplication application(argc, argv);
    tk::InstallFonts();
    tk::InstallToolkit(application);
    TForm1 form;

    tk::ScrollBar* bar = form.ScrollBar1;
    const QPoint origin = bar->pos();
    const QRect groove = Part(bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = Part(bar, QStyle::SC_ScrollBarSlider);
    const int span = groove.width() - thumb.width();
    int best = 0;
    int lands = 0;
    for (int x = 0; x <= span; ++x) {
        const int v = QStyle::sliderValueFromPosition(bar->minimum(), bar->maximum(), x, span);
        if (std::abs(v - value) < std::abs(lands - value)) {
            best = x;
            lands = v;
        }
    }
    Print("grab", origin + thumb.center());
    Print("drop", origin + thumb.center() + QPoint(groove.x() + best - thumb.x(), 0));
    std::printf("lands=%d\n", lands);
    Print("less", origin + Part(bar, QStyle::SC_ScrollBarSubLine).center());
    Print("more", origin + Part(bar, QStyle::SC_ScrollBarAddLine).center());

    const struct {
        const char* name;
        const QWidget* widget;
        // clang-format off
    } controls[] = {
        {"red", form.Edit2},       {"green", form.Edit3},    {"blue", form.Edit4},  {"red_fraction", form.Edit5},
        {"transmit_box", form.CheckBox2}, {"transmit", form.Edit9},
        {"blue_fraction", form.Edit7}, {"filter_box", form.CheckBox1}, {"filter", form.Edit8},
        {"choose", form.Button1},  {"copy", form.Button2},    {"quit", form.Button3},
        {"expression", form.Edit1},  {"red_label", form.Label1},
    };
    // clang-format on
    for (const auto& c : controls)
        Print(c.name, c.widget->geometry().center());
    // Where the expression field's caret stands at the end of its first
    // text and at the start of any, which is where its menus open from the
    // keyboard.
    form.Edit1->setCursorPosition(static_cast<int>(form.Edit1->text().size()));
    Print("caret", form.Edit1->mapTo(&form, form.Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()));
    form.Edit1->setCursorPosition(0);
    Print("caret_home",
          form.Edit1->mapTo(&form, form.Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()));
    const QRect swatch = form.PaintBox1->geometry();
    std::printf("swatch_x=%d swatch_y=%d swatch_w=%d swatch_h=%d\n", swatch.x(), swatch.y(), swatch.width(),
                swatch.height());
    return 0;
}
