/*
 * Derives the hover and disabled pictures of a button by running a per-pixel function over a
 * converted copy; the caller's image is left unchanged.
 */
#include "controls/ImageEffects.h"

#include <algorithm>
#include <cmath>

namespace korvo::controls {

namespace {

// 0 becomes 13 and 200 becomes 223; from 231 upward the result is 255.
int Brighten(int channel) {
    const double value = channel * 1.05 + 0.05 * 255.0;
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

template <typename Fn>
QImage MapPixels(const QImage& image, Fn fn) {
    // Format_ARGB32 gives one QRgb per pixel with colours not multiplied by alpha, which the cast
    // below and the channel arithmetic need.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            line[x] = fn(line[x]);
        }
    }
    return result;
}

}  // namespace

QImage HoverImage(const QImage& image) {
    return MapPixels(image, [](QRgb p) {
        return qRgba(Brighten(qRed(p)), Brighten(qGreen(p)), Brighten(qBlue(p)), qAlpha(p));
    });
}

QImage GreyImage(const QImage& image) {
    return MapPixels(image, [](QRgb p) {
        // The weights add up to 1, so white stays 255; pure green gives 150.
        const int grey = std::clamp(
            static_cast<int>(std::lround(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p))), 0, 255);
        return qRgba(grey, grey, grey, qAlpha(p));
    });
}

}  // namespace korvo::controls
