#pragma once
// A spinner: a pair of up/down arrow buttons bound to an existing field.
// A click first moves the focus to the field (focus notifications fire, the
// field's whole text is selected), then reads the number in the field, steps
// it by 1 within kMinimum..kMaximum without wrap-around and writes the new
// value as decimal text. At a limit, or when the field's text is not a number,
// it writes nothing. Holding a button repeats. The Up and Down keys in the
// field step the same way. The spinner never takes the focus itself.

#include <QWidget>

class QToolButton;

namespace tk {

class Edit;

class UpDown : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 255;

    UpDown(Edit* buddy, QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    void stepBy(int delta);  // what one click does, focus move included

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Edit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace tk
