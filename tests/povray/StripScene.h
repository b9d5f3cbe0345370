// The scene that renders a colour map as the colour-map strip shows it: the
// map across `pigment { gradient x … }`, one pixel per column, in front of
// the strip's checker, seen by an orthographic camera. Shared by the strip's
// oracle (StripTest.cpp) and the check of a real screenshot (strip_shot_check).
#pragma once

#include "Render.h"

#include "logic/Compositing.h"

#include <string>

namespace povray_test {

// Pixel units: x from 0 to width left to right, y from 0 to height upwards.
// The checker's squares are counted from the top left as the strip counts
// them (POV-Ray gives that square the checker's second colour). `mapText` is
// the whole color_map block as the scene writes it; in Linear light the scene
// says assumed_gamma 1 and the checker's greys are srgb colours.
std::string StripScene(const std::string& mapText, logic::Light light, int width, int height);

// What went wrong with a render of StripScene, with the scene and POV-Ray's
// output; empty when nothing did. A scene without assumed_gamma draws
// POV-Ray's one warning about it, as the user's own scene would; nothing else
// may be said.
std::string RenderFaults(const Picture& picture, logic::Light light);

}  // namespace povray_test
