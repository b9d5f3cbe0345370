#include "toolkit/FocusWatcher.h"

#include "toolkit/Edit.h"

#include <QApplication>

namespace tk {

FocusWatcher::FocusWatcher(QWidget* window) : QObject(window), window_(window)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusWatcher::focusChanged);
}

void FocusWatcher::focusChanged(QWidget* /*old*/, QWidget* now)
{
    // Qt reports deactivation as a move to nullptr and popups, dialogs and
    // message boxes as moves into another window; coming back lands on the
    // control that had the focus before. None of these is a move between two
    // controls of this window.
    if (now == nullptr || !window_->isAncestorOf(now) || now == current_) {
        return;
    }
    const QPointer<QWidget> loser = current_;
    const QPointer<QWidget> gainer = now;
    current_ = now;
    if (loser != nullptr && loser == unentered_) {
        // The loser's exit() handler moved the focus on: the control it was
        // going to was only passed through, so it neither enters nor exits.
        unentered_ = nullptr;
    } else {
        unentered_ = gainer;
        if (auto* edit = qobject_cast<Edit*>(loser.data())) {
            edit->entered_ = false;
            emit edit->exit();
        }
        if (gainer == nullptr || unentered_ != gainer) {
            return;
        }
    }
    unentered_ = nullptr;
    if (auto* edit = qobject_cast<Edit*>(gainer.data())) {
        edit->entered_ = true;
        emit edit->enter();
    }
}

}  // namespace tk
