#pragma once

#include "dsp/FilterSection.h"
#include "graph/PlotGeometry.h"

namespace korvo::graph {

// Drags of a section's marker and bandwidth handles, from graph coordinates. Each one changes
// the section through its setters (so the bytes the device gets) and recomputes its response.

// A band's marker to p less dragOffset (where the press sat from the marker's centre): the
// frequency at its x, the whole dB at its y (a marker dragged onto the top edge counts as 8
// pixels below it). Returns the new slot gain raw, or -1 for a high-pass or low-pass.
int DragBandMarker(dsp::FilterSection& band, const PlotMapping& plot, Point p, Point dragOffset);

// A peaking band's low (lowHandle) or high bandwidth handle to graph x: the octaves between the
// band's frequency and the frequency at x become its bandwidth.
void DragBandwidthHandle(dsp::FilterSection& band, const PlotMapping& plot, int x, bool lowHandle);

// A high-pass or low-pass marker to p less dragOffset, never past otherFrequency (the other
// crossover's); a high-pass dragged onto the plot's left edge goes to 20 Hz, off.
void DragCrossoverMarker(dsp::FilterSection& crossover, const PlotMapping& plot, Point p,
                         Point dragOffset, int otherFrequency);

}  // namespace korvo::graph
