/*
 * Shows the current item on a button and reports each user change as a signal carrying the
 * notification id and the index. Two paths lead there: a press and release on the button, Space or
 * F4 opens the popup, whose Chosen signal ends in OnChosen, while wheel steps go straight to
 * StepTo. SetCurrentIndex and ClearItems change the index silently. The popup holds its own item
 * list, so a change to m_items has to be passed on to it.
 */
#include "controls/Selector.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>

#include "controls/SelectorPopup.h"
#include "controls/SelectorPopupGeometry.h"
#include "controls/Skin.h"

namespace korvo::controls {

Selector::Selector(QWidget* parent, int notificationId)
    : QWidget(parent), m_notificationId(notificationId) {
    SetupControls();
    SetupConnections();
}

void Selector::SetupControls() {
    setFont(skin::NamedFont("Arial", 14));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    m_list = new SelectorPopup(this);
    m_list->hide();
}

void Selector::SetupConnections() {
    connect(m_list, &SelectorPopup::Chosen, this, &Selector::OnChosen);
    // The open look is painted from the popup's visibility, so closing without a choice needs a
    // repaint too.
    connect(m_list, &SelectorPopup::Closed, this, [this] { update(); });
}

// Adding does not select: the index stays −1 until it is set, stepped or chosen.
void Selector::AddItem(const QString& text) {
    m_items.append(text);
    m_list->SetItems(m_items);
    if (m_current < 0) {
        update();
    }
}

void Selector::ClearItems() {
    m_items.clear();
    m_current = -1;
    m_list->SetItems(m_items);
    update();
}

void Selector::SetCurrentIndex(int index) {
    // std::clamp needs its upper bound at or above the lower one, so the empty list is handled
    // first. With three items, 7 becomes 2 and −1 becomes 0.
    m_current = m_items.isEmpty() ? -1 : std::clamp(index, 0, Count() - 1);
    update();
}

QString Selector::ItemText(int index) const {
    return index >= 0 && index < Count() ? m_items[index] : QString();
}

bool Selector::IsListOpen() const { return m_list->isVisible(); }

void Selector::OpenList() {
    // The popup is a window of its own, so it is placed in global coordinates.
    const QRect buttonGlobal(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* screen = this->screen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // The minimum of 2 keeps the window rectangle non-empty when there are no items.
    const QRect place = PlaceDropList(buttonGlobal, m_list->ContentWidth(),
                                      std::max(m_list->ContentHeight(), 2), workArea);
    m_list->Open(place, m_current);
    update();
}

void Selector::OnChosen(int index) {
    m_current = index;
    update();
    emit SelectionChosen(m_notificationId, index);
}

// The signal goes out even when clamping leaves the index where it was. With nothing selected, a
// step in either direction lands on item 0.
void Selector::StepTo(int index) {
    if (m_items.isEmpty()) {
        return;
    }
    m_current = std::clamp(index, 0, Count() - 1);
    update();
    emit SelectionChosen(m_notificationId, m_current);
}

void Selector::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_pressed = true;
        update();
    }
}

void Selector::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    m_pressed = false;
    // Releasing outside the button abandons the press without opening the list.
    if (rect().contains(event->position().toPoint())) {
        OpenList();
    }
    update();
}

void Selector::wheelEvent(QWheelEvent* event) {
    if (!isEnabled() || IsListOpen()) {
        event->ignore();
        return;
    }
    // Small deltas from fine wheels add up until they reach a full step: eight events of 15 make
    // 120. The clamp limits one event to one step, and the reset drops any excess.
    m_wheel = std::clamp(m_wheel + event->angleDelta().y(), -kWheelStep, kWheelStep);
    if (m_wheel <= -kWheelStep) {
        m_wheel = 0;
        StepTo(m_current + 1);
    } else if (m_wheel >= kWheelStep) {
        m_wheel = 0;
        StepTo(m_current - 1);
    }
}

void Selector::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_F4) {
        OpenList();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Selector::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void Selector::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

QSize Selector::sizeHint() const {
    // An item 60 pixels wide gives a content width of 70 and a hint of 96; paintEvent then leaves
    // 96 − 20 − 12 = 64 pixels, so the text is not elided.
    return {std::max(80, m_list->ContentWidth() + 26), 26};
}

void Selector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool open = IsListOpen();
    const QColor face = !isEnabled() ? skin::Pressed()
                        : (m_pressed || open) ? skin::Pressed()
                        : m_hover ? skin::RaisedHover()
                                  : skin::Raised();
    skin::PaintFace(painter, rect(), face, open ? skin::Accent() : skin::Border(), 4.0);
    const qreal arrowWidth = 18.0;
    const QRectF arrow(width() - arrowWidth - 2, 0, arrowWidth, height());
    const QColor ink = isEnabled() ? skin::Text() : skin::TextDisabled();
    painter.setPen(QPen(skin::Border(), 1.0));
    // Half-pixel coordinates centre the one-pixel pen on a single column, keeping the line sharp
    // under antialiasing.
    painter.drawLine(QPointF(arrow.left() - 0.5, 5), QPointF(arrow.left() - 0.5, height() - 5));
    skin::PaintIcon(painter, arrow.adjusted(3, 4, -3, -4), open ? skin::Icon::ArrowUp : skin::Icon::ArrowDown,
                    isEnabled() ? skin::Accent() : skin::TextDisabled());
    painter.setFont(font());
    painter.setPen(ink);
    const QRectF textBox(8, 0, arrow.left() - 12, height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(CurrentText(), Qt::ElideRight,
                                                      static_cast<int>(textBox.width())));
}

}  // namespace korvo::controls
