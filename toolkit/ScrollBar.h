#pragma once
// Horizontal slider 0..255: arrows step 1, shaft clicks step 16 (both repeat
// while held), dragging the thumb notifies every new position, the context
// menu's edge commands go to 0 and 255. Never takes the keyboard focus.
// changed() is emitted synchronously once per new position, also for
// setPosition(); never for an equal position. Positions are clamped to 0..255.

#include <QScrollBar>

namespace tk {

class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 255;
    static constexpr int kLargeChange = 16;

    explicit ScrollBar(QWidget* parent = nullptr);
    int position() const { return value(); }
    void setPosition(int position) { setValue(position); }

signals:
    void changed();
};

}  // namespace tk
