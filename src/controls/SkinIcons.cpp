// Painted icons of the skin, drawn into a square centred in the given box.
#include <QPainter>
#include <QPainterPath>

#include "controls/Skin.h"

namespace korvo::controls::skin {

namespace {

// Takes the shorter side, so icons keep their proportions: a box of 30 by 16 gives a 16 by 16
// square, 7 pixels in from the left.
QRectF Square(const QRectF& box) {
    const qreal side = std::min(box.width(), box.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(box.center());
    return square;
}

// Coordinates are sixteenths of the square. The body is filled with the brush PaintIcon has set,
// and the two lines to its right form a cross.
void PaintSpeaker(QPainter& p, const QRectF& s) {
    QPainterPath path;
    const qreal u = s.width() / 16.0;
    path.moveTo(s.left() + 1 * u, s.top() + 6 * u);
    path.lineTo(s.left() + 4 * u, s.top() + 6 * u);
    path.lineTo(s.left() + 8 * u, s.top() + 2.5 * u);
    path.lineTo(s.left() + 8 * u, s.top() + 13.5 * u);
    path.lineTo(s.left() + 4 * u, s.top() + 10 * u);
    path.lineTo(s.left() + 1 * u, s.top() + 10 * u);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(s.left() + 10.5 * u, s.top() + 5.5 * u),
               QPointF(s.left() + 15 * u, s.top() + 10.5 * u));
    p.drawLine(QPointF(s.left() + 15 * u, s.top() + 5.5 * u),
               QPointF(s.left() + 10.5 * u, s.top() + 10.5 * u));
}

// Two capsules of 8 by 5 units are laid out around the origin and overlap by 2 units, from -1 to
// 1. The radius of 2.5 is half their height, which rounds the ends fully. The rotation then tilts
// the pair by 45 degrees.
void PaintLink(QPainter& p, const QRectF& s) {
    const qreal u = s.width() / 16.0;
    p.setBrush(Qt::NoBrush);
    p.save();
    p.translate(s.center());
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-7 * u, -2.5 * u, 8 * u, 5 * u), 2.5 * u, 2.5 * u);
    p.drawRoundedRect(QRectF(-1 * u, -2.5 * u, 8 * u, 5 * u), 2.5 * u, 2.5 * u);
    // Undoes the move and rotation only. The empty brush was set before the save and lasts until
    // PaintIcon restores the painter.
    p.restore();
}

void PaintPower(QPainter& p, const QRectF& s) {
    const QRectF ring = s.adjusted(s.width() * 0.18, s.width() * 0.2, -s.width() * 0.18,
                                   -s.width() * 0.16);
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, 120 * 16, -240 * 16);
    p.drawLine(QPointF(s.center().x(), s.top() + s.height() * 0.1), s.center());
}

void PaintTriangle(QPainter& p, const QRectF& s, bool up) {
    const qreal w = s.width() * 0.62;
    const qreal h = s.height() * 0.36;
    const QPointF c = s.center();
    QPainterPath path;
    // Since y grows downwards, a negative tip puts the point above the centre and the base below
    // it; a positive one swaps them.
    const qreal tip = up ? -h / 2 : h / 2;
    path.moveTo(c.x() - w / 2, c.y() - tip);
    path.lineTo(c.x() + w / 2, c.y() - tip);
    path.lineTo(c.x(), c.y() + tip);
    path.closeSubpath();
    // Without a pen the filled shape keeps its exact size. In a 16 pixel square that is about 9.9
    // wide and 5.8 high.
    p.setPen(Qt::NoPen);
    p.drawPath(path);
}

// Two overlapping frames: the window given back its size.
void PaintRestore(QPainter& p, const QRectF& inner, qreal shift) {
    p.setBrush(Qt::NoBrush);
    // The front frame sits at the lower left, smaller by shift in both directions. In a square of
    // 9 with a shift of 2 it covers x 0 to 7 and y 2 to 9.
    const QRectF front = inner.adjusted(0, shift, -shift, 0);
    p.drawRect(front);
    // Only the part of the rear frame that shows is traced: up from the front frame's top edge,
    // around the upper right corner and back to its right edge. The front frame has no fill, so a
    // full rectangle would show through it.
    p.drawPolyline(QPolygonF({QPointF(inner.left() + shift, front.top()),
                              QPointF(inner.left() + shift, inner.top()),
                              QPointF(inner.right(), inner.top()),
                              QPointF(inner.right(), front.bottom() - shift),
                              QPointF(front.right(), front.bottom() - shift)}));
}

}  // namespace

// Sets up a pen, a filling brush and the square, then lets the chosen case draw. The helpers
// change pen, brush or transform freely, because the save and restore around the switch return the
// painter as the caller had it.
void PaintIcon(QPainter& painter, const QRectF& box, Icon icon, const QColor& colour) {
    if (icon == Icon::None) {
        return;
    }
    const QRectF s = Square(box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the icon but stays at 1.4 or more: a 22 pixel square gives 2, while a
    // 12 pixel one would give 1.09 and is raised to 1.4.
    const qreal stroke = std::max<qreal>(1.4, s.width() / 11.0);
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    // Margin of the inner square that the simple shapes use. At 16 pixels it is about 3.5, which
    // leaves an inner side of about 9.
    const qreal m = s.width() * 0.22;
    const QRectF inner = s.adjusted(m, m, -m, -m);
    switch (icon) {
        case Icon::Mute: PaintSpeaker(painter, s); break;
        case Icon::Polarity:
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(inner);
            // The slash starts at 0.6 of the margin from the corners, so its ends reach beyond the
            // circle.
            painter.drawLine(QPointF(s.right() - m * 0.6, s.top() + m * 0.6),
                             QPointF(s.left() + m * 0.6, s.bottom() - m * 0.6));
            break;
        case Icon::Link: PaintLink(painter, s); break;
        case Icon::Close:
            painter.drawLine(inner.topLeft(), inner.bottomRight());
            painter.drawLine(inner.topRight(), inner.bottomLeft());
            break;
        case Icon::Plus:
            painter.drawLine(QPointF(inner.left(), s.center().y()), QPointF(inner.right(), s.center().y()));
            painter.drawLine(QPointF(s.center().x(), inner.top()), QPointF(s.center().x(), inner.bottom()));
            break;
        case Icon::Minus:
            painter.drawLine(QPointF(inner.left(), s.center().y()), QPointF(inner.right(), s.center().y()));
            break;
        case Icon::Power: PaintPower(painter, s); break;
        case Icon::ArrowUp: PaintTriangle(painter, s, true); break;
        case Icon::ArrowDown: PaintTriangle(painter, s, false); break;
        case Icon::Check:
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(QPolygonF({QPointF(inner.left(), s.center().y()),
                                            QPointF(s.center().x() - m * 0.2, inner.bottom()),
                                            QPointF(inner.right(), inner.top())}));
            break;
        case Icon::Maximise:
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(inner);
            break;
        case Icon::Restore: PaintRestore(painter, inner, m * 0.6); break;
        case Icon::None: break;
    }
    painter.restore();
}

}  // namespace korvo::controls::skin
