#pragma once
// Horizontal slider over the range it is given: arrows step 1, shaft clicks
// step 16 (both repeat while held), dragging the thumb notifies every new
// position, the context menu's edge commands go to the range's ends. Never
// takes the keyboard focus. changed() is emitted synchronously once per new
// position, also for setPosition(); never for an equal position. Positions
// are clamped to the range.

#include <QScrollBar>

namespace tk {

class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int kLargeChange = 16;

    ScrollBar(int minimum, int maximum, QWidget* parent = nullptr);
    int position() const { return value(); }
    void setPosition(int position) { setValue(position); }

signals:
    void changed();
};

}  // namespace tk
