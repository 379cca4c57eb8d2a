#pragma once

// Colour checks of rendered widgets: how many pixels carry a hue (tinted, not grey).
#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace korvo::testing {

struct HueCount {
    int pixels = 0;
    double lightness = 0.0;  // mean HSL lightness of those pixels
};

// Pixels of image within a few degrees of the hue of `colour`, saturated enough not to be grey.
inline HueCount PixelsOfHue(const QImage& image, const QColor& colour) {
    constexpr int kHueReach = 14;           // degrees
    constexpr double kMinSaturation = 0.3;  // HSL
    constexpr double kMinLightness = 0.08;  // near black has no hue to speak of
    const int hue = colour.toHsl().hslHue();
    HueCount count;
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y).toHsl();
            if (c.hslSaturationF() < kMinSaturation || c.lightnessF() < kMinLightness) {
                continue;
            }
            const int distance = std::abs(c.hslHue() - hue);
            if (std::min(distance, 360 - distance) <= kHueReach) {
                ++count.pixels;
                sum += c.lightnessF();
            }
        }
    }
    count.lightness = count.pixels > 0 ? sum / count.pixels : 0.0;
    return count;
}

}  // namespace korvo::testing
