/*
 * Paints a button whose look depends on three states: pressed, hovered and selected. The enter and
 * leave handlers and SetSelected change a flag and request a repaint, and paintEvent derives all
 * colours from the flags, then draws the face, the chevron and the caption in that order. A click
 * does not change the selection here; the owner sets it through SetSelected.
 */
#include "panels/OverviewArrow.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "controls/Skin.h"

namespace korvo::panels {

namespace skin = controls::skin;

OverviewArrow::OverviewArrow(Direction direction, QWidget* parent)
    : QAbstractButton(parent), m_direction(direction) {
    setFont(skin::UiFont(13, true));
    setAttribute(Qt::WA_Hover);
    // Neither a click nor the Tab key moves keyboard focus to the button.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void OverviewArrow::SetCaption(const QString& caption) {
    setText(caption);
    update();
}

void OverviewArrow::SetSelected(bool selected) {
    // Setting the same state again costs no repaint, so an owner can update all its arrows on each
    // change.
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

QSize OverviewArrow::sizeHint() const {
    return m_direction == Direction::Down ? QSize(150, 52) : QSize(42, 160);
}

void OverviewArrow::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void OverviewArrow::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void OverviewArrow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = rect();
    // Pressed wins over hover, so the face darkens or changes under the pointer as soon as the
    // button goes down.
    const QColor face =
        isDown() ? skin::Pressed() : (m_hover ? skin::RaisedHover() : skin::Raised());
    // The tint starts from the face chosen above, so press and hover still show on a selected
    // button. The weights add up to 1, which keeps each component within 0 to 1: 0.2 in the face
    // and 0.8 in the accent give 0.38.
    if (m_selected) {
        // Lit: a face tinted by the accent with an accent outline.
        const QColor tint = QColor::fromRgbF(face.redF() * 0.7 + skin::Accent().redF() * 0.3,
                                             face.greenF() * 0.7 + skin::Accent().greenF() * 0.3,
                                             face.blueF() * 0.7 + skin::Accent().blueF() * 0.3);
        skin::PaintFace(painter, box, tint, skin::Accent(), 6.0);
    } else {
        skin::PaintFace(painter, box, face, skin::Border(), 6.0);
    }
    const QColor ink =
        m_selected ? QColor(0xff, 0xff, 0xff) : (m_hover ? skin::Text() : skin::TextDim());
    if (m_direction == Direction::Down) {
        // The chevron takes x 10 to 32 and the caption starts at 36, so the two never overlap.
        const QRectF arrow(box.left() + 10, box.top(), 22, box.height());
        PaintChevron(painter, arrow, m_selected ? skin::Accent().lighter(135) : ink);
        PaintCaption(painter, box.adjusted(36, 0, -8, 0), ink);
    } else {
        // At the hinted width of 42 the side is 26; a 30 pixel wide button gets 22. The chevron's
        // square ends at the vertical centre and the caption starts 6 pixels below it, so the pair
        // stays together at any height.
        const qreal side = std::min<qreal>(box.width() - 8, 26);
        const QRectF arrow(box.center().x() - side / 2, box.center().y() - side, side, side);
        PaintChevron(painter, arrow, m_selected ? skin::Accent().lighter(135) : ink);
        PaintCaption(painter, QRectF(box.left() + 2, box.center().y() + 6, box.width() - 4, 22),
                     ink);
    }
}

// Fills a triangle scaled to the shorter side of box. For a side of 26, s is 10.92: the triangle
// is 2s, about 21.8, across and 1.1s, about 12, along its direction, so it stays inside the box.
void OverviewArrow::PaintChevron(QPainter& painter, const QRectF& box, const QColor& ink) const {
    const qreal s = std::min(box.width(), box.height()) * 0.42;
    const QPointF c = box.center();
    QPainterPath path;
    switch (m_direction) {
        case Direction::Left:
            path.moveTo(c + QPointF(s * 0.5, -s));
            path.lineTo(c + QPointF(-s * 0.6, 0));
            path.lineTo(c + QPointF(s * 0.5, s));
            break;
        case Direction::Right:
            path.moveTo(c + QPointF(-s * 0.5, -s));
            path.lineTo(c + QPointF(s * 0.6, 0));
            path.lineTo(c + QPointF(-s * 0.5, s));
            break;
        case Direction::Down:
            path.moveTo(c + QPointF(-s, -s * 0.5));
            path.lineTo(c + QPointF(0, s * 0.6));
            path.lineTo(c + QPointF(s, -s * 0.5));
            break;
    }
    path.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(path);
}

void OverviewArrow::PaintCaption(QPainter& painter, const QRectF& box, const QColor& ink) const {
    if (text().isEmpty()) {
        return;
    }
    painter.setPen(ink);
    painter.setFont(font());
    // Beside the Down chevron the caption starts at the left, next to the arrow; under a side
    // chevron it is centred on the same axis.
    const Qt::Alignment align =
        m_direction == Direction::Down ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    painter.drawText(box, static_cast<int>(align), text());
}

}  // namespace korvo::panels
