/*
 * Turns pointer events into filter edits through a small state machine: Move decides which filter
 * is hovered and which handle is hot, Press turns that into a drag, later Moves carry the drag
 * out, and Release ends it. The drag and hot flags live in the hovered filter's own mouse state,
 * while this class holds the hovered index and whether the pointer is active on it. Press
 * therefore depends on an earlier Move, Wheel or ResetGain having found a filter. Edits end in
 * MarkChanged, which the owner polls with TakeChange.
 */
#include "dsp/GraphPointer.h"

#include <algorithm>

#include "dsp/QTable.h"

namespace korvo::dsp {

void GraphPointer::Attach(ChannelFilterSet* set) {
    // The old filter is looked up through m_set, so its mouse state has to be cleared before the
    // set is replaced, and the old set must still exist if one of its filters is hovered.
    if (FilterSection* old = HoveredFilter()) {
        old->mouse = {};
    }
    m_set = set;
    m_hovered = kNone;
    m_active = false;
    m_changed = false;
    m_changedIndex = kNone;
}

FilterSection* GraphPointer::HoveredFilter() const {
    return m_set != nullptr && m_hovered != kNone ? &m_set->Filter(m_hovered) : nullptr;
}

bool GraphPointer::Dragging() const {
    const FilterSection* f = HoveredFilter();
    return f != nullptr &&
           (f->mouse.dragging || f->mouse.lowHandleDragging || f->mouse.highHandleDragging);
}

int GraphPointer::FindMarker(Point p) const {
    // Where markers overlap, the lowest index wins. Callers check m_set for null first.
    for (int i = 0; i < ChannelFilterSet::kFilterCount; ++i) {
        if (m_set->Filter(i).MarkerRect().Contains(p)) {
            return i;
        }
    }
    return kNone;
}

void GraphPointer::Hover(int index) {
    if (FilterSection* old = HoveredFilter()) {
        // Resetting the whole mouse state also drops drags and hot handles, even when the same
        // filter is hovered again.
        old->mouse = {};
    }
    m_hovered = index;
    m_set->Filter(index).mouse.hovered = true;
    m_active = true;
}

// Step 1: the first element whose marker holds the pointer becomes the hovered filter. Without
// one the graph is not active, but a hovered band stays so its area and info stay drawn.
bool GraphPointer::SearchAgain(Point p) {
    const int found = FindMarker(p);
    if (found == kNone) {
        // Leaving a marker asks for one repaint. Further moves over empty graph find m_active
        // already false and return false.
        const bool wasActive = m_active;
        m_active = false;
        return wasActive;
    }
    const bool repaint = found != m_hovered || !m_active;
    Hover(found);
    return repaint;
}

void GraphPointer::MarkChanged(int index) {
    // The edited filter must have its new response by now, because the sum is rebuilt at once.
    // Only the latest index is kept, so two edits between TakeChange calls report the second.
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

// Step 2: a hovered band.
bool GraphPointer::MoveBand(FilterSection& filter, Point p) {
    auto& mouse = filter.mouse;
    const bool peaking = filter.Kind() == kPeaking;
    const bool handleDrag = mouse.lowHandleDragging || mouse.highHandleDragging;
    // A running handle drag skips this branch, so pulling a handle across the marker does not turn
    // into hovering the marker.
    if (!handleDrag && (mouse.dragging || filter.MarkerRect().Contains(p))) {
        if (mouse.dragging) {
            filter.MoveMarkerTo(p);
            // A purely vertical drag should change only the gain. If the marker's pixel mapped
            // back to a slightly different frequency, the pressed one is restored and the curve
            // rebuilt before it is summed.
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
    const bool overLow = peaking && (mouse.lowHandleDragging || filter.LowHandleRect().Contains(p));
    // The low handle wins where both rectangles hold the pointer, so at most one handle is hot and
    // Press can start only one handle drag.
    const bool overHigh =
        peaking && !overLow && (mouse.highHandleDragging || filter.HighHandleRect().Contains(p));
    if (overLow || overHigh) {
        mouse.lowHandleHot = overLow;
        mouse.highHandleHot = overHigh;
        if (handleDrag) {
            filter.MoveHandleTo(p.x);
            MarkChanged(m_hovered);
        }
        m_active = true;
        return true;
    }
    const bool wasHot = mouse.lowHandleHot || mouse.highHandleHot;
    mouse.lowHandleHot = mouse.highHandleHot = false;
    // The search has to come first: with the operands swapped, a handle that was hot would
    // short-circuit it and a marker under the pointer would be missed. wasHot adds the repaint
    // that removes the handle highlight.
    return SearchAgain(p) || wasHot;
}

// Step 3: a hovered high-pass or low-pass filter.
bool GraphPointer::MoveCrossover(FilterSection& filter, Point p) {
    if (filter.mouse.dragging) {
        const int before = filter.SlotFrequency();
        const bool highPass = filter.Kind() == kHighPass;
        const int other =
            highPass ? m_set->LowPass().SlotFrequency() : m_set->HighPass().SlotFrequency();
        filter.MoveCrossoverTo(p, other);
        // Pointer steps that leave the frequency as it was cause neither a new sum nor a reported
        // change.
        if (filter.SlotFrequency() != before) {
            MarkChanged(m_hovered);
            return true;
        }
        return false;
    }
    if (filter.MarkerRect().Contains(p)) {
        const bool repaint = !m_active;
        m_active = true;
        return repaint;
    }
    // Unlike a band, a crossover does not stay hovered once the pointer leaves its marker, so the
    // state is cleared before the search for another one.
    filter.mouse = {};
    m_hovered = kNone;
    m_active = false;
    SearchAgain(p);
    return true;
}

bool GraphPointer::Press(Point p) {
    FilterSection* filter = HoveredFilter();
    if (filter == nullptr || !m_active) {
        return false;
    }
    auto& mouse = filter->mouse;
    if (filter->MarkerRect().Contains(p)) {
        const Point centre = filter->MarkerRect().Center();
        // Remembers where inside the marker it was grabbed: a press 3 pixels right of the centre
        // stores an x offset of 3.
        mouse.dragOffset = {p.x - centre.x, p.y - centre.y};
        mouse.dragging = true;
        m_pressX = p.x;
        m_pressHz = filter->SlotFrequency();
        return true;
    }
    if (mouse.lowHandleHot || mouse.highHandleHot) {
        mouse.lowHandleDragging = mouse.lowHandleHot;
        mouse.highHandleDragging = mouse.highHandleHot;
        return true;
    }
    return false;
}

void GraphPointer::Release() {
    if (FilterSection* filter = HoveredFilter()) {
        auto& mouse = filter->mouse;
        mouse.dragging = mouse.lowHandleDragging = mouse.highHandleDragging = false;
        mouse.lowHandleHot = mouse.highHandleHot = false;
    }
}

bool GraphPointer::Wheel(Point p, int notches) {
    // Wheel steps are refused during a drag, because Hover would reset the drag flags.
    if (m_set == nullptr || notches == 0 || Dragging()) {
        return false;
    }
    const int index = FindMarker(p);
    if (index == kNone || m_set->Filter(index).Kind() != kPeaking) {
        return false;
    }
    FilterSection& filter = m_set->Filter(index);
    Hover(index);
    const int before = filter.SlotQIndex();
    // The table runs from the highest Q down: a step up is one index lower.
    filter.SetQIndex(std::clamp(before - notches, 0, kQIndexCount - 1));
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
    if (index == kNone || !m_set->Filter(index).IsBand()) {
        return false;
    }
    FilterSection& filter = m_set->Filter(index);
    Hover(index);
    // A bypassed band passes this test too, with 200 in the slot and the neutral flag set, so a
    // double click leaves its remembered gain alone.
    if (filter.SlotGainRaw() == kGainRawNeutral && filter.IsNeutral()) {
        return false;
    }
    filter.SetGainRaw(kGainRawNeutral);
    filter.Recompute(true);
    filter.NotifyGainFader();
    MarkChanged(index);
    return true;
}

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
    const auto& mouse = filter->mouse;
    // A drag keeps its cursor even when the pointer runs ahead of the marker.
    const bool onMarker = mouse.dragging || (m_active && filter->MarkerRect().Contains(p));
    if (mouse.lowHandleDragging || mouse.highHandleDragging ||
        (m_active && (mouse.lowHandleHot || mouse.highHandleHot))) {
        return GraphCursor::SizeHorizontal;
    }
    if (!onMarker) {
        return GraphCursor::Arrow;
    }
    return filter->Kind() == kPeaking ? GraphCursor::SizeAll : GraphCursor::SizeHorizontal;
}

}  // namespace korvo::dsp
