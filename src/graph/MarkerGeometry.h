#pragma once

#include "graph/PlotGeometry.h"

namespace korvo::graph {

// Marker, bandwidth handle and info rectangles of the response graph, in graph coordinates
// (the plot-relative geometry moved by kPlotOrigin in x and y).

inline constexpr int kBandMarkerSize = 16;
inline constexpr int kHandleSize = 8;
inline constexpr int kCrossoverMarkerWidth = 26;
inline constexpr int kCrossoverMarkerHeight = 16;

struct HandleRects {
    Rect low;
    Rect high;
};

// 16 x 16 band marker centred on (x(hz), y(gainDb)), kept inside the plot by up to 8 pixels.
Rect BandMarkerRect(const PlotMapping& plot, int hz, double gainDb);

// 8 x 8 bandwidth handles at hz / 2^bw and hz * 2^bw, 10 pixels outside those frequencies;
// below the marker for a boost or flat band, above it for a cut.
HandleRects BandHandleRects(const PlotMapping& plot, const Rect& marker, int hz, double bw,
                            double gainDb);

// 26 x 16 high-pass marker on the -20 dB line, low-pass marker on the -25 dB line.
Rect CrossoverMarkerRect(const PlotMapping& plot, int hz, bool highPass);

// Info text rectangle of a band: around the marker, above it for a cut.
Rect BandInfoRect(const PlotMapping& plot, const Rect& marker, bool cut);

// Info text rectangle of a high-pass or low-pass marker.
Rect CrossoverInfoRect(const PlotMapping& plot, const Rect& marker, bool highPass);

}  // namespace korvo::graph
