/*
 * Computes the colour seen when a partly clear colour lies over a background, and the byte that a
 * channel is stored as.
 */
#include "logic/Compositing.h"

#include <algorithm>
#include <cmath>

namespace logic {

double SrgbDecode(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double SrgbEncode(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

Rgb Composite(const Rgbft& colour, const Rgb& background)
{
    const double opacity = 1.0 - colour.filter - colour.transmit;
    // Filtered light takes on the colour's own tint, while transmitted light passes unchanged.
    const Rgb through {colour.filter * colour.red + colour.transmit, colour.filter * colour.green + colour.transmit,
                       colour.filter * colour.blue + colour.transmit};
    const double grey = kGreyRed * through.red + kGreyGreen * through.green + kGreyBlue * through.blue;
    // One grey value decides for all three channels: at kAdcBailout or below, the background is
    // dropped altogether.
    const bool seen = std::min(1.0, std::fabs(grey)) > kAdcBailout;
    return {opacity * colour.red + (seen ? through.red * background.red : 0.0),
            opacity * colour.green + (seen ? through.green * background.green : 0.0),
            opacity * colour.blue + (seen ? through.blue * background.blue : 0.0)};
}

int StoredByte(double value, Light light)
{
    const double clipped = std::clamp(value, 0.0, 1.0);
    const double stored = light == Light::Linear ? SrgbEncode(clipped) : clipped;
    // Adding 0.5 before floor rounds to the nearest byte: a value of 0.5 gives 128 as written and
    // 188 in Linear light.
    return static_cast<int>(std::floor(stored * 255.0 + 0.5));
}

}  // namespace logic
