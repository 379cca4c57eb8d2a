/*
 * Lets the user step an integer with an up and a down arrow, by mouse, keyboard or wheel. With a
 * ValueField attached, the field's value is the starting point of a step and receives the result;
 * without one the widget's own value serves. Step changes the value and marks a change, and Notify
 * clears the mark and emits ValueChanged. A held mouse button repeats through a timer, so its
 * reports trail the steps, while keys and wheel report at once.
 */
#include "controls/StepArrows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "controls/ValueField.h"
#include "controls/Skin.h"
#include "text/DisplayType.h"

namespace korvo::controls {

StepArrows::StepArrows(QWidget* parent, int controlId) : QWidget(parent), m_id(controlId) {
    SetupControls();
    SetupConnections();
}

void StepArrows::SetupControls() {
    setFocusPolicy(Qt::TabFocus);
    m_messageHook = DefaultMessageHook();
    m_repeat.setInterval(kRepeatMs);
    m_repeat.setTimerType(Qt::PreciseTimer);
}

void StepArrows::SetupConnections() { connect(&m_repeat, &QTimer::timeout, this, &StepArrows::OnRepeat); }

// Only stores the pointer. Call it before SetRange, which is what passes the range to the field
// and takes the step mode from it.
void StepArrows::SetBuddy(ValueField* field) { m_field = field; }

void StepArrows::SetRange(int min, int max) {
    m_min = min;
    m_max = max;
    // A new range discards the old value and starts again at the minimum.
    m_value = min;
    if (m_field) {
        m_field->SetRange(min, max);
        m_mode = m_field->Type();
    }
}

void StepArrows::SetPos(int value) {
    // A value outside the range is refused, not clamped: with 0 to 100, setting 101 leaves the
    // value alone and passes an error text to the hook.
    if (value < m_min || value > m_max) {
        const int type = m_field ? m_field->Type() : m_mode;
        if (m_messageHook) {
            m_messageHook(this, QString::fromStdString(text::SetPosErrorText(type, m_language)));
        }
        return;
    }
    m_value = value;
    if (m_field) {
        m_field->SetValue(value);
    }
}

int StepArrows::GetPos() { return m_field ? m_field->GetValue() : m_value; }

void StepArrows::Disable(bool disabled) {
    setEnabled(!disabled);
    if (m_field) {
        m_field->Disable(disabled);
    }
    if (disabled) {
        // Ends a hold in progress; otherwise the timer would go on stepping a disabled control.
        m_repeat.stop();
        m_held = false;
    }
    update();
}

void StepArrows::Step(int delta) {
    // The field's value is the one the operator sees (it may have been typed, wheeled or set by
    // the page), so a step is a change when it leaves that value.
    const int base = m_field ? m_field->GetValue() : m_value;
    const int next = text::SpinStep(m_mode, base, delta, m_min, m_max);
    m_value = next;
    if (next != base) {
        // Set but not cleared here, so it lasts until Notify. A held arrow that no longer moves
        // the value causes no further reports.
        m_changed = true;
    }
    if (m_field) {
        m_field->SetValue(next);
    }
}

void StepArrows::Notify() {
    m_changed = false;
    emit ValueChanged(m_id, m_value);
}

// Notifies without looking at the change mark, so a key or wheel step that leaves the value as it
// was is still reported.
void StepArrows::StepOnce(int delta) {
    Step(delta);
    Notify();
}

void StepArrows::OnRepeat() {
    // Report what changed since the last tick, then repeat the held arrow; the change of this
    // step is reported on the next tick or on release.
    if (m_changed) {
        Notify();
    }
    // If steps add one and a press takes 5 to 6, the first tick reports 6 and moves to 7, and a
    // release then reports 7.
    Step(m_heldDelta);
}

void StepArrows::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    m_held = true;
    // The upper half steps up and the lower half down: at a height of 30, y 14 gives 1 and y 15
    // gives -1.
    m_heldDelta = event->position().y() < height() / 2.0 ? 1 : -1;
    Step(m_heldDelta);
    m_repeat.start();
    update();
}

void StepArrows::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_held || event->button() != Qt::LeftButton) {
        return;
    }
    m_held = false;
    m_repeat.stop();
    // Delivers the last step, which no tick has reported yet.
    if (m_changed) {
        Notify();
    }
    update();
}

void StepArrows::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        StepOnce(1);
    } else if (event->key() == Qt::Key_Down) {
        StepOnce(-1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void StepArrows::wheelEvent(QWheelEvent* event) {
    const int amount = event->angleDelta().y();
    if (!isEnabled() || amount == 0) {
        // Leaves the event to the parent widget, for example to scroll. A purely sideways wheel
        // movement also arrives here with 0.
        event->ignore();
        return;
    }
    StepOnce(amount > 0 ? 1 : -1);
}

void StepArrows::PaintArrow(QPainter& painter, const QRectF& box, bool up) const {
    // True only for the arrow being held, as the sign of the step tells which one that is.
    const bool pressed = m_held && (m_heldDelta > 0) == up;
    skin::PaintFace(painter, box, pressed ? skin::Pressed() : skin::Raised(), skin::Border(), 2.5);
    const QColor ink = !isEnabled() ? skin::TextDisabled() : (pressed ? skin::Accent() : skin::Text());
    skin::PaintIcon(painter, box.adjusted(2, 1, -2, -1), up ? skin::Icon::ArrowUp : skin::Icon::ArrowDown,
                    ink);
}

void StepArrows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = height() / 2.0;
    PaintArrow(painter, QRectF(0, 0, width(), half), true);
    PaintArrow(painter, QRectF(0, half, width(), height() - half), false);
}

}  // namespace korvo::controls
