// Painting of SkinButton: the face by state, then icon and caption.
#include <QPainter>

#include "controls/SkinButton.h"

namespace korvo::controls {

// Tests run from strongest state to weakest: disabled hides on, on hides the plain faces, and
// pressed hides hover. A button that is on, pressed and hovered therefore gets the darker lit
// colour, not the lighter one.
QColor SkinButton::FaceColour() const {
    if (!isEnabled()) {
        return m_on ? skin::DimmedLit(m_lit) : skin::Pressed();
    }
    if (m_on) {
        if (isDown()) {
            return m_lit.darker(125);
        }
        return m_hover ? m_lit.lighter(112) : m_lit;
    }
    if (isDown()) {
        return skin::Pressed();
    }
    return m_hover ? skin::RaisedHover() : skin::Raised();
}

void SkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = rect();
    const QColor face = FaceColour();
    // A disabled button that is on still gets its dimmed lit colour from FaceColour, but goes
    // through the bordered plain face here.
    if (m_on && isEnabled()) {
        skin::PaintLitFace(painter, box, face, 4.0);
    } else {
        skin::PaintFace(painter, box, face, skin::Border(), 4.0);
    }
    if (isDown()) {
        painter.setPen(QPen(QColor(0, 0, 0, 80), 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    }
    QColor ink = m_hover ? m_textHover : m_textNormal;
    if (m_on) {
        // The ink follows the face actually painted, so a pale lit colour (lightness above 150 of
        // 255) gets the accent text colour and a darker one white. This replaces the hover ink.
        ink = face.lightness() > 150 ? skin::AccentText() : QColor(0xff, 0xff, 0xff);
    }
    // Comes last so that it overrides both choices above.
    if (!isEnabled()) {
        ink = skin::TextDisabled();
    }
    const qreal shift = isDown() ? 1.0 : 0.0;
    // Pressing moves top and bottom alike, from 2 and -2 to 3 and -1, so the content drops one
    // pixel and keeps its height.
    QRectF content = box.adjusted(m_textPadding, 2 + shift, -m_textPadding, -2 + shift);
    if (m_icon != skin::Icon::None) {
        const qreal side = std::min<qreal>(16.0, content.height() - 4);
        QRectF iconBox(0, 0, side, side);
        if (text().isEmpty()) {
            iconBox.moveCenter(content.center());
        } else {
            iconBox.moveCenter(QPointF(content.left() + side / 2 + 2, content.center().y()));
            // The caption is centred and shortened in what the icon leaves. A 16 pixel icon starts
            // 2 pixels in, so the text area begins 22 pixels after the old left edge.
            content.setLeft(iconBox.right() + 4);
        }
        skin::PaintIcon(painter, iconBox, m_icon, ink);
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(ink);
        const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight,
                                                               static_cast<int>(content.width()));
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    if (hasFocus() && isEnabled()) {
        skin::PaintFocusFrame(painter, box.adjusted(2, 2, -2, -2), 3.0);
    }
}

}  // namespace korvo::controls
