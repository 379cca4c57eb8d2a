/*
 * Turns pointer positions into section settings: each drag removes the plot origin, maps the pixel
 * through PlotMapping, hands the value to a setter and recomputes last. The recompute matters
 * because markers are placed from the computed settings and would otherwise stay behind.
 */
#include "graph/SectionDrag.h"

#include <algorithm>
#include <cmath>

namespace korvo::graph {

int DragBandMarker(dsp::FilterSection& band, const PlotMapping& plot, Point p, Point dragOffset) {
    if (!band.IsBand()) {
        return -1;
    }
    const int x = std::clamp(p.x - dragOffset.x - kPlotOrigin, 0, plot.width);
    int y = std::clamp(p.y - dragOffset.y - kPlotOrigin, 0, plot.height);
    // Only y = 0 is replaced; at height 400 it yields 38 dB, not 40.
    if (y < 1) {
        y = 8;
    }
    const int raw = band.MoveBand(plot.FrequencyAtX(x), plot.GainAtY(y));
    band.Recompute(true);
    return raw;
}

void DragBandwidthHandle(dsp::FilterSection& band, const PlotMapping& plot, int x, bool lowHandle) {
    if (!band.IsBand()) {
        return;
    }
    const double fx = plot.FrequencyAtX(x - kPlotOrigin);
    const double f = std::clamp(band.SlotFrequency(), dsp::kMinFrequency, dsp::kMaxFrequency);
    // The ratio is turned round for the low handle so that dragging outward widens the band on
    // both sides: 1000 Hz with a handle at 500 Hz or 2000 Hz gives 1 octave.
    band.SetBandwidthOctaves(std::log2(lowHandle ? f / fx : fx / f));
    band.Recompute(true);
}

void DragCrossoverMarker(dsp::FilterSection& crossover, const PlotMapping& plot, Point p,
                         Point dragOffset, int otherFrequency) {
    if (crossover.IsBand()) {
        return;
    }
    const bool highPass = crossover.Kind() == dsp::kHighPass;
    const int x = p.x - dragOffset.x - kPlotOrigin;
    int hz = dsp::kMinFrequency;
    // Only a high-pass takes the minimum at the left edge; a low-pass there still goes through the
    // limit set by the other crossover.
    if (!highPass || x >= 1) {
        const int fx = plot.FrequencyAtX(std::clamp(x, 0, plot.width));
        hz = highPass ? std::min(fx, otherFrequency) : std::max(fx, otherFrequency);
    }
    crossover.MoveFrequency(hz);
    crossover.Recompute(true);
}

}  // namespace korvo::graph
