#pragma once
// A single-line text field with the notifications the window's handlers rely on.
//
// - changed(): emitted synchronously for every change of the text, typed or
//   assigned; never for an assignment of the text it already holds.
// - enter() / exit(): focus received / lost, emitted only by the window's
//   FocusWatcher, i.e. only when the focus moves between controls of the window
//   (never on window deactivation, popups, menus or dialogs).
// - setTypingLimit(n): the user cannot type or paste more than n characters
//   (a paste is cut to fit); setText() is never cut.
// - setInputMethodOff(): typed keys arrive as plain characters (no Japanese IME).

#include <QLineEdit>

namespace tk {

class Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr);

    void setTypingLimit(int characters);
    int typingLimit() const { return limit_; }
    void setInputMethodOff();

    // Assigns the text; emits changed() at once when it differs. Never cut.
    void setText(const QString& text);

signals:
    void changed();
    void enter();
    void exit();

private:
    friend class FocusWatcher;
    // ... implementation state
    int limit_ = 32767;
};

}  // namespace tk
