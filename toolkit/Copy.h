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
// - MarkCopyEntry(entry): entry copies. Chosen from its menu by key (its "&"
//   letter, or Return on it), it copies before the menu closes, while the
//   menu still has the keyboard: Qt closes a menu before running the entry
//   chosen in it, natively on KWin the keyboard then leaves the program
//   until the next key, and a compositor takes a selection only from the
//   client with the keyboard (KWin and mutter; the copy was lost).
//   Line edits' own Copy and Cut entries are marked by the route.

class QAction;
class QApplication;
class QLineEdit;
class QString;

namespace tk {

void CopyText(const QString& text);
void CopySelection(QLineEdit* edit);
void CutSelection(QLineEdit* edit);
void InstallCopyRoute(QApplication& app);
void MarkCopies(const QString& type);
void MarkCopyEntry(QAction* entry);

}  // namespace tk
