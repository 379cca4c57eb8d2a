/*
 * Draws two kinds of text label straight onto a widget. SkinLabel has a selectable font and an
 * optional background, while OverlayLabel paints its text alone and can shorten it to the current
 * width. Setters store a value and ask for a repaint; those that change the text or font also call
 * updateGeometry, because sizeHint is measured from both. A disabled label of either kind swaps
 * its own colour for the skin's disabled one.
 */
#include "controls/SkinLabel.h"

#include <QPainter>

#include "controls/Skin.h"

namespace korvo::controls {

SkinLabel::SkinLabel(QWidget* parent, const QString& text)
    : QWidget(parent), m_text(text), m_textColour(skin::Text()) {
    setFont(skin::NamedFont("Arial", 14));
}

void SkinLabel::SetText(const QString& text) {
    m_text = text;
    updateGeometry();
    update();
}

void SkinLabel::SetFontFace(const QString& face, int pixelSize, int style) {
    // The style is a set of bits, so 5 means bold and underlined. Underline is applied afterwards
    // to the finished font.
    QFont font = skin::NamedFont(face, pixelSize, (style & Bold) != 0, (style & Italic) != 0);
    font.setUnderline((style & Underline) != 0);
    setFont(font);
    updateGeometry();
    update();
}

void SkinLabel::SetColours(const QColor& text, const QColor& background) {
    m_textColour = text;
    m_background = background;
    update();
}

void SkinLabel::SetAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QSize SkinLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    // The 4 extra pixels in width cover the 2 pixel inset on both sides in paintEvent.
    return {metrics.horizontalAdvance(m_text) + 4, metrics.height() + 4};
}

void SkinLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A default-constructed QColor is invalid, so a label has no background until SetColours
    // passes one.
    if (m_background.isValid()) {
        painter.fillRect(rect(), m_background);
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(isEnabled() ? m_textColour : skin::TextDisabled());
    painter.setFont(font());
    painter.drawText(rect().adjusted(2, 0, -2, 0), static_cast<int>(m_alignment), m_text);
}

OverlayLabel::OverlayLabel(QWidget* parent, const QString& text)
    : QWidget(parent), m_text(text), m_colour(skin::Text()) {
    setFont(skin::UiFont(13));
    setAttribute(Qt::WA_TranslucentBackground);
}

void OverlayLabel::SetText(const QString& text) {
    m_text = text;
    updateGeometry();
    update();
}

void OverlayLabel::SetTextColour(const QColor& colour) {
    m_colour = colour;
    update();
}

void OverlayLabel::SetAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void OverlayLabel::SetEllipsis(bool ellipsis) {
    m_ellipsis = ellipsis;
    update();
}

QSize OverlayLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    // Measures the full text even with the ellipsis on, so shortening shows only when the layout
    // gives less room.
    return {metrics.horizontalAdvance(m_text) + 2, metrics.height() + 2};
}

void OverlayLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(isEnabled() ? m_colour : skin::TextDisabled());
    painter.setFont(font());
    // Shortened at paint time from the present width, so a resize needs no stored result to be
    // refreshed.
    const QString shown =
        m_ellipsis ? painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width()) : m_text;
    painter.drawText(rect(), static_cast<int>(m_alignment), shown);
}

}  // namespace korvo::controls
