/*
 * Lets the user pick a row from a scrolling pop-up and reports it through Chosen. m_current is the
 * highlighted row, which the mouse and arrow keys move freely; m_previous is the row to return to.
 * Open sets both, Choose moves both, and hiding copies m_previous back, so an abandoned highlight
 * is lost. Painting, hit testing and scrolling share m_scroll, an offset in pixels.
 */
#include "controls/SelectorPopup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "controls/Skin.h"

namespace korvo::controls {

SelectorPopup::SelectorPopup(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    // Without tracking, move events arrive only while a button is held and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setFont(skin::NamedFont("Arial", 14));
    setFocusPolicy(Qt::StrongFocus);
}

void SelectorPopup::SetItems(const QStringList& items) {
    m_items = items;
    // Keeps the highlight inside a shortened list: row 4 becomes 1 when two items remain, and −1
    // when none do.
    m_current = std::min(m_current, static_cast<int>(m_items.size()) - 1);
    update();
}

int SelectorPopup::ContentWidth() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& item : m_items) {
        widest = std::max(widest, metrics.horizontalAdvance(item) + kTextPadding);
    }
    return widest;
}

void SelectorPopup::Open(const QRect& globalRect, int current) {
    m_current = current;
    m_previous = current;
    setGeometry(globalRect);
    // Scrolling depends on height(), so the geometry has to be set first.
    ScrollToRow(current);
    show();
    setFocus(Qt::PopupFocusReason);
}

int SelectorPopup::RowAt(const QPoint& point) const {
    if (!rect().contains(point)) {
        return -1;
    }
    // At y = 10 with a scroll of 44, (10 + 44) / 22 gives row 2. Space below the last item yields
    // −1.
    const int row = (point.y() + m_scroll) / kRowHeight;
    return row < static_cast<int>(m_items.size()) ? row : -1;
}

int SelectorPopup::MaxScroll() const { return std::max(0, ContentHeight() - height()); }

// Scrolls only as far as needed to show the whole row. In a window 330 high at scroll 0, row 15
// ends at 352, so the scroll becomes 22.
void SelectorPopup::ScrollToRow(int row) {
    if (row < 0) {
        return;
    }
    const int top = row * kRowHeight;
    if (top < m_scroll) {
        m_scroll = top;
    } else if (top + kRowHeight > m_scroll + height()) {
        m_scroll = top + kRowHeight - height();
    }
    m_scroll = std::clamp(m_scroll, 0, MaxScroll());
    update();
}

void SelectorPopup::Choose(int row) {
    m_current = row;
    // Must precede hide(), because hideEvent copies m_previous into m_current. Closed is therefore
    // emitted before Chosen when the list was visible.
    m_previous = row;
    hide();
    emit Chosen(row);
}

void SelectorPopup::Cancel() {
    m_current = m_previous;
    hide();
}

void SelectorPopup::mouseMoveEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    if (row >= 0 && row != m_current) {
        m_current = row;
        update();
    }
}

void SelectorPopup::mouseReleaseEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    if (row >= 0) {
        Choose(row);
    } else {
        Cancel();
    }
}

void SelectorPopup::keyPressEvent(QKeyEvent* event) {
    const int count = static_cast<int>(m_items.size());
    switch (event->key()) {
        case Qt::Key_Down: m_current = std::min(count - 1, m_current + 1); break;
        // The lower limit is −1 for an empty list, so no row is highlighted that does not exist.
        case Qt::Key_Up: m_current = std::max(count > 0 ? 0 : -1, m_current - 1); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_current >= 0) {
                Choose(m_current);
            } else {
                Cancel();
            }
            return;
        case Qt::Key_Escape: Cancel(); return;
        default: QWidget::keyPressEvent(event); return;
    }
    ScrollToRow(m_current);
}

void SelectorPopup::wheelEvent(QWheelEvent* event) {
    // One notch moves one row: a delta of −240 scrolls down 44 pixels, within the limits.
    m_scroll = std::clamp(m_scroll - event->angleDelta().y() / 120 * kRowHeight, 0, MaxScroll());
    update();
}

void SelectorPopup::hideEvent(QHideEvent* event) {
    // Also covers a hide that bypasses Choose and Cancel, such as Qt closing the popup on an
    // outside press.
    m_current = m_previous;
    QWidget::hideEvent(event);
    emit Closed();
}

void SelectorPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::Panel());
    painter.setFont(font());
    // Starts at the first row in view: at scroll 30 that is row 1, drawn from y = −8.
    for (int row = m_scroll / kRowHeight; row < static_cast<int>(m_items.size()); ++row) {
        const QRect box(0, row * kRowHeight - m_scroll, width(), kRowHeight);
        if (box.top() > height()) {
            break;
        }
        const bool selected = row == m_current;
        if (selected) {
            painter.fillRect(box.adjusted(1, 0, -1, 0), skin::Accent());
        }
        painter.setPen(selected ? skin::AccentText() : skin::Text());
        painter.drawText(box.adjusted(kTextPadding / 2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         m_items[row]);
    }
    // The thumb is scaled to the content: 440 pixels in a height of 330, scrolled by 110, give a
    // thumb 247.5 high starting at 82.5 and ending exactly at the bottom.
    if (MaxScroll() > 0) {
        const qreal ratio = static_cast<qreal>(height()) / ContentHeight();
        const qreal top = static_cast<qreal>(m_scroll) / ContentHeight() * height();
        painter.fillRect(QRectF(width() - 4, top, 3, height() * ratio), skin::BorderLight());
    }
    painter.setPen(skin::BorderLight());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace korvo::controls
