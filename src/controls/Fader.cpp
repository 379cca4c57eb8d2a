/*
 * Implements a slider moved by dragging, track clicks, keys and the wheel. Geometry() gathers
 * length, thumb, margins and range, and the mouse handlers use it to convert between pixels and
 * positions. During a press, moves only set m_changed, and a timer turns that into
 * PositionChanging; the release stops the timer and emits PositionChanged. Keys and the wheel emit
 * PositionChanged directly, while setting the position from code emits nothing.
 */
#include "controls/Fader.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace korvo::controls {

Fader::Fader(QWidget* parent, int controlId) : QWidget(parent), m_id(controlId) {
    SetupControls();
    SetupConnections();
}

void Fader::SetupControls() {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_notifyTimer.setInterval(kNotifyIntervalMs);
    m_notifyTimer.setTimerType(Qt::PreciseTimer);
}

void Fader::SetupConnections() {
    connect(&m_notifyTimer, &QTimer::timeout, this, &Fader::OnNotifyTimer);
}

// Leaves m_position alone, so set the range before calling SetPos, which clamps to it: with a
// maximum of 100, SetPos(150) gives 100.
void Fader::SetRangeMax(int value, bool redraw) {
    m_max = value;
    m_min = 0;
    if (redraw) {
        update();
    }
}

void Fader::SetPos(int position) {
    m_position = Clamp(position);
    update();
}

// Counts from the far end: with a maximum of 100, 30 becomes position 70. There is no clamp here,
// so `value` has to lie within 0..m_max. repaint() draws at once instead of waiting for the event
// loop.
void Fader::SetInvertPos(int value) {
    m_position = m_max - value;
    repaint();
}

// Returns the previous page size, so a caller can restore it.
int Fader::SetPageSize(int size) { return std::exchange(m_pageSize, size); }

void Fader::SetMargin(int left, int top, int right, int bottom) {
    m_margins[0] = left;
    m_margins[1] = top;
    m_margins[2] = right;
    m_margins[3] = bottom;
    update();
}

void Fader::SetVertical(bool vertical) {
    m_vertical = vertical;
    updateGeometry();
    update();
}

void Fader::SetLook(Look look) {
    m_look = look;
    update();
}

void Fader::SetThumbSize(int along, int across) {
    m_thumbAlong = std::max(1, along);
    m_thumbAcross = std::max(1, across);
    update();
}

void Fader::SetActiveTrack(bool on) {
    m_activeTrack = on;
    update();
}

void Fader::SetTickCount(int count) {
    m_tickCount = std::max(0, count);
    update();
}

void Fader::Enable(bool enabled) { setEnabled(enabled); }

void Fader::DrawFocusRect(bool draw) {
    m_drawFocusRect = draw;
    update();
}

void Fader::SetHandCursor(bool hand) {
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

SliderGeometry Fader::Geometry() const {
    SliderGeometry g;
    g.length = m_vertical ? height() : width();
    // A switch has a thumb half its length, whatever SetThumbSize was given: 24 pixels on a
    // 48-pixel switch.
    g.thumb = m_look == Look::Switch ? g.length / 2 : m_thumbAlong;
    // The margins are stored as left, top, right, bottom, so a vertical fader reads indexes 1 and
    // 3, a horizontal one 0 and 2.
    g.marginA = m_vertical ? m_margins[1] : m_margins[0];
    g.marginB = m_vertical ? m_margins[3] : m_margins[2];
    g.min = m_min;
    g.max = m_max;
    return g;
}

QSize Fader::sizeHint() const {
    if (m_look == Look::Switch) {
        return m_vertical ? QSize(24, 48) : QSize(48, 24);
    }
    return m_vertical ? QSize(m_thumbAcross + 8, 200) : QSize(200, m_thumbAcross + 8);
}

int Fader::Along(const QPointF& point) const {
    return static_cast<int>(m_vertical ? point.y() : point.x());
}

int Fader::Clamp(int position) const {
    // std::clamp needs its lower bound not above the upper one; the inner max keeps that true even
    // if m_max is below m_min.
    return std::clamp(position, m_min, std::max(m_min, m_max));
}

void Fader::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    const SliderGeometry g = Geometry();
    const int pointer = Along(event->position());
    const int centre = g.ThumbCentre(m_position);
    // A press on the thumb keeps its distance from the centre, so the thumb does not jump under
    // the pointer. With the centre at 100 and a 20-pixel thumb, pressing at 106 gives offset 6 and
    // target 100, and a drag starts. Pressing at 130 gives offset 0 and target 130, which is a
    // track click.
    m_grabOffset = std::abs(pointer - centre) <= g.thumb / 2 ? pointer - centre : 0;
    const int target = g.ClampCentre(pointer - m_grabOffset);
    if (target != centre) {
        // A click on the track steps one unit toward the pointer; it never jumps.
        const int step = g.PositionAt(target) >= m_position ? 1 : -1;
        const int stepped = Clamp(m_position + step);
        // At the end of the range the step is clamped away and nothing is marked as changed. The
        // `||` keeps a change that has not been reported yet.
        m_changed = m_changed || stepped != m_position;
        m_position = stepped;
        // Later moves of this press must not drag the thumb. The timer still starts below, so the
        // step is reported on its next tick.
        m_dragging = false;
        update();
    }
    m_notifyTimer.start();
}

