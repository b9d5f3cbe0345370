#pragma once
// Rules over every widget of the application: no tooltip on a disabled
// control, each shown for kTooltipDurationMs; natively on Wayland a tip
// moving on to the next control is opened anew there (a shown popup cannot
// move); and a button or slider held down when a modal box blocks its window
// is let go, so it stops repeating behind the box.

class QObject;

namespace tk {

// A new event filter for the application object, owned by parent.
QObject* NewEventRules(QObject* parent, bool nativelyOnWayland);

}  // namespace tk
