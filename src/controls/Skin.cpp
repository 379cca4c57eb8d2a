/*
 * Supplies the colours, fonts and face painting that the controls share. The functions keep no
 * state: colours and fonts are built on each call, and NamedFont extends UiFont, which takes its
 * families from FontFamilies. The painting functions set the painter's pen and brush and do not
 * restore them, so a caller sets its own before drawing further.
 */
#include "controls/Skin.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korvo::controls::skin {

QColor Window() { return {0x1b, 0x1e, 0x23}; }
QColor Panel() { return {0x23, 0x27, 0x2e}; }
QColor Raised() { return {0x34, 0x39, 0x42}; }
QColor RaisedHover() { return {0x40, 0x47, 0x52}; }
QColor Pressed() { return {0x24, 0x28, 0x2f}; }
QColor Border() { return {0x12, 0x14, 0x18}; }
QColor BorderLight() { return {0x4c, 0x53, 0x60}; }
QColor Text() { return {0xe6, 0xe9, 0xef}; }
QColor TextDim() { return {0x93, 0x9c, 0xab}; }
QColor TextDisabled() { return {0x5c, 0x63, 0x70}; }
QColor Accent() { return {0x2f, 0xa8, 0xe8}; }
QColor AccentText() { return {0x08, 0x16, 0x20}; }
QColor Danger() { return {0xe0, 0x3c, 0x3c}; }
QColor Route() { return {0x3f, 0xd8, 0x6b}; }
QColor RouteText() { return {0x05, 0x1a, 0x0b}; }
QColor FieldText() { return {0xff, 0xff, 0xff}; }
QColor FieldBackground() { return {0x00, 0x00, 0x00}; }
QColor FieldDisabledBackground() { return {70, 70, 70}; }
QColor Groove() { return {0x0c, 0x0e, 0x11}; }
QColor MeterGreen() { return {0x3c, 0xd2, 0x5a}; }
QColor MeterYellow() { return {0xf2, 0xc2, 0x30}; }
QColor MeterRed() { return {0xf0, 0x44, 0x38}; }
QColor MeterOff() { return {0x22, 0x27, 0x2c}; }
QColor CheckBoxDefaultBackground() { return {240, 240, 240}; }
QColor CheckBoxDisabledText() { return {100, 100, 100}; }

// Mixes 45 % of the lit colour with 55 % of the panel, channel by channel. For the accent, red 47
// over panel red 35 gives 21.15 + 19.25, about 40. The weights add up to 1, so the channels stay
// in range, and the result is opaque whatever alpha came in.
QColor DimmedLit(const QColor& lit) {
    constexpr double kLit = 0.45;  // the rest is the panel behind
    const QColor panel = Panel();
    return QColor::fromRgbF(static_cast<float>(lit.redF() * kLit + panel.redF() * (1 - kLit)),
                            static_cast<float>(lit.greenF() * kLit + panel.greenF() * (1 - kLit)),
                            static_cast<float>(lit.blueF() * kLit + panel.blueF() * (1 - kLit)));
}

QStringList FontFamilies() {
    return {"Noto Sans CJK SC", "Noto Sans", "DejaVu Sans", "Segoe UI", "Microsoft YaHei",
            "PingFang SC", "Arial"};
}

QStringList MonoFontFamilies() {
    return {"DejaVu Sans Mono", "Noto Sans Mono CJK SC", "Consolas", "Menlo", "Courier New"};
}

// The size is in pixels, not points, so it does not follow the screen's DPI setting; it must be
// above zero.
QFont UiFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(FontFamilies());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont MonoFont(int pixelSize) {
    QFont font;
    font.setFamilies(MonoFontFamilies());
    font.setPixelSize(pixelSize);
    // The hint guides Qt's choice of a substitute when none of the listed families is installed.
    font.setStyleHint(QFont::Monospace);
    return font;
}

QFont NamedFont(const QString& face, int pixelSize, bool bold, bool italic) {
    QFont font = UiFont(pixelSize, bold);
    QStringList families = FontFamilies();
    if (!face.isEmpty()) {
        families.prepend(face);
    }
    // setFamilies replaces the whole list UiFont set, so the fallbacks are included again behind
    // the requested face. An empty face leaves just the fallbacks.
    font.setFamilies(families);
    font.setItalic(italic);
    return font;
}

void PaintFace(QPainter& painter, const QRectF& box, const QColor& face, const QColor& border,
               qreal radius) {
    // A one-pixel pen is centred on its path. Moving the path in by half a pixel keeps the stroke
    // inside the box and on whole pixels: an edge at 0 is stroked from 0 to 1.
    const QRectF r = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    // lighter(112) raises the brightness to 112 %, and darker(108) divides it by 1.08, so the
    // shading follows any face colour.
    gradient.setColorAt(0.0, face.lighter(112));
    gradient.setColorAt(1.0, face.darker(108));
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(gradient);
    painter.drawRoundedRect(r, radius, radius);
    painter.setPen(QPen(QColor(255, 255, 255, 22), 1.0));
    // The highlight sits just under the top outline and stops short of both ends by the radius, so
    // it does not cross the rounded corners.
    painter.drawLine(QPointF(r.left() + radius, r.top() + 1.0),
                     QPointF(r.right() - radius, r.top() + 1.0));
}

void PaintLitFace(QPainter& painter, const QRectF& box, const QColor& lit, qreal radius) {
    const QRectF r = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0.0, lit.lighter(125));
    // The unchanged colour sits just below the middle, with stronger shading on both sides than on
    // a plain face.
    gradient.setColorAt(0.55, lit);
    gradient.setColorAt(1.0, lit.darker(125));
    // The outline is derived from the lit colour, which is why no border colour is passed in.
    painter.setPen(QPen(lit.darker(170), 1.0));
    painter.setBrush(gradient);
    painter.drawRoundedRect(r, radius, radius);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
    painter.drawLine(QPointF(r.left() + radius, r.top() + 1.0),
                     QPointF(r.right() - radius, r.top() + 1.0));
}

void PaintFocusFrame(QPainter& painter, const QRectF& box, qreal radius) {
    QColor ring = Accent();
    ring.setAlpha(170);
    painter.setPen(QPen(ring, 1.0, Qt::DotLine));
    // Without this the brush left by an earlier call would fill the frame and cover the control.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace korvo::controls::skin
