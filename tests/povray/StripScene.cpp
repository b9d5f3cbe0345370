/*
 * Writes a scene of two unlit rectangles, the colour map at z = 0 and an opaque checker behind it
 * at z = 1, and judges how its render went. Both functions need the same `light`: it decides
 * whether the scene sets assumed_gamma and whether the warning about its absence is forgiven.
 */
#include "StripScene.h"

#include "logic/ColourMap.h"
#include "logic/ColourMapText.h"
#include "logic/Expression.h"
#include "toolkit/ColourMapStrip.h"

#include <sstream>
#include <vector>

namespace povray_test {
namespace {

// A checker grey as the strip writes it: the same number as a map's channel.
std::string Grey(int channel, logic::Light light)
{
    const logic::ExpressionInputs grey = logic::ExpressionInputsOf({channel, channel, channel});
    return light == logic::Light::Linear ? logic::SrgbExpressionText(grey) : logic::ExpressionText(grey);
}

}  // namespace

std::string StripScene(const std::string& mapText, logic::Light light, int width, int height)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    // Four corners take five points, as the first is repeated to close the outline. The brace
    // stays open for each use to add its own pigment and finish.
    const std::string square = "polygon { 5, <0, 0>, <" + w + ", 0>, <" + w + ", " + h + ">, <0, " + h + ">, <0, 0>\n";
    std::ostringstream scene;
    scene << "#version 3.7;\n";
    // Must precede the checker's srgb greys: POV-Ray refuses srgb colours until assumed_gamma is
    // set.
    if (light == logic::Light::Linear)
        scene << "global_settings { assumed_gamma 1 }\n";
    // At 200 × 20 the camera sits at <100, 10> and spans 200 by 20 units, one per pixel. The
    // gradient's unit period is stretched to the full width, so the centre of column 0 reads the
    // map at 0.5 / 200 = 0.0025. Moving the checker up by the height puts a corner of its squares
    // at the top left.
    scene << "camera { orthographic location <" << width / 2.0 << ", " << height / 2.0
          << ", -1> direction <0, 0, 1> right <" << w << ", 0, 0> up <0, " << h << ", 0> }\n"
          << square << "  pigment { checker " << Grey(tk::kCheckerDark, light) << " " << Grey(tk::kCheckerLight, light)
          << " scale " << tk::kCheckerSquare << " translate <0, " << h
          << ", 0> }\n  finish { ambient 1 diffuse 0 }\n  translate <0, 0, 1>\n}\n"
          << square << "  pigment { gradient x\n"
          << mapText << "\n  scale <" << w << ", 1, 1> }\n  finish { ambient 1 diffuse 0 }\n}\n";
    return scene.str();
}

std::string RenderFaults(const Picture& picture, logic::Light light)
{
    std::vector<std::string> complaints = Complaints(picture.output);
    if (light == logic::Light::AsWritten) {
        // In Linear light this line is kept as a fault, since that scene does set assumed_gamma.
        std::erase_if(complaints, [](const std::string& line) {
            return line.find("Possible Parse Error: assumed_gamma not specified") != std::string::npos;
        });
    }
    if (picture.status == 0 && picture.failure.empty() && complaints.empty())
        return {};
    std::string faults = picture.failure;
    for (const std::string& line : complaints)
        faults += "\n" + line;
    return faults + "\n--- scene\n" + picture.scene + "--- output\n" + picture.output;
}

}  // namespace povray_test
