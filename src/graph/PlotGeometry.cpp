/*
 * Converts between audio values and pixels, with a logarithmic frequency axis of W3 pixels per
 * decade from 20 Hz and a linear level axis from 40 dB at the top to -40 dB at the bottom.
 * XOfFrequency and YOfDb add kPlotOrigin, while FrequencyAtX and GainAtY expect it already
 * subtracted.
 */
#include "graph/PlotGeometry.h"

#include <algorithm>
#include <cmath>

namespace korvo::graph {

namespace {
constexpr double kMinHz = 20.0;
constexpr double kMaxHz = 20000.0;
}  // namespace

int TruncToPixel(double value) {
    // Clamp would pass NaN through, and converting NaN to int is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // Keeps the integer conversion defined for absurd responses (e.g. -inf dB).
    return static_cast<int>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

int PlotMapping::XOfLogRel(double log10Rel) const {
    return TruncToPixel(log10Rel * W3()) + kPlotOrigin;
}

int PlotMapping::XOfFrequency(double hz) const {
    if (W3() == 0 || !(hz > 0.0)) {
        return kPlotOrigin;
    }
    return XOfLogRel(std::log10(hz / 20.0));
}

int PlotMapping::YOfDb(double db) const {
    if (height == 0) {
        return kPlotOrigin;
    }
    return TruncToPixel(height / 80.0 * (40.0 - db)) + kPlotOrigin;
}

int PlotMapping::FrequencyAtX(int x) const {
    if (W3() == 0) {
        return static_cast<int>(kMinHz);
    }
    // The cap keeps pow finite for far-off x; at width 900, x = 300 gives exponent 1 and so 200
    // Hz.
    const double exponent = std::min(static_cast<double>(x) / W3(), 10.0);
    const double hz = 20.0 * std::pow(10.0, exponent);
    return static_cast<int>(std::clamp(std::trunc(hz), kMinHz, kMaxHz));
}

int PlotMapping::GainAtY(int y) const {
    if (height == 0) {
        return 0;
    }
    const double db = 40.0 - static_cast<double>(y) * 80.0 / height;
    return TruncToPixel(std::round(db));
}

}  // namespace korvo::graph
