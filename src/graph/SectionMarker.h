#pragma once

#include <array>

#include "dsp/FilterSection.h"
#include "dsp/ChannelFilterSet.h"
#include "graph/PlotGeometry.h"

namespace korvo::graph {

// Where the graph draws one filter section, in graph coordinates: its marker, the bandwidth
// handles of a band (empty for a high-pass or low-pass) and the rect its info text hangs in.
struct SectionMarker {
    Rect marker;
    Rect lowHandle;
    Rect highHandle;
    Rect info;
};

// The section's marker on a plot, placed from the settings its response was computed from, so
// marker and curve agree until the section's next Recompute. A section never computed has
// empty rects.
SectionMarker PlaceSectionMarker(const dsp::FilterSection& filter, const PlotMapping& plot);

// The outline of a section's own response against the 0 dB line: the plot's left edge at 0 dB,
// the response at every grid point, the plot's right edge at 0 dB.
inline constexpr int kAreaPoints = dsp::kGridPoints + 2;
std::array<Point, kAreaPoints> AreaPoints(const dsp::FilterSection& filter, const PlotMapping& plot);

// The summed curve of a channel's filter set, (x(f[i]), y(sum[i])) (after its SumCurve).
std::array<Point, dsp::kGridPoints> SumPoints(const dsp::ChannelFilterSet& set, const PlotMapping& plot);

}  // namespace korvo::graph
