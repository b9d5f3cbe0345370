#include "toolkit/PaintBox.h"

#include <QPainter>
#include <stdexcept>
#include <utility>

namespace tk {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {}

QPainter& PaintBox::canvas()
{
    if (canvas_ == nullptr) {
        throw std::logic_error("PaintBox::canvas() used outside paint()");
    }
    return *canvas_;
}

void PaintBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QPainter* const outer = std::exchange(canvas_, &painter);
    emit paint();
    canvas_ = outer;
}

}  // namespace tk
