// Renders pigments with the real POV-Ray, headless, in a private directory,
// and reads the resulting pixels back.
#pragma once

#include "Mixing.h"

#include <string>
#include <vector>

namespace povray_test {

// One pixel's samples as stored (8 bits unless Output::bits says 16).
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

// How the image is written and what the scene says first.
struct Output {
    // File_Gamma 1: the PNG holds the linear values. Off: POV-Ray 3.7's
    // default for the scene, sRGB-encoded, as a user's render is.
    bool linear = true;
    int bits = 8;  // per channel, 8 or 16; patches then hold 0..255 or 0..65535
    // Scene text between "#version 3.7;" and the global_settings.
    std::string beforeGlobalSettings;
};

// One flat patch per pigment, side by side, each
//   pigment { <pigment> } finish { ambient 1 diffuse 0 }
// seen straight on by an orthographic camera against the backdrop, no light
// sources, in a scene that starts "#version 3.7; global_settings {
// assumed_gamma 1 }", rendered to a PNG without anti-aliasing or dithering.
Rendering RenderPatches(const std::vector<std::string>& pigments, const Backdrop& backdrop, const Output& output = {});

// A whole image of a scene the caller writes, every pixel.
struct Picture {
    std::string scene;
    int status = -1;
    std::string output;
    std::string failure;  // why no pixels were read; empty when they were
    int width = 0, height = 0;
    std::vector<Rgb8> pixels;  // row by row, the top row first
    const Rgb8& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Renders `scene` (the whole file) at width × height, without anti-aliasing
// or dithering, stored as `output` says (its beforeGlobalSettings is unused:
// the scene is the caller's).
Picture RenderPicture(const std::string& scene, int width, int height, const Output& output = {});

// Lines of POV-Ray's output that report a warning or an error.
std::vector<std::string> Complaints(const std::string& output);

}  // namespace povray_test
