/*
 * Draws a check box and a captioned group frame with QPainter, taking default colours and fonts
 * from the skin. The check box keeps its state in its own on flag, which a click or SetOn changes,
 * and paintEvent reads that flag together with the enabled, pressed and hover states. The group
 * frame only paints; it neither places nor clips its children. Setters in both classes store a
 * value and request a repaint, so the drawing is rebuilt from the fields.
 */
#include "controls/SkinCheckBox.h"

#include <QPainter>

#include "controls/Skin.h"

namespace korvo::controls {

namespace {
constexpr int kBoxSize = 16;
constexpr int kSpacing = 6;
}  // namespace

SkinCheckBox::SkinCheckBox(QWidget* parent, const QString& text)
    : QAbstractButton(parent),
      m_background(skin::CheckBoxDefaultBackground()),
      m_textColour(skin::Text()) {
    setText(text);
    setFont(skin::UiFont(13));
    setFocusPolicy(Qt::TabFocus);
    // The on flag is separate from QAbstractButton's checked state. This connection is made first,
    // so a directly connected slot added to clicked later already sees the new value in IsOn.
    connect(this, &QAbstractButton::clicked, this, [this] { SetOn(!m_on); });
}

void SkinCheckBox::SetOn(bool on) {
    if (m_on != on) {
        m_on = on;
        update();
    }
}

void SkinCheckBox::SetTextOnLeft(bool left) {
    m_textOnLeft = left;
    update();
}

void SkinCheckBox::SetBackgroundColour(const QColor& colour) {
    m_background = colour;
    update();
}

void SkinCheckBox::SetTextColour(const QColor& colour) {
    m_textColour = colour;
    update();
}

QSize SkinCheckBox::sizeHint() const {
    // A caption 40 pixels wide gives 16 + 6 + 40 + 4 = 66. The height never falls below 20, the
    // box plus 4.
    const QFontMetrics metrics(font());
    return {kBoxSize + kSpacing + metrics.horizontalAdvance(text()) + 4,
            std::max(kBoxSize + 4, metrics.height() + 4)};
}

void SkinCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_background.isValid()) {
        painter.fillRect(rect(), m_background);
    }
    const qreal top = (height() - kBoxSize) / 2.0;
    // One pixel stays free at the outer edge for the outline. With the text on the left and a
    // width of 100, the box starts at 83 and the text area ends at 77.
    const qreal left = m_textOnLeft ? width() - kBoxSize - 1.0 : 1.0;
    const QRectF box(left, top, kBoxSize, kBoxSize);
    if (m_on && isEnabled()) {
        skin::PaintLitFace(painter, box, skin::Accent(), 3.0);
        skin::PaintIcon(painter, box.adjusted(1, 1, -1, -1), skin::Icon::Check, skin::AccentText());
    } else {
        skin::PaintFace(painter, box, isDown() ? skin::Pressed() : skin::FieldBackground(),
                        underMouse() ? skin::Accent() : skin::BorderLight(), 3.0);
        // Reached when on only if the control is disabled, so the mark stays visible in the
        // disabled colour.
        if (m_on) {
            skin::PaintIcon(painter, box.adjusted(1, 1, -1, -1), skin::Icon::Check, skin::TextDisabled());
        }
    }
    painter.setFont(font());
    painter.setPen(isEnabled() ? m_textColour : skin::CheckBoxDisabledText());
    const QRectF textBox = m_textOnLeft ? QRectF(0, 0, left - kSpacing, height())
                                        : QRectF(box.right() + kSpacing, 0, width() - box.right() - kSpacing, height());
    painter.drawText(textBox, Qt::AlignVCenter | (m_textOnLeft ? Qt::AlignRight : Qt::AlignLeft), text());
}

GroupFrame::GroupFrame(QWidget* parent, const QString& caption)
    : QWidget(parent), m_caption(caption), m_frame(skin::BorderLight()), m_captionColour(skin::TextDim()) {
    setFont(skin::UiFont(12, true));
}

void GroupFrame::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void GroupFrame::SetColours(const QColor& frame, const QColor& caption) {
    m_frame = frame;
    m_captionColour = caption;
    update();
}

// Two pixels more than the height of the caption box in paintEvent, which leaves a small gap above
// the children.
int GroupFrame::CaptionHeight() const { return QFontMetrics(font()).height() + 4; }

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const qreal captionMid = metrics.height() / 2.0 + 1;
    // The half pixel inset puts the one pixel outline on pixel centres. The top edge runs through
    // the middle of the caption.
    const QRectF frame = QRectF(rect()).adjusted(0.5, captionMid, -0.5, -0.5);
    const QString padded = m_caption.isEmpty() ? QString() : " " + m_caption + " ";
    const QRectF captionBox(10, 0, metrics.horizontalAdvance(padded), metrics.height() + 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(skin::Panel());
    // The panel is filled before clipping, so it also lies behind the lower half of the caption.
    painter.drawRoundedRect(frame, 5, 5);
    // The outline stops at the caption.
    QRegion outside(rect());
    // An empty caption makes a box of zero width, which removes nothing and leaves the outline
    // unbroken.
    outside -= captionBox.toAlignedRect();
    painter.setClipRegion(outside);
    painter.setPen(QPen(m_frame, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 5, 5);
    // The caption lies inside the area just cut out, so it would not show with the clip still on.
    painter.setClipping(false);
    if (padded.isEmpty()) {
        return;
    }
    painter.setPen(m_captionColour);
    painter.setFont(font());
    painter.drawText(captionBox, Qt::AlignCenter, padded);
}

}  // namespace korvo::controls
