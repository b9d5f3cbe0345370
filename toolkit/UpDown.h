#pragma once
// A spinner: a pair of up/down arrow buttons bound to an existing field.
// A click first moves the focus to the field (focus notifications fire, the
// field's whole text is selected), then reads the number in the field with the
// reader it was given, steps it by 1 within minimum..maximum without
// wrap-around and writes the new value as decimal text. At a limit, or when
// the reader finds no number in range, it writes nothing. Holding a button
// repeats. The Up and Down keys in the field step the same way. The spinner
// never takes the focus itself.
//
// The reader is the window's: the field may rest on any text the window
// accepts (+7, $07), and the spinner must read it as the window does.

#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace tk {

class Edit;

class UpDown : public QWidget {
    Q_OBJECT
public:
    // The number a field's text holds, or nullopt for none.
    using Reader = std::function<std::optional<int>(const QString& text)>;

    UpDown(Edit* buddy, int minimum, int maximum, Reader reader, QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    void stepBy(int delta);  // what one click does, focus move included

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Edit* buddy_;
    int minimum_;
    int maximum_;
    Reader read_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace tk
