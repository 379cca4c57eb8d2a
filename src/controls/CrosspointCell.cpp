/*
 * Draws a cell in one of two looks. paintEvent picks PaintRouted or PaintOpen by m_on; each paints
 * the face and leaves its font and pen in the painter, and paintEvent then draws the caption with
 * them. Hover, pressed and focus states come from Qt, while m_on changes through SetOn alone.
 */
#include "controls/CrosspointCell.h"

#include <QPainter>

#include "controls/Skin.h"

namespace korvo::controls {

namespace {
constexpr qreal kRadius = 3.0;
constexpr int kFontPixels = 13;
}  // namespace

CrosspointCell::CrosspointCell(QWidget* parent, int controlId)
    : QAbstractButton(parent), m_id(controlId) {
    // Makes Qt repaint the cell when the pointer enters or leaves; the underMouse() shades depend
    // on that.
    setAttribute(Qt::WA_Hover);
    // The cell is reached with Tab, but a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void CrosspointCell::SetOn(bool on) {
    if (m_on != on) {
        m_on = on;
        update();
    }
}

void CrosspointCell::SetCaption(const QString& caption) {
    if (caption != text()) {
        setText(caption);
        update();
    }
}

// A disabled matrix (locked panel, reconnecting) keeps its routes on show, dimmed.
void CrosspointCell::PaintRouted(QPainter& painter, const QRectF& box) const {
    QColor face = skin::DimmedLit(skin::Route());
    if (isEnabled()) {
        // Pressed is tested before hover, as the pointer is usually over a cell being pressed.
        face = isDown() ? skin::Route().darker(120)
                        : (underMouse() ? skin::Route().lighter(110) : skin::Route());
    }
    painter.setPen(QPen(face.lighter(135), 1.5));
    painter.setBrush(face);
    // The inset is half the pen width (1.5 / 2 = 0.75), which keeps the outline inside the widget.
    // PaintOpen does the same with 0.5 for its 1.0 pen.
    painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), kRadius, kRadius);
    painter.setFont(skin::UiFont(kFontPixels, true));
    painter.setPen(isEnabled() ? skin::RouteText() : skin::Text());
}

void CrosspointCell::PaintOpen(QPainter& painter, const QRectF& box) const {
    const QColor well =
        isDown() ? skin::Pressed() : (underMouse() ? skin::Raised() : skin::Groove());
    painter.setPen(QPen(underMouse() ? skin::BorderLight() : skin::Border(), 1.0));
    painter.setBrush(well);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setFont(skin::UiFont(kFontPixels - 1));
    painter.setPen(underMouse() ? skin::Text() : skin::TextDim());
}

void CrosspointCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = rect();
    if (m_on) {
        PaintRouted(painter, box);
    } else {
        PaintOpen(painter, box);
        // Has to follow PaintOpen, which sets the caption pen itself. PaintRouted handles the
        // disabled state on its own.
        if (!isEnabled()) {
            painter.setPen(skin::TextDisabled());
        }
    }
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        skin::PaintFocusFrame(painter, box.adjusted(2, 2, -2, -2), kRadius);
    }
}

}  // namespace korvo::controls
