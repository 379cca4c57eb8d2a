/*
 * Shows device levels as a bar of coloured segments. A report passes through MeterBallistics,
 * which picks the frame, and a repaint is asked for only when that frame changes; paintEvent then
 * lights the segments up to it. Since the frame moves one step per report, the bar's speed depends
 * on how often Update is called.
 */
#include "controls/LevelMeter.h"

#include <QPainter>

#include "controls/Skin.h"

namespace korvo::controls {

namespace {
constexpr int kSegments = MeterBallistics::kFrameCount - 1;
// Segment numbers count from 1. Yellow starts to light at a target level of 98 and red at 110.
constexpr int kFirstYellow = 12;  // segments 12..15 yellow, 16..17 red
constexpr int kFirstRed = 16;
}  // namespace

// This attribute tells Qt not to clear the background, so paintEvent has to fill the whole
// rectangle itself.
LevelMeter::LevelMeter(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void LevelMeter::Update(int level, bool linkOpen) {
    const int before = m_ballistics.Frame();
    if (m_ballistics.Update(level, linkOpen) != before) {
        update();
    }
}

void LevelMeter::Reset() {
    m_ballistics.Reset();
    update();
}

void LevelMeter::SetVertical(bool vertical) {
    m_vertical = vertical;
    updateGeometry();
    update();
}

QSize LevelMeter::sizeHint() const { return m_vertical ? QSize(10, 120) : QSize(120, 10); }

QColor LevelMeter::SegmentColour(int segment) const {
    if (segment >= kFirstRed) {
        return skin::MeterRed();
    }
    return segment >= kFirstYellow ? skin::MeterYellow() : skin::MeterGreen();
}

void LevelMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), skin::Groove());
    const QRectF inner = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal length = m_vertical ? inner.height() : inner.width();
    // Gaps are drawn only from 51 pixels of length, where a segment has at least 3; on a shorter
    // bar they would take up too much of it.
    const qreal gap = length >= 3.0 * kSegments ? 1.0 : 0.0;
    const qreal step = length / kSegments;
    painter.setPen(Qt::NoPen);
    for (int segment = 1; segment <= kSegments; ++segment) {
        const qreal from = (segment - 1) * step;
        // Screen y grows downward, so a vertical bar is laid from the bottom up to put segment 1
        // lowest.
        QRectF box = m_vertical ? QRectF(inner.left(), inner.bottom() - from - step + gap,
                                         inner.width(), step - gap)
                                : QRectF(inner.left() + from, inner.top(), step - gap, inner.height());
        QColor colour = SegmentColour(segment);
        // Unlit segments keep 22 percent of their own colour, so the yellow and red zones can be
        // made out even at frame 0.
        if (segment > Frame()) {
            colour = QColor::fromRgbF(colour.redF() * 0.22 + skin::MeterOff().redF() * 0.78,
                                      colour.greenF() * 0.22 + skin::MeterOff().greenF() * 0.78,
                                      colour.blueF() * 0.22 + skin::MeterOff().blueF() * 0.78);
        }
        painter.setBrush(colour);
        painter.drawRoundedRect(box, 1.0, 1.0);
    }
    painter.setPen(QPen(skin::Border(), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace korvo::controls
