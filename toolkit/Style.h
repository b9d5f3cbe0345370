#pragma once
// The window's style over the desktop's: tooltip timing, the sliders' square
// thumb, and the fields' frames drawn once per size and look.

class QStyle;

namespace tk {

// Tooltips: shown after 500 ms at rest (at once when moving on from another
// hinted control while one shows), hidden after 2500 ms or on leaving.
inline constexpr int kTooltipDelayMs = 500;
inline constexpr int kTooltipDurationMs = 2500;

// A new style over the application's current one; the application owns it
// once set.
QStyle* NewStyle();

}  // namespace tk