void Fader::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !isEnabled()) {
        return;
    }
    const SliderGeometry g = Geometry();
    const int centre = g.ClampCentre(Along(event->position()) - m_grabOffset);
    if (centre == g.ThumbCentre(m_position)) {
        return;  // the thumb is where it is drawn; several positions may share a pixel
    }
    const int moved = Clamp(g.PositionAt(centre));
    if (moved != m_position) {
        m_position = moved;
        m_changed = true;
        update();
    }
}

void Fader::mouseReleaseEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = false;
    m_notifyTimer.stop();
    // A change still waiting for the timer is dropped, since PositionChanged carries the final
    // position. That signal is sent even if the press moved nothing.
    m_changed = false;
    update();
    emit PositionChanged(m_id, m_position);
}

// Merges all moves since the last tick into one signal with the newest position. The flag is
// cleared before emitting, so a change made while a slot runs is reported on the next tick.
void Fader::OnNotifyTimer() {
    if (m_changed) {
        m_changed = false;
        emit PositionChanging(m_id, m_position);
    }
}

// Up, Left and Page Up lower the position; their opposites raise it. Clamping comes after the
// switch: from 95 with a page of 10 and a maximum of 100, Page Down ends at 100. Keys not listed
// go to QWidget and emit nothing.
void Fader::keyPressEvent(QKeyEvent* event) {
    if (!isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    int next = m_position;
    switch (event->key()) {
        case Qt::Key_PageUp: next = m_position - m_pageSize; break;
        case Qt::Key_PageDown: next = m_position + m_pageSize; break;
        case Qt::Key_End: next = m_max; break;
        case Qt::Key_Home: next = m_min; break;
        case Qt::Key_Right:
        case Qt::Key_Down: next = m_position + 1; break;
        case Qt::Key_Left:
        case Qt::Key_Up: next = m_position - 1; break;
        default: QWidget::keyPressEvent(event); return;
    }
    m_position = Clamp(next);
    update();
    emit PositionChanged(m_id, m_position);
}

void Fader::wheelEvent(QWheelEvent* event) {
    if (!isEnabled()) {
        // Ignoring the event lets the parent have it, for example a scroll area around the fader.
        event->ignore();
        return;
    }
    const int amount = event->angleDelta().y();
    // Qt reports a usual wheel notch as 120. Turning the wheel away from the user is positive and
    // lowers the position, in line with the Up key.
    if (amount == -120) {
        m_position = Clamp(m_position + 1);
    } else if (amount == 120) {
        m_position = Clamp(m_position - 1);
    }
    update();
    emit PositionChanged(m_id, m_position);
}

// Gaining focus announces the current position although it has not changed. When a click brings
// the focus, this signal comes before the press moves anything.
void Fader::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
    emit PositionChanging(m_id, m_position);
}

void Fader::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// A disabled fader ignores the mouse release, so a drag cut short has to be ended here; otherwise
// the timer would go on running and m_dragging would stay set.
void Fader::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        EndDrag();
    }
    QWidget::changeEvent(event);
}

// Ends the drag without PositionChanged. The position stays where the drag left it.
void Fader::EndDrag() {
    m_dragging = false;
    m_changed = false;
    m_notifyTimer.stop();
    update();
}

}  // namespace korvo::controls
