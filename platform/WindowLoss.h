#pragma once
// Another X client can destroy a top-level window of the program
// (XDestroyWindow, as `xdotool windowclose` does). Qt's xcb plugin takes no
// notice: the widget still counts as shown, so the program would go on
// running with no window. Once installed, a top-level widget whose X window is
// destroyed by someone else is closed as if the user closed it; the last
// window closing ends the program as usual, also from inside a modal dialog
// over it. Windows that Qt replaces itself (it does so for tooltips) are not
// mistaken for lost ones.

class QCoreApplication;

namespace platform {

void CloseWindowsDestroyedByOthers(QCoreApplication& app);

}  // namespace platform
