// Painting of the fader and the two-position switch.
#include <QPainter>
#include <QPainterPath>

#include "controls/Fader.h"
#include "controls/Skin.h"

namespace korvo::controls {

namespace {
// Groove thickness in pixels. Half of it also serves as the corner radius and as the overhang past
// the end thumb centres, so changing it moves the ticks and the groove ends too.
constexpr qreal kGrooveWidth = 6.0;
}

// The groove runs from the first thumb centre to the last plus half its width at both ends, so its
// rounded ends are centred on the outermost thumb positions. With centres at 11 and 189 it starts
// at 8 and is 184 long.
QRectF Fader::TrackRect() const {
    const SliderGeometry g = Geometry();
    const qreal first = g.FirstCentre();
    const qreal last = g.LastCentre();
    if (m_vertical) {
        const qreal x = width() / 2.0 - kGrooveWidth / 2.0;
        return {x, first - kGrooveWidth / 2.0, kGrooveWidth, last - first + kGrooveWidth};
    }
    const qreal y = height() / 2.0 - kGrooveWidth / 2.0;
    return {first - kGrooveWidth / 2.0, y, last - first + kGrooveWidth, kGrooveWidth};
}

QRectF Fader::ThumbRect(int centre) const {
    const qreal along = m_thumbAlong;
    // A narrow widget limits the thumb so that a pixel stays free on both sides: the default 34 in
    // a widget 30 wide becomes 28.
    const qreal across = std::min<qreal>(m_thumbAcross, m_vertical ? width() - 2 : height() - 2);
    if (m_vertical) {
        return {width() / 2.0 - across / 2.0, centre - along / 2.0, across, along};
    }
    return {centre - along / 2.0, height() / 2.0 - across / 2.0, along, across};
}

void Fader::PaintTicks(QPainter& painter) const {
    if (m_tickCount <= 0) {
        return;
    }
    const SliderGeometry g = Geometry();
    const qreal gap = kGrooveWidth / 2.0 + 3.0;
    // Marks start 6 pixels from the middle, 3 clear of the groove, and the long ones end level
    // with the side of the thumb. The default 34 gives long marks out to 17 and short ones out to
    // 13.
    const qreal reach = std::min<qreal>(m_thumbAcross, m_vertical ? width() : height()) / 2.0;
    const qreal mid = m_vertical ? width() / 2.0 : height() / 2.0;
    // The count is of intervals, so both ends get a mark: 10 gives 11 marks, with long ones at 0,
    // 5 and 10. Working in qreal keeps the spacing even; a travel of 178 puts mark 1 at 17.8 past
    // the first centre, not 17.
    for (int i = 0; i <= m_tickCount; ++i) {
        const qreal at = g.FirstCentre() + static_cast<qreal>(g.Travel()) * i / m_tickCount + 0.5;
        const bool major = i % 5 == 0 || i == m_tickCount;
        painter.setPen(QPen(major ? skin::TextDim() : skin::BorderLight(), 1.0));
        const qreal outer = major ? reach : reach - 4.0;
        for (const qreal sign : {-1.0, 1.0}) {
            const QPointF a = m_vertical ? QPointF(mid + sign * gap, at) : QPointF(at, mid + sign * gap);
            const QPointF b = m_vertical ? QPointF(mid + sign * outer, at) : QPointF(at, mid + sign * outer);
            painter.drawLine(a, b);
        }
    }
}

void Fader::PaintTrack(QPainter& painter, int centre) const {
    const QRectF groove = TrackRect();
    painter.setPen(QPen(skin::Border(), 1.0));
    painter.setBrush(skin::Groove());
    painter.drawRoundedRect(groove, kGrooveWidth / 2.0, kGrooveWidth / 2.0);
    if (!m_activeTrack) {
        return;
    }
    // From the thumb toward the maximum end of the position range.
    QRectF lit = groove.adjusted(1, 1, -1, -1);
    // Only the edge at the thumb moves; the far edge stays at the bottom or right end of the
    // groove. The strip starts at the thumb's middle, and its first part is hidden once paintEvent
    // draws the thumb over it.
    if (m_vertical) {
        lit.setTop(centre);
    } else {
        lit.setLeft(centre);
    }
    const QColor accent = isEnabled() ? skin::Accent() : skin::DimmedLit(skin::Accent());
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(lit, 2.0, 2.0);
}

void Fader::PaintFaderThumb(QPainter& painter, int centre) const {
    const QRectF cap = ThumbRect(centre);
    // A disabled fader is not shown as active even while the drag flag is set, so it gets neither
    // the brighter face nor the accent mark.
    const bool active = isEnabled() && (m_dragging || hasFocus());
    QColor face = isEnabled() ? QColor(0x8a, 0x92, 0xa0) : skin::Raised();
    if (active) {
        face = face.lighter(118);
    }
    // The shadow goes down before the face and 1.5 pixels lower, so only its lower rim stays
    // visible.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawRoundedRect(cap.translated(0, 1.5), 3, 3);
    skin::PaintFace(painter, cap, face, skin::Border(), 3.0);
    // Grip lines and the centre mark.
    const QColor grip = QColor(0, 0, 0, 70);
    painter.setPen(QPen(grip, 1.0));
    // Two lines on either side leave the middle free for the 2-pixel centre mark.
    for (const qreal d : {-5.0, -3.0, 3.0, 5.0}) {
        if (m_vertical) {
            painter.drawLine(QPointF(cap.left() + 3, centre + d + 0.5), QPointF(cap.right() - 3, centre + d + 0.5));
        } else {
            painter.drawLine(QPointF(centre + d + 0.5, cap.top() + 3), QPointF(centre + d + 0.5, cap.bottom() - 3));
        }
    }
    const QColor mark = !isEnabled() ? skin::TextDisabled() : (active ? skin::Accent() : skin::Text());
    painter.setPen(QPen(mark, 2.0));
    if (m_vertical) {
        painter.drawLine(QPointF(cap.left() + 2, centre + 0.5), QPointF(cap.right() - 2, centre + 0.5));
    } else {
        painter.drawLine(QPointF(centre + 0.5, cap.top() + 2), QPointF(centre + 0.5, cap.bottom() - 2));
    }
}

void Fader::PaintSwitch(QPainter& painter) const {
    const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Half the shorter side turns the ends of the body into half circles, whichever way the switch
    // lies.
    const qreal radius = std::min(body.width(), body.height()) / 2.0;
    const bool on = m_position > m_min;
    const QColor lit = isEnabled() ? skin::Accent() : skin::DimmedLit(skin::Accent());
    const QColor fill = on ? lit : (isEnabled() ? skin::Groove() : skin::Pressed());
    painter.setPen(QPen(skin::Border(), 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, radius, radius);
    const SliderGeometry g = Geometry();
    const int centre = g.ThumbCentre(m_position);
    // The knob is the geometry's thumb less 2 pixels at either end, still centred on the same
    // point: a thumb of 20 gives a knob 16 long.
    QRectF knob = m_vertical ? QRectF(body.left() + 2, centre - g.thumb / 2.0 + 2, body.width() - 4, g.thumb - 4)
                             : QRectF(centre - g.thumb / 2.0 + 2, body.top() + 2, g.thumb - 4, body.height() - 4);
    const QColor face = isEnabled() ? (m_dragging || hasFocus() ? skin::Text() : QColor(0xc8, 0xcd, 0xd6))
                                    : skin::Raised();
    skin::PaintFace(painter, knob, face, skin::Border(), std::min(knob.width(), knob.height()) / 2.0);
}

void Fader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look == Look::Switch) {
        PaintSwitch(painter);
    } else {
        // One centre serves both track and thumb, so the lit part begins at the thumb's middle.
        // The order matters because later calls paint over earlier ones: the thumb has to cover
        // the ticks and groove beneath it.
        const int centre = Geometry().ThumbCentre(m_position);
        PaintTicks(painter);
        PaintTrack(painter, centre);
        PaintFaderThumb(painter, centre);
    }
    if (m_drawFocusRect && hasFocus() && isEnabled()) {
        skin::PaintFocusFrame(painter, rect(), 3.0);
    }
}

}  // namespace korvo::controls
