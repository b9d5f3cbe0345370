#pragma once
// Another X client can destroy a top-level window of the program
// (XDestroyWindow, as `xdotool windowclose` does). Qt's xcb plugin takes no
// notice: the widget still counts as shown, so the program would go on
// running with no window, and a modal dialog over the lost window would keep
// its event loop running after it is closed. Once installed, a top-level widget
// whose X window is destroyed by someone else is closed as if the user closed
// it, the modal dialogs open over it first; the last window closing ends the
// program as usual.

class QCoreApplication;

namespace platform {

void CloseWindowsDestroyedByOthers(QCoreApplication& app);

}  // namespace platform
