#pragma once
// Application-wide toolkit set-up, done once before the window is created.

#include <QFont>

class QApplication;

namespace tk {

// The face the window was made for. It is not on Linux: InstallFonts() maps it
// onto the metric-compatible IPAPGothic (fonts-ipafont-gothic), then onto the
// system's Japanese sans faces, so Japanese text never renders as boxes, and
// the window's fonts name the first of those that is installed (the window
// face itself when none is).
inline constexpr const char* kWindowFace = "ＭＳ Ｐゴシック";
inline constexpr int kWindowFontPixels = 12;
inline constexpr int kLabelFontPixels = 16;

// Needs the application object (it asks the font database).
void InstallFonts();
// Both unhinted and not shaped by HarfBuzz unless the script needs it.
QFont WindowFont();  // kWindowFace's stand-in, 12 px, regular
QFont LabelFont();  // kWindowFace's stand-in, 16 px, bold

// Tooltips: shown after 500 ms at rest (at once when moving on from another
// hinted control while one shows), hidden after 2500 ms or on leaving; none on
// disabled controls.
inline constexpr int kTooltipDelayMs = 500;
inline constexpr int kTooltipDurationMs = 2500;

// Installs the style (tooltip timing, slider thumb) and the tooltip filter.
void InstallToolkit(QApplication& app);

}  // namespace tk
