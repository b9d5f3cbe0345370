#include "toolkit/Bevel.h"

#include <QPainter>

namespace tk {

Bevel::Bevel(Shape shape, QWidget* parent) : QWidget(parent), shape_(shape)
{
    // A frame only: clicks inside it belong to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const int w = width();
    const int h = height();
    switch (shape_) {
    case Shape::Box:
        // The highlight owns the top-right and bottom-left corners.
        painter.fillRect(0, 0, w - 1, 1, shadow);
        painter.fillRect(0, 0, 1, h - 1, shadow);
        painter.fillRect(w - 1, 0, 1, h, highlight);
        painter.fillRect(0, h - 1, w, 1, highlight);
        break;
    case Shape::BottomLine:
        painter.fillRect(0, h - 2, w, 1, shadow);
        painter.fillRect(0, h - 1, w, 1, highlight);
        break;
    }
}

}  // namespace tk
