#pragma once
// Turns Qt's focus changes into the window's focus-received / focus-lost
// notifications: they fire only when the focus moves from one control of the
// window to another, the loser's exit() first, then the gainer's enter(), both
// synchronously inside the focus change (so before the click that moved it is
// handled). Deactivating the window, opening a popup, menu, dialog or message
// box, and coming back from any of them fire nothing. The first control that
// gets the focus after the window shows gets enter().

#include <QObject>
#include <QPointer>

class QWidget;

namespace tk {

class FocusWatcher : public QObject {
    Q_OBJECT
public:
    explicit FocusWatcher(QWidget* window);
    QWidget* current() const { return current_; }

private:
    void focusChanged(QWidget* old, QWidget* now);
    QWidget* window_;
    QPointer<QWidget> current_;
    // Has the focus, but its enter() waits for the loser's exit() to return.
    QPointer<QWidget> unentered_;
};

}  // namespace tk
