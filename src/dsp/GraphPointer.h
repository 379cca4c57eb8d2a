#pragma once

#include "dsp/ChannelFilterSet.h"

namespace korvo::dsp {

// Pointer shape the graph shows.
enum class GraphCursor { Arrow, SizeHorizontal, SizeAll };

// The pointer handling of the response graph on one channel's filter set, without a GUI: the
// widget feeds it graph coordinates and repaints when it says so. Band markers move frequency
// and gain, the bandwidth handles of a peaking band its Q, the high-pass and low-pass markers
// their frequency (never past the other one). Every change goes through the filters' setters,
// re-sums the channel curve and is remembered for the next TakeChange.
class GraphPointer {
public:
    static constexpr int kNone = -1;

    // Works on set (may be null: no channel); forgets the hovered filter and all drags.
    void Attach(ChannelFilterSet* set);
    ChannelFilterSet* Set() const { return m_set; }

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

    // Step 7 of the pointer handling: the element index changed since the last call, or kNone.
    int TakeChange();

    int Hovered() const { return m_hovered; }
    bool Active() const { return m_active; }
    bool Dragging() const;
    GraphCursor Cursor(Point p) const;

private:
    int FindMarker(Point p) const;
    void Hover(int index);
    bool SearchAgain(Point p);
    bool MoveBand(FilterSection& filter, Point p);
    bool MoveCrossover(FilterSection& filter, Point p);
    void MarkChanged(int index);
    FilterSection* HoveredFilter() const;

    ChannelFilterSet* m_set = nullptr;
    int m_hovered = kNone;
    int m_changedIndex = kNone;
    // Where a marker drag began, so a drag that keeps the x keeps the frequency exactly (the
    // marker's pixel maps back to a frequency up to one pixel lower).
    int m_pressX = 0;
    int m_pressHz = 0;
    bool m_active = false;
    bool m_changed = false;
};

}  // namespace korvo::dsp
