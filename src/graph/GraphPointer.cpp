/*
 * Turns pointer input into edits of the attached filter set. Move finds the hovered filter and the
 * hot handles, Press starts a drag from what the last Move found, further Moves edit the filter,
 * and Release ends the drag. Wheel and ResetGain look up the marker under the pointer themselves.
 * Edits end in MarkChanged, which keeps the index until TakeChange collects it.
 */
#include "graph/GraphPointer.h"

#include <algorithm>
#include <utility>

#include "dsp/QTable.h"
#include "graph/SectionDrag.h"

namespace korvo::graph {

using dsp::FilterSection;
using dsp::ChannelFilterSet;

// The set is not owned and must stay alive until another one, or null, is attached. Any drag and
// any change not yet taken are dropped, because their indexes refer to the old set; the gain
// follower stays.
void GraphPointer::Attach(ChannelFilterSet* set) {
    m_state = {};
    m_set = set;
    m_hovered = kNone;
    m_active = false;
    m_changed = false;
    m_changedIndex = kNone;
}

// Placed anew from the filter's current values on each call, so a marker needs no update after an
// edit. Without a set, or for an index out of range, the result is a default marker.
SectionMarker GraphPointer::Marker(int index) const {
    if (m_set == nullptr || index < 0 || index >= ChannelFilterSet::kFilterCount) {
        return {};
    }
    return PlaceSectionMarker(m_set->Filter(index), m_plot);
}

void GraphPointer::SetGainFollower(std::function<void(int, int)> follower) {
    m_gainFollower = std::move(follower);
}

void GraphPointer::FollowGain(int index, int raw) const {
    if (m_gainFollower) {
        m_gainFollower(index, raw);
    }
}

FilterSection* GraphPointer::HoveredFilter() const {
    return m_set != nullptr && m_hovered != kNone ? &m_set->Filter(m_hovered) : nullptr;
}

bool GraphPointer::Dragging() const {
    return HoveredFilter() != nullptr &&
           (m_state.dragging || m_state.lowHandleDragging || m_state.highHandleDragging);
}

// Where markers overlap, the lowest index wins.
int GraphPointer::FindMarker(Point p) const {
    for (int i = 0; i < ChannelFilterSet::kFilterCount; ++i) {
        if (Marker(i).marker.Contains(p)) {
            return i;
        }
    }
    return kNone;
}

// Clears the whole mouse state, so a running drag or a hot handle ends here.
void GraphPointer::Hover(int index) {
    m_state = {};
    m_hovered = index;
    m_state.hovered = true;
    m_active = true;
}

// The first element whose marker holds the pointer becomes the hovered filter. Without one the
// graph is not active, but a hovered band stays so its area and info stay drawn.
bool GraphPointer::SearchAgain(Point p) {
    const int found = FindMarker(p);
    if (found == kNone) {
        // Leaving a marker asks for one repaint; further moves over empty space return false
        // because m_active is already off.
        const bool wasActive = m_active;
        m_active = false;
        return wasActive;
    }
    const bool repaint = found != m_hovered || !m_active;
    Hover(found);
    return repaint;
}

// Call it after the filter has its new values, since the set's curve is summed here. The set must
// not be null; the callers check that first.
void GraphPointer::MarkChanged(int index) {
    m_set->SumCurve();
    m_changed = true;
    m_changedIndex = index;
}

bool GraphPointer::Move(Point p) {
    if (m_set == nullptr) {
        return false;
    }
    FilterSection* filter = HoveredFilter();
    if (filter == nullptr) {
        return SearchAgain(p);
    }
    return filter->IsBand() ? MoveBand(*filter, p) : MoveCrossover(*filter, p);
}

// A hovered band: its marker follows a marker drag, its bandwidth follows a handle drag; over
// the marker or a handle of a peaking band the graph stays active, elsewhere the search starts
// again.
bool GraphPointer::MoveBand(FilterSection& filter, Point p) {
    auto& mouse = m_state;
    const SectionMarker placed = Marker(m_hovered);
    const bool peaking = filter.Kind() == dsp::kPeaking;
    const bool handleDrag = mouse.lowHandleDragging || mouse.highHandleDragging;
    // A handle drag keeps priority even when the pointer crosses the marker, and a marker drag
    // goes on when the pointer leaves it.
    if (!handleDrag && (mouse.dragging || placed.marker.Contains(p))) {
        if (mouse.dragging) {
            FollowGain(m_hovered, DragBandMarker(filter, m_plot, p, mouse.dragOffset));
            // With the pointer back at the x of the press, the frequency must be the one it
            // started with, so a purely vertical drag changes the gain only. If the drag step
            // turned 1000 Hz into 1003 Hz at that same x, 1000 is put back and the filter is
            // recomputed before the curve is summed.
            if (p.x == m_pressX && filter.SlotFrequency() != m_pressHz) {
                filter.SetFrequency(m_pressHz);
                filter.Recompute(true);
            }
            MarkChanged(m_hovered);
        }
        mouse.hovered = true;
        mouse.lowHandleHot = mouse.highHandleHot = false;
        m_active = true;
        return true;
    }
    // Only peaking bands have usable handles. The low one is tested first and excludes the high
    // one, so at most one is hot.
    const bool overLow = peaking && (mouse.lowHandleDragging || placed.lowHandle.Contains(p));
    const bool overHigh =
        peaking && !overLow && (mouse.highHandleDragging || placed.highHandle.Contains(p));
    if (overLow || overHigh) {
        mouse.lowHandleHot = overLow;
        mouse.highHandleHot = overHigh;
        if (handleDrag) {
            DragBandwidthHandle(filter, m_plot, p.x, mouse.lowHandleDragging);
            MarkChanged(m_hovered);
        }
        m_active = true;
        return true;
    }
    // Read before the flags are cleared: a handle that was hot needs one more repaint to lose its
    // highlight, even if the search finds nothing new.
    const bool wasHot = mouse.lowHandleHot || mouse.highHandleHot;
    mouse.lowHandleHot = mouse.highHandleHot = false;
    // SearchAgain stands first so that it runs in either case; after wasHot it could be skipped.
    return SearchAgain(p) || wasHot;
}

// A hovered high-pass or low-pass filter: its marker follows a drag; leaving the marker
// un-hovers it and the search starts again.
bool GraphPointer::MoveCrossover(FilterSection& filter, Point p) {
    if (m_state.dragging) {
        const int before = filter.SlotFrequency();
        const bool highPass = filter.Kind() == dsp::kHighPass;
        // The drag step also receives the frequency of the opposite crossover filter.
        const int other =
            highPass ? m_set->LowPass().SlotFrequency() : m_set->HighPass().SlotFrequency();
        DragCrossoverMarker(filter, m_plot, p, m_state.dragOffset, other);
        // Pointer moves that leave the frequency as it was cause neither a new sum nor a repaint.
        if (filter.SlotFrequency() != before) {
            MarkChanged(m_hovered);
            return true;
        }
        return false;
    }
    if (Marker(m_hovered).marker.Contains(p)) {
        const bool repaint = !m_active;
        m_active = true;
        return repaint;
    }
    // Unlike a band, a crossover filter does not stay hovered once the pointer leaves it. That
    // alone needs a repaint, so the result of the search is ignored.
    m_state = {};
    m_hovered = kNone;
    m_active = false;
    SearchAgain(p);
    return true;
}

bool GraphPointer::Press(Point p) {
    FilterSection* filter = HoveredFilter();
    // A band can stay hovered while the pointer is elsewhere, so m_active is checked too.
    if (filter == nullptr || !m_active) {
        return false;
    }
    auto& mouse = m_state;
    const Rect marker = Marker(m_hovered).marker;
    if (marker.Contains(p)) {
        const Point centre = marker.Center();
        // Keeps the marker from jumping to the pointer: with its centre at (200, 150), a press at
        // (203, 148) stores (3, -2), which later drag steps receive along with the pointer
        // position.
        mouse.dragOffset = {p.x - centre.x, p.y - centre.y};
        mouse.dragging = true;
        m_pressX = p.x;
        m_pressHz = filter->SlotFrequency();
        return true;
    }
    // The handles are not hit-tested here; the flags set by the last Move decide.
    if (mouse.lowHandleHot || mouse.highHandleHot) {
        mouse.lowHandleDragging = mouse.lowHandleHot;
        mouse.highHandleDragging = mouse.highHandleHot;
        return true;
    }
    return false;
}

// The filter stays hovered; hot handles are found again by the next Move.
void GraphPointer::Release() {
    if (HoveredFilter() != nullptr) {
        auto& mouse = m_state;
        mouse.dragging = mouse.lowHandleDragging = mouse.highHandleDragging = false;
        mouse.lowHandleHot = mouse.highHandleHot = false;
    }
}

bool GraphPointer::Wheel(Point p, int notches) {
    // Hover below resets the mouse state, so the wheel is ignored during a drag, which it would
    // otherwise cut off.
    if (m_set == nullptr || notches == 0 || Dragging()) {
        return false;
    }
    const int index = FindMarker(p);
    if (index == kNone || m_set->Filter(index).Kind() != dsp::kPeaking) {
        return false;
    }
    FilterSection& filter = m_set->Filter(index);
    Hover(index);
    const int before = filter.SlotQIndex();
    // The table runs from the highest Q down: a step up is one index lower.
    filter.SetQIndex(std::clamp(before - notches, 0, dsp::kQIndexCount - 1));
    // At an end of the table the clamp gives the old index back, so there is nothing to recompute:
    // from index 1, three notches up stop at 0, and the next one changes nothing.
    if (filter.SlotQIndex() == before) {
        return false;
    }
    filter.Recompute(true);
    MarkChanged(index);
    return true;
}

bool GraphPointer::ResetGain(Point p) {
    if (m_set == nullptr) {
        return false;
    }
    const int index = FindMarker(p);
    // Shelves can be reset too, while the wheel works on peaking bands only.
    if (index == kNone || !m_set->Filter(index).IsBand()) {
        return false;
    }
    FilterSection& filter = m_set->Filter(index);
    Hover(index);
    // Both must hold to skip the reset: a neutral raw gain alone is not enough if the filter does
    // not report itself neutral.
    if (filter.SlotGainRaw() == dsp::kGainRawNeutral && filter.IsNeutral()) {
        return false;
    }
    filter.SetGainRaw(dsp::kGainRawNeutral);
    filter.Recompute(true);
    FollowGain(index, filter.SlotGainRaw());
    MarkChanged(index);
    return true;
}

// Reading clears the change, so a second call gives kNone. Several edits between two calls leave
// only the index of the last one.
int GraphPointer::TakeChange() {
    if (!m_changed) {
        return kNone;
    }
    m_changed = false;
    return m_changedIndex;
}

GraphCursor GraphPointer::Cursor(Point p) const {
    const FilterSection* filter = HoveredFilter();
    if (filter == nullptr) {
        return GraphCursor::Arrow;
    }
    const auto& mouse = m_state;
    // During a drag the cursor keeps its shape even when the pointer has left the marker.
    const bool onMarker = mouse.dragging || (m_active && Marker(m_hovered).marker.Contains(p));
    if (mouse.lowHandleDragging || mouse.highHandleDragging ||
        (m_active && (mouse.lowHandleHot || mouse.highHandleHot))) {
        return GraphCursor::SizeHorizontal;
    }
    if (!onMarker) {
        return GraphCursor::Arrow;
    }
    return filter->Kind() == dsp::kPeaking ? GraphCursor::SizeAll : GraphCursor::SizeHorizontal;
}

}  // namespace korvo::graph
