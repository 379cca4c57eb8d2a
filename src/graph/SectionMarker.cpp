/*
 * Turns computed filter data into what the graph draws: marker rectangles for one section, its
 * response outline, and the channel's summed curve. Nothing is recomputed here, so the results are
 * as current as the section's last Recompute and the set's last sum. Both curves take their x from
 * GridX, so points of the same grid index line up.
 */
#include "graph/SectionMarker.h"

#include "dsp/GridTables.h"
#include "graph/MarkerGeometry.h"

namespace korvo::graph {

namespace {

// Graph x of each grid frequency (the plot origin while the plot has no width).
int GridX(const PlotMapping& plot, std::size_t i) {
    return plot.W3() <= 0 ? kPlotOrigin : plot.XOfLogRel(dsp::GridTerms()[i].log10Rel);
}

}  // namespace

SectionMarker PlaceSectionMarker(const dsp::FilterSection& filter, const PlotMapping& plot) {
    const dsp::ComputedSettings& s = filter.Computed();
    SectionMarker m;
    // The default rectangles have no area, so Contains is false for every point and the section
    // can't be hit.
    if (!s.computed) {
        return m;
    }
    // Relies on the order of the kinds: those up to kHighShelf are bands, those after it
    // crossovers. The marker is set first because the handles and the info box are measured from
    // it.
    if (s.kind <= dsp::kHighShelf) {
        m.marker = BandMarkerRect(plot, s.frequency, s.gainDb);
        const HandleRects handles =
            BandHandleRects(plot, m.marker, s.frequency, s.bandwidth, s.gainDb);
        m.lowHandle = handles.low;
        m.highHandle = handles.high;
        m.info = BandInfoRect(plot, m.marker, s.cut);
    } else {
        const bool highPass = s.kind == dsp::kHighPass;
        m.marker = CrossoverMarkerRect(plot, s.frequency, highPass);
        m.info = CrossoverInfoRect(plot, m.marker, highPass);
    }
    return m;
}

std::array<Point, kAreaPoints> AreaPoints(const dsp::FilterSection& filter, const PlotMapping& plot) {
    std::array<Point, kAreaPoints> area{};
    const int zeroY = plot.YOfDb(0.0);
    area.front() = {kPlotOrigin, zeroY};
    const auto& response = filter.Response();
    for (std::size_t i = 0; i < response.size(); ++i) {
        // Shifted by one because the first element holds the left baseline point; the response may
        // have at most kGridPoints values, or the closing point has no room.
        area[i + 1] = {GridX(plot, i), plot.YOfDb(response[i])};
    }
    // Uses the full width, which can lie beyond 20 kHz: at width 902, W3 is 300, so 20 kHz sits at
    // 900 and the edge at 902.
    area.back() = {plot.width + kPlotOrigin, zeroY};
    return area;
}

std::array<Point, dsp::kGridPoints> SumPoints(const dsp::ChannelFilterSet& set, const PlotMapping& plot) {
    std::array<Point, dsp::kGridPoints> points{};
    const auto& sum = set.SumDb();
    for (std::size_t i = 0; i < sum.size(); ++i) {
        points[i] = {GridX(plot, i), plot.YOfDb(sum[i])};
    }
    return points;
}

}  // namespace korvo::graph
