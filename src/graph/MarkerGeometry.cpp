/*
 * Places the graph's markers, handles and info boxes as plain functions of a plot size and a
 * section's settings. PlotX works in plot-relative pixels, and Moved or an added kPlotOrigin turns
 * the result into graph coordinates. The handle and info functions take a marker rectangle that is
 * already shifted, so the marker has to be computed first and must not be shifted again.
 */
#include "graph/MarkerGeometry.h"

#include <algorithm>
#include <cmath>

namespace korvo::graph {

namespace {

// Plot-relative x of a frequency: trunc(log10(f / 20) * W3).
int PlotX(const PlotMapping& plot, double hz) {
    // The negated comparison also catches NaN, so log10 only sees positive values.
    if (plot.W3() == 0 || !(hz > 0.0)) {
        return 0;
    }
    return TruncToPixel(std::log10(hz / 20.0) * plot.W3());
}

Rect Moved(Rect r) {
    return {r.left + kPlotOrigin, r.top + kPlotOrigin, r.right + kPlotOrigin,
            r.bottom + kPlotOrigin};
}

Rect CenteredSquare(int cx, int cy, int size) {
    return {cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2};
}

}  // namespace

Rect BandMarkerRect(const PlotMapping& plot, int hz, double gainDb) {
    const int w = plot.width;
    const int h = plot.height;
    // The left limit of -8 lets the centre sit on the plot's left edge, while the top limit of 0
    // keeps the centre at least 8 pixels below the upper edge.
    int x = std::max(PlotX(plot, hz) - 8, -8);
    int y = std::max(TruncToPixel(h / 80.0 * (40.0 - gainDb)) - 8, 0);
    if (x + kBandMarkerSize > w + 8) {
        x = w + 8 - kBandMarkerSize;
    }
    if (y + kBandMarkerSize > h + 8) {
        y = h + 8 - kBandMarkerSize;
    }
    return Moved({x, y, x + kBandMarkerSize, y + kBandMarkerSize});
}

HandleRects BandHandleRects(const PlotMapping& plot, const Rect& marker, int hz, double bw,
                            double gainDb) {
    const int cy = marker.Center().y + (gainDb >= 0.0 ? 10 : -10);
    const double factor = std::pow(2.0, bw);
    // With width 900 (W3 300), 1000 Hz and bw 1, the high handle stands for 2000 Hz, at 600 + 35 +
    // 10 = 645, and the low one for 500 Hz, at 419 + 35 - 10 = 444.
    const int highX = PlotX(plot, hz * factor) + kPlotOrigin + 10;
    const int lowX = PlotX(plot, hz / factor) + kPlotOrigin - 10;
    return {CenteredSquare(lowX, cy, kHandleSize), CenteredSquare(highX, cy, kHandleSize)};
}

Rect CrossoverMarkerRect(const PlotMapping& plot, int hz, bool highPass) {
    const int w = plot.width;
    int x = PlotX(plot, hz) - 8;
    if (x < -7) {
        x = -8;
    }
    const int y = TruncToPixel(plot.height / 80.0 * (highPass ? 60.0 : 65.0));
    Rect r{x, y, x + kCrossoverMarkerWidth, y + kCrossoverMarkerHeight};
    // At the right edge the marker shrinks from 26 to 20 pixels instead of only sliding back: at
    // width 900, 20 kHz gives 880..900.
    if (x + kCrossoverMarkerWidth > w) {
        r.left = w - 20;
        r.right = w;
    }
    return Moved(r);
}

Rect BandInfoRect(const PlotMapping& plot, const Rect& marker, bool cut) {
    const int plotRight = plot.width + kPlotOrigin;
    Rect r{marker.left - 100, 0, marker.right + 100, 0};
    if (r.right > plotRight) {
        r.left -= r.right - plotRight;
        r.right = plotRight;
    }
    // Tested after the right edge, so on a plot narrower than the box the left edge wins and the
    // box runs out to the right.
    if (r.left < kPlotOrigin) {
        r.right += kPlotOrigin - r.left;
        r.left = kPlotOrigin;
    }
    if (cut) {
        r.top = marker.top - 50;
        r.bottom = marker.top + 50;
    } else {
        r.top = marker.top + 35;
        r.bottom = marker.bottom + 85;
    }
    return r;
}

Rect CrossoverInfoRect(const PlotMapping& plot, const Rect& marker, bool highPass) {
    const int plotRight = plot.width + kPlotOrigin;
    const int dy = highPass ? 25 : 20;
    Rect r{marker.left, marker.top + dy, marker.right + 50, marker.bottom + dy};
    if (r.right > plotRight) {
        r.left = plotRight - 66;
        r.right = plotRight;
    }
    return r;
}

}  // namespace korvo::graph
