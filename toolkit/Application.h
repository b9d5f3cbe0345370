#pragma once
// Application-wide toolkit set-up, done once before the window is created.

class QApplication;

namespace tk {

// Installs the style (toolkit/Style.h) and the rules over every widget
// (toolkit/EventRules.h). nativelyOnWayland: the program shows natively on a
// Wayland compositor, where shown popups cannot move.
void InstallToolkit(QApplication& app, bool nativelyOnWayland = false);

}  // namespace tk
