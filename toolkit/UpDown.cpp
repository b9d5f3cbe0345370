/*
 * Steps the whole number in a text field from two arrow buttons or from the field's own Up and
 * Down keys. Both ways end in stepBy, which reads the field's text afresh each time, so no number
 * is kept here that could drift from what was typed. The field must exist before the constructor
 * runs, which hooks its key events.
 */
#include "toolkit/UpDown.h"

#include "toolkit/Edit.h"

#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <utility>

namespace tk {

UpDown::UpDown(Edit* buddy, int minimum, int maximum, Reader reader, QWidget* parent)
    : QWidget(parent),
      buddy_(buddy),
      minimum_(minimum),
      maximum_(maximum),
      read_(std::move(reader)),
      up_(new QToolButton(this)),
      down_(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    const struct {
        QToolButton* button;
        Qt::ArrowType arrow;
        const char* name;
        int delta;
    } buttons[] = {
        {up_, Qt::UpArrow, "増やす", 1},
        {down_, Qt::DownArrow, "減らす", -1},
    };
    for (const auto& b : buttons) {
        b.button->setArrowType(b.arrow);
        b.button->setAutoRepeat(true);
        b.button->setFocusPolicy(Qt::NoFocus);
        b.button->setAccessibleName(QString::fromUtf8(b.name));
        // A spinner steps when pressed, and again on each auto-repeat.
        connect(b.button, &QToolButton::pressed, this, [this, delta = b.delta] { stepBy(delta); });
    }
    buddy_->installEventFilter(this);
    resize(15, 20);
}

void UpDown::stepBy(int delta)
{
    // The focus moves before the text is read, so a change made to the text on focus is already in
    // it.
    buddy_->setFocus(Qt::OtherFocusReason);
    buddy_->selectAll();
    const std::optional<int> value = read_(buddy_->text());
    if (!value || *value < minimum_ || *value > maximum_) {
        return;
    }
    // With a maximum of 255, 255 + 1 is clamped back to 255, equals the old value and leaves the
    // text unwritten.
    const int next = std::clamp(*value + delta, minimum_, maximum_);
    if (next == *value) {
        return;
    }
    buddy_->setText(QString::number(next));
    buddy_->selectAll();
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys may carry the keypad modifier, so it is masked out; Shift+Up and the like go
        // on to the field.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (key->key() == Qt::Key_Up) {
                stepBy(1);
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                stepBy(-1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The lower button takes the odd pixel: a height of 21 splits into 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace tk
