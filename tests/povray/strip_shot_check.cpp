// Checks a screenshot of the colour-map dialog's strip against POV-Ray 3.7:
// the copied color_map is rendered as the strip shows it (StripScene.h) at
// the shot's size, and every pixel must match within one step per channel.
// Prints what differs; exit status 0 when all match, 1 when not, 2 for bad
// arguments or a render that failed.
// Usage: strip_shot_check MAP_FILE SHOT_PNG as_written|linear
#include "Render.h"
#include "StripScene.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// One step of 8-bit rounding either way: POV-Ray mixes in single precision.
constexpr int kTolerance = 1;
constexpr int kMissesShown = 5;

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: strip_shot_check MAP_FILE SHOT_PNG as_written|linear\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    std::stringstream map;
    map << file.rdbuf();
    const QImage shot(QString::fromLocal8Bit(argv[2]));
    const std::string light = argv[3];
    if (!file || shot.isNull() || (light != "as_written" && light != "linear")) {
        std::fprintf(stderr, "strip_shot_check: cannot read %s or %s, or no light %s\n", argv[1], argv[2], argv[3]);
        return 2;
    }
    const logic::Light scene = light == "linear" ? logic::Light::Linear : logic::Light::AsWritten;
    povray_test::Output output;
    output.linear = scene == logic::Light::AsWritten;
    const povray_test::Picture picture = povray_test::RenderPicture(
        povray_test::StripScene(map.str(), scene, shot.width(), shot.height()), shot.width(), shot.height(), output);
    if (const std::string faults = povray_test::RenderFaults(picture, scene); !faults.empty()) {
        std::fprintf(stderr, "strip_shot_check: %s\n", faults.c_str());
        return 2;
    }
    int misses = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const povray_test::Rgb8& rendered = picture.At(x, y);
            const QRgb shown = shot.pixel(x, y);
            if (std::abs(rendered.red - qRed(shown)) <= kTolerance &&
                std::abs(rendered.green - qGreen(shown)) <= kTolerance &&
                std::abs(rendered.blue - qBlue(shown)) <= kTolerance)
                continue;
            if (++misses <= kMissesShown) {
                std::printf("(%d, %d) rendered (%d, %d, %d), shown (%d, %d, %d)\n", x, y, rendered.red, rendered.green,
                            rendered.blue, qRed(shown), qGreen(shown), qBlue(shown));
            }
        }
    }
    std::printf("%d of %d pixels differ\n", misses, shot.width() * shot.height());
    return misses == 0 ? 0 : 1;
}
