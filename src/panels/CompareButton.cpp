/*
 * Paints a small captioned button whose lit state comes from outside: SetPressed and SetColour
 * store what they are given and request a repaint, and paintEvent derives the face, border and
 * caption colours from it.
 */
#include "panels/CompareButton.h"

#include <QPainter>

#include "controls/Skin.h"
#include "panels/GraphPalette.h"

namespace korvo::panels {

namespace {
constexpr int kCaptionPixels = 10;
constexpr qreal kRadius = 3.0;
}  // namespace

CompareButton::CompareButton(const QString& caption, const QColor& colour, QWidget* parent)
    : QAbstractButton(parent), m_colour(colour) {
    setText(caption);
    setFont(controls::skin::UiFont(kCaptionPixels, true));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void CompareButton::SetPressed(bool pressed) {
    if (pressed != m_pressed) {
        m_pressed = pressed;
        update();
    }
}

void CompareButton::SetColour(const QColor& colour) {
    m_colour = colour;
    update();
}

void CompareButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving each edge in by half a pixel centres the one-pixel border on whole pixels, so
    // antialiasing does not smear it.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor face = m_pressed ? m_colour : graph::ButtonReleased();
    painter.setPen(QPen(m_pressed ? m_colour.lighter(130) : QColor(110, 110, 110), 1.0));
    // The darker face shows only while the button is held down, whichever state is set.
    painter.setBrush(isDown() ? face.darker(130) : face);
    painter.drawRoundedRect(box, kRadius, kRadius);
    painter.setPen(m_pressed ? QColor(0, 0, 0) : QColor(255, 255, 255));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace korvo::panels
