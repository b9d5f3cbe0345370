#include "toolkit/ScrollBar.h"

namespace tk {

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    setRange(kMinimum, kMaximum);
    setSingleStep(1);
    setPageStep(kLargeChange);
    setFocusPolicy(Qt::NoFocus);
    setTracking(true);
    connect(this, &QAbstractSlider::valueChanged, this, &ScrollBar::changed);
}

}  // namespace tk
