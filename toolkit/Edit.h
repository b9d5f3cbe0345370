#pragma once
// A single-line text field with the notifications the window's handlers rely on.
//
// - changed(): emitted synchronously for every change of the text, typed or
//   assigned; never for an assignment of the text it already holds.
// - enter() / exit(): focus received / lost, emitted by the window's
//   FocusWatcher, i.e. only when the focus moves between controls of the window
//   (never on window deactivation, popups, menus or dialogs). Text dropped or
//   middle-button pasted into a field the focus is not in is a visit: enter()
//   before the edit, exit() after it, the focus staying where it is; so every
//   user edit happens between an enter() and its exit().
// - setTypingLimit(n): the user cannot type or paste more than n UTF-16 units
//   (a paste is cut to fit, never inside a character); setText() is never cut.
// - No control character (C0, DEL, C1) and no line or paragraph separator
//   (U+2028, U+2029) gets in by the user's hand, whatever the way (paste, drop,
//   middle button, input method): each is dropped, the rest of the text goes in
//   unchanged; one that brings nothing else changes nothing.
// - dropFormatCharacters(): Unicode format characters (category Cf: U+200B
//   zero width space, U+202E right-to-left override, U+FEFF) are dropped the
//   same way; without it they go in, as every other character does.
// - setInputMethodOff(): typed keys arrive as plain characters (no Japanese IME).
// - copy(), cut(): as QLineEdit's, through the program's one way onto the
//   clipboard (toolkit/Copy.h).

#include <QLineEdit>

namespace tk {

class Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr);

    void setTypingLimit(int characters);
    int typingLimit() const { return limit_; }
    void dropFormatCharacters();
    void setInputMethodOff();

    // Assigns the text; emits changed() at once when it differs. Never cut.
    void setText(const QString& text);

    void copy();
    void cut();

    // Answers the input method's questions; ImEnabled is false once it is off.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

signals:
    void changed();
    void enter();
    void exit();

protected:
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class FocusWatcher;
    class Limiter;
    void textChangedByControl(const QString& text);
    template <class EditText> void visit(EditText edit);

    bool entered_ = false;  // between the FocusWatcher's enter() and exit()

    int limit_ = 32767;
    bool inputMethodOff_ = false;
    bool dropFormats_ = false;
    bool assigning_ = false;  // inside setText(): the limit does not apply
    QString committed_;  // the text as last announced by changed()
};

}  // namespace tk
