#pragma once
// Entries of the program's own in a control's right-click menu, after what the
// control offers itself: a line edit keeps its standard edit menu and gets the
// entries after a separator; a control without a menu of its own (a push
// button) gets a menu of the entries alone. The menu opens on the right click
// or the menu key, like Qt's own, and on Shift+F10 as in other desktop
// programs; an entry's "&" letter chooses it from the keyboard. The entries
// stay the caller's: the menu only shows them.

class QAction;
class QWidget;

namespace tk {

// Appends entry to control's menu; entries show in the order they were added.
void AddContextMenuEntry(QWidget* control, QAction* entry);

}  // namespace tk
