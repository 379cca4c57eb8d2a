/*
 * Turns mouse and wheel input into filter edits through m_pointer and reports them to the page at
 * a limited rate. A pointer event changes m_pointer, AfterPointer requests the repaint and starts
 * the timer, and NotifyPendingChange takes the pending element and emits it; the end of a gesture
 * calls it directly. Comparison flags live in the shared AppContext, while the two valid flags
 * tell the next paint which cached layers to rebuild.
 */
#include "panels/ResponseGraph.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "panels/CompareButton.h"
#include "panels/GraphPalette.h"

namespace korvo::panels {

namespace {

using korvo::graph::GraphCursor;
using korvo::graph::GraphLayout;
using korvo::graph::GraphPointer;
using korvo::graph::Point;

constexpr int kWheelNotch = 120;
constexpr int kSideChannels = 16;

// Floor rather than a cast, which rounds towards zero: x = -0.5 must give pixel -1, outside the
// widget, not 0.
Point ToPoint(const QPointF& p) {
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

}  // namespace

// Tracking is needed for hovering with no button held. Qt delays the resize event of a hidden
// widget until it is shown, so ApplyLayout is called here, after resize, to have a valid layout at
// once.
ResponseGraph::ResponseGraph(AppContext& context, model::Side mode, QWidget* parent)
    : QWidget(parent), m_context(context), m_mode(mode) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetupButtons();
    m_notifyTimer.setInterval(kNotifyIntervalMs);
    connect(&m_notifyTimer, &QTimer::timeout, this, &ResponseGraph::NotifyPendingChange);
    m_pointer.SetGainFollower([this](int index, int raw) { emit OnBandGainDragged(index, raw); });
    resize(sizeHint());
    ApplyLayout();
}

void ResponseGraph::SetupButtons() {
    for (int k = 0; k < kSideChannels; ++k) {
        auto* button = new CompareButton(QString::number(k + 1), Colour(k), this);
        const korvo::graph::Rect r = GraphLayout::ComparisonButton(k);
        button->setGeometry(r.left, r.top, r.Width(), r.Height());
        connect(button, &QAbstractButton::clicked, this, [this, k] { ToggleComparison(k); });
        m_buttons[static_cast<std::size_t>(k)] = button;
    }
}

CompareButton* ResponseGraph::ComparisonButton(int k) const {
    return k >= 0 && k < kSideChannels ? m_buttons[static_cast<std::size_t>(k)] : nullptr;
}

// Both sides share one flag array: channel 3 is entry 3 for Input and entry 19 for the other side.
int ResponseGraph::FlagIndex(int k) const {
    return m_mode == model::Side::Input ? k : kSideChannels + k;
}

QColor ResponseGraph::Colour(int k) const {
    return graph::ChannelColour(m_mode, k);
}

// The plot follows the widget's size; the markers are placed on it and every channel curve of
// the side is summed again.
void ResponseGraph::ApplyLayout() {
    m_layout = GraphLayout::ForSize(width(), height());
    m_pointer.SetPlot(m_layout.Mapping());
    auto& model = m_context.Model();
    for (int k = 0; k < kSideChannels; ++k) {
        model.FilterSet(m_mode, k).SumCurve();
    }
    InvalidateLayers();
}

void ResponseGraph::resizeEvent(QResizeEvent*) {
    // Skips summing sixteen curves when the layout already fits, as with the first event after
    // construction.
    if (width() != m_layout.client.Width() || height() != m_layout.client.Height()) {
        ApplyLayout();
    }
}

void ResponseGraph::SetChannel(int k) {
    if (k < 0 || k >= kSideChannels) {
        return;
    }
    // Must precede ShowButtonStates, which keeps this channel's button down, and the next overlay
    // build, which leaves this channel out of the comparison curves.
    m_channel = k;
    m_pointer.Attach(&m_context.Model().FilterSet(m_mode, k));
    ShowButtonStates();
    m_selected = -1;
    m_pointer.Set()->SumCurve();
    InvalidateLayers();
    update();
}

void ResponseGraph::ShowButtonStates() {
    const auto& flags = m_context.Comparisons();
    for (int k = 0; k < kSideChannels; ++k) {
        // The current channel's button is down whatever its flag says. The flag itself is kept, so
        // a flagged channel is compared again once another becomes current.
        const bool pressed = k == m_channel || flags[static_cast<std::size_t>(FlagIndex(k))];
        m_buttons[static_cast<std::size_t>(k)]->SetPressed(pressed);
    }
}

void ResponseGraph::Redraw(int index) {
    m_selected = index >= 0 && index < dsp::ChannelFilterSet::kFilterCount ? index : -1;
    if (CurrentSet() != nullptr) {
        CurrentSet()->SumCurve();
    }
    // Linked channels change with the current one, so their comparison curves are redrawn too.
    m_overlayValid = false;
    // The labels outside this area don't depend on the curves, so they need no repaint.
    update(DragRect());
}

void ResponseGraph::ToggleComparison(int k) {
    if (k < 0 || k >= kSideChannels || k == m_channel) {
        return;
    }
    auto& flag = m_context.Comparisons()[static_cast<std::size_t>(FlagIndex(k))];
    flag = !flag;
    ShowButtonStates();
    m_overlayValid = false;
    update();
}

void ResponseGraph::ClearComparisons() {
    auto& flags = m_context.Comparisons();
    for (int k = 0; k < kSideChannels; ++k) {
        flags[static_cast<std::size_t>(FlagIndex(k))] = false;
    }
    ShowButtonStates();
    m_overlayValid = false;
    update();
}

QRect ResponseGraph::DragRect() const {
    const korvo::graph::Rect& p = m_layout.plot;
    // A QRect made from two corners includes both, so a plot spanning 10 to 100 becomes 1 to 109.
    return QRect(QPoint(p.left, p.top), QPoint(p.right, p.bottom))
        .adjusted(-kMarkerReach, -kMarkerReach, kMarkerReach, kMarkerReach);
}

void ResponseGraph::NotifyPendingChange() {
    const int index = m_pointer.TakeChange();
    // An idle tick ends the timer; the next pointer event starts it again through AfterPointer.
    if (index == GraphPointer::kNone) {
        m_notifyTimer.stop();
        return;
    }
    emit OnGraphEdited(index);
}

void ResponseGraph::InvalidateLayers() {
    m_baseValid = false;
    m_overlayValid = false;
}

// --- pointer -----------------------------------------------------------------------------

void ResponseGraph::AfterPointer(bool repaint, int hoveredBefore) {
    // Callers read hoveredBefore ahead of the pointer call, otherwise the change would go unseen.
    // Moving off a marker onto empty plot keeps the selection.
    if (m_pointer.Hovered() != hoveredBefore && m_pointer.Hovered() != GraphPointer::kNone) {
        m_selected = -1;  // a newly touched marker shows its own area and info
    }
    if (repaint) {
        update(DragRect());
    }
    // Restarting a running timer would postpone its tick on every move, and a steady drag would
    // report nothing until the button is released.
    if (!m_notifyTimer.isActive()) {
        m_notifyTimer.start();
    }
}

void ResponseGraph::UpdateCursor(const Point& p) {
    switch (m_pointer.Cursor(p)) {
        case GraphCursor::SizeHorizontal:
            setCursor(Qt::SizeHorCursor);
            break;
        case GraphCursor::SizeAll:
            setCursor(Qt::SizeAllCursor);
            break;
        case GraphCursor::Arrow:
            unsetCursor();
            break;
    }
}

void ResponseGraph::mouseMoveEvent(QMouseEvent* event) {
    const Point p = ToPoint(event->position());
    const int before = m_pointer.Hovered();
    AfterPointer(m_pointer.Move(p), before);
    UpdateCursor(p);
}

void ResponseGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Point p = ToPoint(event->position());
    const int before = m_pointer.Hovered();
    // Moving first brings the hover state to the press position. The result is stored and Press
    // stands first in the condition below, so neither call is short-circuited.
    const bool moved = m_pointer.Move(p);
    AfterPointer(m_pointer.Press(p) || moved, before);
    UpdateCursor(p);
}

void ResponseGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pointer.Release();
    // The drag is over: the page takes its last change now, not on the next tick, so the
    // linked channels' copy belongs to this gesture.
    NotifyPendingChange();
    update(DragRect());
    UpdateCursor(ToPoint(event->position()));
}

void ResponseGraph::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int before = m_pointer.Hovered();
    AfterPointer(m_pointer.ResetGain(ToPoint(event->position())), before);
    NotifyPendingChange();  // the reset is the whole gesture
}

void ResponseGraph::wheelEvent(QWheelEvent* event) {
    // Fine-grained wheels send fractions of a notch, which add up here: three deltas of 50 make
    // 150, giving one notch and leaving 30. Division truncates towards zero, so -150 likewise
    // gives -1 and leaves -30.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / kWheelNotch;
    if (notches == 0) {
        // Part of a notch is accepted, so a parent that scrolls doesn't move while the remainder
        // builds up.
        event->accept();
        return;
    }
    m_wheelRemainder -= notches * kWheelNotch;
    const int before = m_pointer.Hovered();
    const bool changed = m_pointer.Wheel(ToPoint(event->position()), notches);
    if (changed) {
        AfterPointer(true, before);
        NotifyPendingChange();  // a wheel turn is a whole gesture
    }
    // A turn that changes nothing is left unaccepted and Qt passes it on to the parent.
    event->setAccepted(changed);
}

void ResponseGraph::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The ratio comes from the device actually painted on, which can differ from the widget's own
    // when it is rendered elsewhere. PaintGraph rebuilds any layer whose ratio doesn't match.
    const qreal dpr = painter.paintEngine() != nullptr && painter.paintEngine()->paintDevice()
                          ? painter.paintEngine()->paintDevice()->devicePixelRatio()
                          : devicePixelRatioF();
    PaintGraph(painter, event->rect(), dpr);
}

}  // namespace korvo::panels
