/*
 * Shows a clickable picture or, while no normal image is set, a painted tile with icon and
 * caption. The setters store state and request a repaint; paintEvent then picks PaintImage or
 * PaintTile by whether m_normal is null. Pictures come from a caller or from a skin pictogram,
 * which PaintImage can draw again for another pixel ratio. Selection, hover and the enabled state
 * are applied at paint time, so the stored images stay unaltered.
 */
#include "controls/TileButton.h"

#include <QPaintEngine>
#include <QPainter>

#include "controls/ImageEffects.h"

namespace korvo::controls {

TileButton::TileButton(QWidget* parent, int controlId) : QAbstractButton(parent), m_id(controlId) {
    m_textColour = skin::Text();
    setFont(skin::UiFont(12));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // Connected in the constructor, so the flip runs before slots that owners connect directly to
    // clicked; those already read the new IsSelected().
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_toggle) {
            SetSelected(!m_selected);
        }
    });
}

void TileButton::LoadStdImage(const QImage& image) {
    // -1 marks the images as supplied by the caller, which keeps PaintImage from replacing them
    // with a redrawn pictogram.
    m_pictogram = -1;
    m_normal = image;
    update();
}

void TileButton::LoadAltImage(const QImage& image) {
    m_pictogram = -1;
    m_alternate = image;
    update();
}

void TileButton::SetPictogram(int index, QSize size) {
    m_pictogram = index;
    m_pictogramSize = size;
    DrawPictogram(devicePixelRatioF());
    update();
}

void TileButton::DrawPictogram(qreal ratio) {
    m_normal = skin::PictogramImage(m_pictogram, false, m_pictogramSize, ratio);
    m_alternate = skin::PictogramImage(m_pictogram, true, m_pictogramSize, ratio);
}

void TileButton::SetIcon(skin::Icon icon) {
    m_icon = icon;
    update();
}

void TileButton::SetCaption(const QString& caption) {
    setText(caption);
    update();
}

void TileButton::SetTextColour(const QColor& colour) {
    m_textColour = colour;
    update();
}

void TileButton::SetSelected(bool selected) {
    // An unchanged flag returns before the counter, so SelectionRedraws counts real changes only.
    if (m_selected == selected) {
        return;
    }
    m_selected = selected;
    ++m_selectionRedraws;
    update();
}

void TileButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    emit HoverChanged(m_id, 1);
    QAbstractButton::enterEvent(event);
}

void TileButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    emit HoverChanged(m_id, 0);
    QAbstractButton::leaveEvent(event);
}

QSize TileButton::sizeHint() const {
    if (!m_normal.isNull()) {
        // The image size is in device pixels and the hint in logical ones: a 128x80 image at ratio
        // 2 asks for 64x40.
        return m_normal.size() / m_normal.devicePixelRatio();
    }
    return {64, 40};
}

void TileButton::PaintImage(QPainter& painter) {
    // The device painted on: the screen's backing store, or an image when rendered.
    const QPaintDevice* device =
        painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = device != nullptr ? device->devicePixelRatioF() : devicePixelRatioF();
    // Rendering into a QImage or moving to another screen can change the ratio, so the pictogram
    // pair is redrawn before it is used rather than scaled.
    if (m_pictogram >= 0 && !qFuzzyCompare(m_normal.devicePixelRatio(), ratio)) {
        DrawPictogram(ratio);
    }
    // A selected button without an alternate image keeps its normal one. The disabled look then
    // takes precedence over hover.
    QImage image = (m_selected && !m_alternate.isNull()) ? m_alternate : m_normal;
    if (!isEnabled()) {
        image = GreyImage(image);
    } else if (m_hover) {
        image = HoverImage(image);
    }
    painter.drawImage(QRectF(rect()), image);
}

void TileButton::PaintTile(QPainter& painter) {
    const QRectF box = rect();
    const bool lit = m_selected && isEnabled();
    if (lit) {
        skin::PaintLitFace(painter, box, m_hover ? skin::Accent().lighter(112) : skin::Accent(),
                           5.0);
    } else if (m_selected) {
        skin::PaintFace(painter, box, skin::DimmedLit(skin::Accent()), skin::Border(), 5.0);
    } else {
        const QColor face = !isEnabled() ? skin::Pressed()
                            : isDown()   ? skin::Pressed()
                            : m_hover    ? skin::RaisedHover()
                                         : skin::Raised();
        skin::PaintFace(painter, box, face, skin::Border(), 5.0);
    }
    const QColor ink =
        !isEnabled() ? skin::TextDisabled() : (lit ? skin::AccentText() : m_textColour);
    QRectF content = box.adjusted(4, 3, -4, -3);
    if (m_icon != skin::Icon::None) {
        // At the default 64x40 the content box is 56x34. An icon alone gets 34 * 0.7 = 23.8
        // pixels; above a caption it gets min(18, 17) = 17.
        const qreal side = text().isEmpty() ? std::min(content.width(), content.height()) * 0.7
                                            : std::min<qreal>(18.0, content.height() * 0.5);
        QRectF iconBox(0, 0, side, side);
        iconBox.moveCenter(text().isEmpty()
                               ? content.center()
                               : QPointF(content.center().x(), content.top() + side / 2 + 1));
        skin::PaintIcon(painter, iconBox, m_icon, ink);
        // The caption is centred in what remains below the icon: in the 64x40 case the icon ends
        // at y 21 and the text has 21 to 37.
        content.setTop(iconBox.bottom());
    }
    if (!text().isEmpty()) {
        painter.setPen(ink);
        painter.setFont(font());
        const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight,
                                                               static_cast<int>(content.width()));
        painter.drawText(content, Qt::AlignCenter, shown);
    }
}

void TileButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_normal.isNull()) {
        PaintTile(painter);
    } else {
        PaintImage(painter);
    }
}

}  // namespace korvo::controls
