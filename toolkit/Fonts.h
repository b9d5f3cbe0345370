#pragma once
// The window's faces: the face the window was made for is not on Linux.
// InstallFonts() maps it onto the metric-compatible IPAPGothic
// (fonts-ipafont-gothic), then onto the system's Japanese sans faces, so
// Japanese text never renders as boxes, and the window's fonts name the first
// of those that is installed (the window face itself when none is).

#include <QFont>

namespace tk {

inline constexpr const char* kWindowFace = "ＭＳ Ｐゴシック";
inline constexpr int kWindowFontPixels = 12;
inline constexpr int kLabelFontPixels = 16;

// Needs the application object (it asks the font database).
void InstallFonts();
// Both unhinted and not shaped by HarfBuzz unless the script needs it.
QFont WindowFont();  // kWindowFace's stand-in, 12 px, regular
QFont LabelFont();  // kWindowFace's stand-in, 16 px, bold

}  // namespace tk
