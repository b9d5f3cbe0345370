#pragma once
// Every copy the program makes reaches the clipboard as one offer, set once:
// the text and the program's marks (types that carry nothing, by which a
// helper later knows the copy for the program's own). A Wayland compositor
// ties a selection to the input event that asked for it: GNOME's mutter
// ignores a second offer made for the same event, and the first one ends when
// Qt drops it for the second, so the clipboard is left empty. Nothing may add
// to a copy after it was made.
//
// - CopyText(text): one offer, the text and the marks.
// - CopySelection(edit), CutSelection(edit): a line edit's copy and cut as
//   QLineEdit does them (nothing without a selection; a password is never
//   copied; cut only where the text can be edited), through CopyText.
// - InstallCopyRoute(app): every line edit of the process, the window's and
//   the colour dialog's (its spin boxes too), copies and cuts through
//   CopySelection and CutSelection: by key (QKeySequence::Copy, Cut:
//   Ctrl+C, Ctrl+Insert, Ctrl+X, Shift+Delete) and by its right-click menu.
// - MarkCopies(type): adds type to every copy from then on; an empty type
//   adds none (the default).
// - AwaitKeyboardForCopies(true): a copy asked for while no window of the
//   program has the keyboard is offered once one has it again, or after
//   kKeyboardWaitMs; a later copy asked for meanwhile replaces it. KWin and
//   mutter take a selection only from the client with the keyboard, and a
//   menu entry chosen by key runs just after its menu has closed, before the
//   compositor has handed the keyboard back to the window (natively on
//   Wayland: the copy was lost). Off by default: on X11 a window may never be
//   given the keyboard (no window manager), and the copy must not wait there.

class QApplication;
class QLineEdit;
class QString;

namespace tk {

void CopyText(const QString& text);
void CopySelection(QLineEdit* edit);
void CutSelection(QLineEdit* edit);
void InstallCopyRoute(QApplication& app);
void MarkCopies(const QString& type);
void AwaitKeyboardForCopies(bool on);

inline constexpr int kKeyboardWaitMs = 500;

}  // namespace tk
