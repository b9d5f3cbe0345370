// Renders pigments with the real POV-Ray, headless, in a private directory,
// and reads the resulting pixels back.
#pragma once

#include "Mixing.h"

#include <string>
#include <vector>

namespace povray_test {

struct Rgb8 {
    int red = -1, green = -1, blue = -1;
};

struct Rendering {
    std::string scene;  // the scene file as written
    int status = -1;  // POV-Ray's exit status
    std::string output;  // everything POV-Ray printed
    std::string failure;  // why no pixels were read; empty when they were
    std::vector<Rgb8> patches;  // one per pigment, in order
};

// One flat patch per pigment, side by side, each
//   pigment { <pigment> } finish { ambient 1 diffuse 0 }
// seen straight on by an orthographic camera against the backdrop, no light
// sources, rendered to an 8-bit PNG with File_Gamma 1 and no anti-aliasing.
Rendering RenderPatches(const std::vector<std::string>& pigments, const Backdrop& backdrop);

// Lines of POV-Ray's output that report a warning or an error.
std::vector<std::string> Complaints(const std::string& output);

}  // namespace povray_test
