#pragma once

#include <functional>

#include "dsp/ChannelFilterSet.h"
#include "graph/PlotGeometry.h"
#include "graph/SectionMarker.h"

namespace korvo::graph {

// Pointer shape the graph shows.
enum class GraphCursor { Arrow, SizeHorizontal, SizeAll };

// What the pointer does with the hovered section.
struct MarkerPointerState {
    Point dragOffset;  // where the press sat from the marker's centre
    bool hovered = false;
    bool lowHandleHot = false;
    bool highHandleHot = false;
    bool dragging = false;
    bool lowHandleDragging = false;
    bool highHandleDragging = false;
};

// The pointer handling of the response graph on one channel's filter set, without a GUI: the
// widget feeds it graph coordinates and repaints when it says so. Band markers move frequency
// and gain, the bandwidth handles of a peaking band its Q, the high-pass and low-pass markers
// their frequency (never past the other one). Every change goes through the filters' setters,
// re-sums the channel curve and is remembered for the next TakeChange. The markers sit on the
// plot given to SetPlot.
class GraphPointer {
public:
    static constexpr int kNone = -1;

    // Works on set (may be null: no channel); forgets the hovered filter and all drags.
    void Attach(dsp::ChannelFilterSet* set);
    dsp::ChannelFilterSet* Set() const { return m_set; }
    void SetPlot(const PlotMapping& plot) { m_plot = plot; }
    const PlotMapping& Plot() const { return m_plot; }
    // Where element index (0..10) of the attached set sits on the plot.
    SectionMarker Marker(int index) const;
    // Called with the element and its new slot gain raw when a marker drag or a double click
    // changes a band's gain (the band panel's fader follows at once).
    void SetGainFollower(std::function<void(int index, int gainRaw)> follower);

    // Pointer moved (button held or not). True when the plot must be repainted.
    bool Move(Point p);
    // Button pressed: starts dragging the hovered marker or hot handle. True when a drag began.
    bool Press(Point p);
    // Button released: ends every drag and clears the hot handles.
    void Release();
    // Wheel over a peaking band's marker: steps its Q index, one table step per notch (positive
    // notches: higher Q). True when the index changed.
    bool Wheel(Point p, int notches);
    // Double click on a band marker: its gain becomes 0 dB. True when the gain changed.
    bool ResetGain(Point p);

    // The element changed since the last call (each change is reported once), or kNone.
    int TakeChange();

    int Hovered() const { return m_hovered; }
    // The pointer's state on the hovered section (all clear without one).
    const MarkerPointerState& HoveredState() const { return m_state; }
    bool Active() const { return m_active; }
    bool Dragging() const;
    GraphCursor Cursor(Point p) const;

private:
    int FindMarker(Point p) const;
    void Hover(int index);
    bool SearchAgain(Point p);
    bool MoveBand(dsp::FilterSection& filter, Point p);
    bool MoveCrossover(dsp::FilterSection& filter, Point p);
    void MarkChanged(int index);
    void FollowGain(int index, int raw) const;
    dsp::FilterSection* HoveredFilter() const;

    dsp::ChannelFilterSet* m_set = nullptr;
    PlotMapping m_plot;
    MarkerPointerState m_state;
    std::function<void(int, int)> m_gainFollower;
    int m_hovered = kNone;
    int m_changedIndex = kNone;
    // Where a marker drag began, so a drag that keeps the x keeps the frequency exactly (the
    // marker's pixel maps back to a frequency up to one pixel lower).
    int m_pressX = 0;
    int m_pressHz = 0;
    bool m_active = false;
    bool m_changed = false;
};

}  // namespace korvo::graph
