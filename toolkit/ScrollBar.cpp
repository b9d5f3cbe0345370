#include "toolkit/ScrollBar.h"

namespace tk {

ScrollBar::ScrollBar(int minimum, int maximum, QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    setRange(minimum, maximum);
    setSingleStep(1);
    setPageStep(kLargeChange);
    setFocusPolicy(Qt::NoFocus);
    setTracking(true);
    connect(this, &QAbstractSlider::valueChanged, this, &ScrollBar::changed);
}

}  // namespace tk
