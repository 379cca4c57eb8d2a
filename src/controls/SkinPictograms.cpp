// The wall-panel pictograms: twenty simple line drawings on a 24-unit grid, in one colour.
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

#include "controls/Skin.h"

namespace korvo::controls::skin {

namespace {

// Side of the square the drawings are written for. PaintPictogram divides by it, so changing it
// rescales every drawing.
constexpr qreal kGrid = 24.0;
// In the image's logical pixels, not grid steps, because the tile is painted before the grid
// scaling is applied.
constexpr qreal kTileRadius = 8.0;
constexpr qreal kPictogramShare = 0.62;  // of the tile's shorter side

// Drawing on the 24-unit grid: the painter is scaled so that one unit is one grid step.
using Drawing = void (*)(QPainter&);

// Like the other drawings, this one sets no pen or brush and counts on PaintPictogram for the
// scale, the stroke and the empty brush.
void Lectern(QPainter& p) {
    p.drawLine(QPointF(4, 9.5), QPointF(20, 7));  // slanted reading top
    QPainterPath body;
    body.moveTo(7, 9);
    body.lineTo(17, 7.5);
    body.lineTo(15.5, 19);
    body.lineTo(8.5, 19);
    body.closeSubpath();
    p.drawPath(body);
    p.drawLine(QPointF(6, 21), QPointF(18, 21));
    QPainterPath neck;  // microphone on its gooseneck
    neck.moveTo(16, 7.6);
    // The first two points only pull the curve; the neck ends at the third, (19.5, 3).
    neck.cubicTo(16, 5, 17.5, 3.5, 19.5, 3);
    p.drawPath(neck);
}

void Projector(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2);
    p.drawEllipse(QPointF(15.5, 13.5), 2.6, 2.6);
    p.drawLine(QPointF(6, 12), QPointF(10, 12));
    p.drawLine(QPointF(6, 18), QPointF(6, 20));
    p.drawLine(QPointF(18, 18), QPointF(18, 20));
}

void VideoCall(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 7, 13, 10), 2, 2);
    QPainterPath lens;
    lens.moveTo(16, 10.5);
    lens.lineTo(21, 7.5);
    lens.lineTo(21, 16.5);
    lens.lineTo(16, 13.5);
    // Left open on purpose of shape: the missing edge would lie at x 16, on the right side of the
    // body (3 + 13).
    p.drawPath(lens);
}

void Microphone(QPainter& p) {
    p.drawRoundedRect(QRectF(9, 3, 6, 11), 3, 3);
    // QPainter counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
    // Starting at 180 and sweeping 180 passes through the bottom, giving a cradle whose lowest
    // point, y 17, is where the stem begins.
    p.drawArc(QRectF(6, 6, 12, 11), 180 * 16, 180 * 16);
    p.drawLine(QPointF(12, 17), QPointF(12, 21));
    p.drawLine(QPointF(8.5, 21), QPointF(15.5, 21));
}

void Light(QPainter& p) {
    // Sweeps from -30 over the top to 210 degrees, which leaves the lower 120 degrees open for the
    // two lines leading down to the socket.
    p.drawArc(QRectF(6.5, 3, 11, 11), -30 * 16, 240 * 16);
    p.drawLine(QPointF(7.7, 11.8), QPointF(9.5, 16));
    p.drawLine(QPointF(16.3, 11.8), QPointF(14.5, 16));
    p.drawLine(QPointF(9.5, 16), QPointF(14.5, 16));
    p.drawLine(QPointF(10, 18.5), QPointF(14, 18.5));
    p.drawLine(QPointF(10.8, 21), QPointF(13.2, 21));
}

void Screen(QPainter& p) {
    p.drawLine(QPointF(3, 4), QPointF(21, 4));
    p.drawRect(QRectF(4.5, 4, 15, 11));
    p.drawLine(QPointF(12, 15), QPointF(12, 18));
    p.drawLine(QPointF(12, 18), QPointF(8, 21));
    p.drawLine(QPointF(12, 18), QPointF(16, 21));
}

void Loudspeaker(QPainter& p) {
    QPainterPath cone;
    cone.moveTo(3, 9.5);
    cone.lineTo(7, 9.5);
    cone.lineTo(12, 5);
    cone.lineTo(12, 19);
    cone.lineTo(7, 14.5);
    cone.lineTo(3, 14.5);
    cone.closeSubpath();
    p.drawPath(cone);
    // Both waves span 50 degrees either side of three o'clock, so they open towards the cone. The
    // first reaches x 18 and the second x 22.
    p.drawArc(QRectF(10, 8, 8, 8), -50 * 16, 100 * 16);
    p.drawArc(QRectF(9, 4.5, 13, 15), -50 * 16, 100 * 16);
}

void Music(QPainter& p) {
    p.drawLine(QPointF(9, 17), QPointF(9, 5));
    p.drawLine(QPointF(19, 15), QPointF(19, 3));
    p.drawLine(QPointF(9, 5), QPointF(19, 3));
    p.drawLine(QPointF(9, 8.5), QPointF(19, 6.5));
    // Centre plus radius meets the stem: 6.5 + 2.5 = 9 here, and 16.5 + 2.5 = 19 for the second
    // note.
    p.drawEllipse(QPointF(6.5, 17.5), 2.5, 2.2);
    p.drawEllipse(QPointF(16.5, 15.5), 2.5, 2.2);
}

void Television(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 6, 18, 12), 1.5, 1.5);
    p.drawLine(QPointF(9, 3), QPointF(12, 6));
    p.drawLine(QPointF(15, 3), QPointF(12, 6));
    p.drawLine(QPointF(8, 21), QPointF(16, 21));
}

void Laptop(QPainter& p) {
    p.drawRoundedRect(QRectF(5, 5, 14, 10), 1.5, 1.5);
    QPainterPath base;
    base.moveTo(5, 15);
    base.lineTo(2, 19);
    base.lineTo(22, 19);
    base.lineTo(19, 15);
    // The open side runs along y 15, where the bottom edge of the lid (5 + 10) already draws the
    // line.
    p.drawPath(base);
}

void Meeting(QPainter& p) {
    p.drawEllipse(QPointF(8, 7), 2.6, 2.6);
    p.drawEllipse(QPointF(16, 7), 2.6, 2.6);
    // Upper halves of two circles make the shoulders. They span x 3 to 13 and 11 to 21, so they
    // cross between 11 and 13.
    p.drawArc(QRectF(3, 11, 10, 10), 0, 180 * 16);
    p.drawArc(QRectF(11, 11, 10, 10), 0, 180 * 16);
    p.drawLine(QPointF(2, 18), QPointF(22, 18));
}

void Presenter(QPainter& p) {
    p.drawRect(QRectF(10, 3, 11, 8));
    p.drawEllipse(QPointF(6, 8), 2.4, 2.4);
    p.drawLine(QPointF(6, 11), QPointF(6, 17));
    p.drawLine(QPointF(6, 12.5), QPointF(11, 9));
    p.drawLine(QPointF(6, 17), QPointF(4, 21));
    p.drawLine(QPointF(6, 17), QPointF(8, 21));
}

void Curtain(QPainter& p) {
    p.drawLine(QPointF(2, 3.5), QPointF(22, 3.5));
    QPainterPath left;
    left.moveTo(4, 3.5);
    left.cubicTo(4, 12, 7, 16, 10, 20.5);
    left.lineTo(4, 20.5);
    p.drawPath(left);
    QPainterPath right;
    // Mirror image of the left half about x 12: a point at x becomes 24 - x, so 4, 7 and 10 turn
    // into 20, 17 and 14. Change both halves together.
    right.moveTo(20, 3.5);
    right.cubicTo(20, 12, 17, 16, 14, 20.5);
    right.lineTo(20, 20.5);
    p.drawPath(right);
}

void Camera(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
    p.drawLine(QPointF(8, 7), QPointF(9.5, 4));
    p.drawLine(QPointF(9.5, 4), QPointF(14.5, 4));
    p.drawLine(QPointF(14.5, 4), QPointF(16, 7));
    p.drawEllipse(QPointF(12, 13.5), 3.5, 3.5);
}

void Telephone(QPainter& p) {
    QPainterPath handset;
    handset.moveTo(6, 3.5);
    handset.lineTo(9.5, 3.5);
    handset.lineTo(10.5, 8);
    handset.lineTo(8.5, 10);
    handset.cubicTo(10, 13, 11, 14, 14, 15.5);
    handset.lineTo(16, 13.5);
    handset.lineTo(20.5, 14.5);
    handset.lineTo(20.5, 18);
    handset.cubicTo(20.5, 19.5, 19.5, 20.5, 18, 20.5);
    handset.cubicTo(10, 20, 4, 14, 3.5, 6);
    // The last curve ends at the starting point (6, 3.5), so the outline is closed without
    // closeSubpath.
    handset.cubicTo(3.5, 4.5, 4.5, 3.5, 6, 3.5);
    p.drawPath(handset);
}

void Power(QPainter& p) {
    p.drawArc(QRectF(4.5, 5, 15, 15), 125 * 16, -250 * 16);
    p.drawLine(QPointF(12, 3), QPointF(12, 12));
}

void Day(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 4, 4);
    for (int ray = 0; ray < 8; ++ray) {
        // Eight rays, 45 degrees apart, run from radius 6.5 to 9 and leave a gap of 2.5 around the
        // disc. Ray 1 goes from about (16.6, 16.6) to (18.4, 18.4), since y grows downwards.
        const qreal a = ray * M_PI / 4;
        p.drawLine(QPointF(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a)),
                   QPointF(12 + 9 * std::cos(a), 12 + 9 * std::sin(a)));
    }
}

void Night(QPainter& p) {
    QPainterPath moon;
    moon.addEllipse(QPointF(12, 12), 8, 8);
    QPainterPath bite;
    bite.addEllipse(QPointF(16.5, 8.5), 7, 7);
    // Subtracting gives one crescent outline. Drawing the two circles separately would also show
    // the arcs that lie outside it. The cut is at the upper right, so the crescent remains at the
    // lower left.
    p.drawPath(moon.subtracted(bite));
}

void Film(QPainter& p) {
    p.drawRect(QRectF(5, 3, 14, 18));
    p.drawLine(QPointF(8.5, 3), QPointF(8.5, 21));
    p.drawLine(QPointF(15.5, 3), QPointF(15.5, 21));
    // Short strokes divide the two side strips, x 5 to 8.5 and 15.5 to 19, at the same heights.
    for (const qreal y : {6.0, 10.0, 14.0, 18.0}) {
        p.drawLine(QPointF(5, y), QPointF(8.5, y));
        p.drawLine(QPointF(15.5, y), QPointF(19, y));
    }
}

void Clock(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
    p.drawLine(QPointF(12, 12), QPointF(16, 14));
}

// The position in this table is the index callers pass: Lectern is 0 and Clock is 19. Reordering
// changes which picture an index shows. The table must have kPictogramCount entries, because a
// missing one would be a null pointer that PaintPictogram calls.
constexpr std::array<Drawing, kPictogramCount> kDrawings = {
    Lectern,   Projector,  VideoCall, Microphone, Light,     Screen,  Loudspeaker,
    Music,     Television, Laptop,    Meeting,    Presenter, Curtain, Camera,
    Telephone, Power,      Day,       Night,      Film,      Clock};

}  // namespace

// Fits the grid into the largest centred square of the box and runs the drawing chosen by index.
// An index outside the table paints nothing and leaves the painter untouched.
void PaintPictogram(QPainter& painter, const QRectF& box, int index, const QColor& colour) {
    if (index < 0 || index >= kPictogramCount) {
        return;
    }
    const qreal side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving comes before scaling, so the offset is in the caller's units. A box of 120 by 48 at
    // the origin moves by 36 and then scales by 2.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    // The width is in grid units and scales with the picture: 1.6 becomes 3.2 at a side of 48.
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    kDrawings[static_cast<std::size_t>(index)](painter);
    painter.restore();
}

// Renders a whole tile, face and pictogram, into a new image. The size is in logical pixels: 64 by
// 64 at a ratio of 2 allocates 128 by 128 pixels, while painting still uses coordinates up to 64.
QImage PictogramImage(int index, bool highlighted, const QSize& size, qreal pixelRatio) {
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage has undefined contents, and the corners outside the rounded face are not
    // painted over.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(QPointF(0, 0), QSizeF(size));
    if (highlighted) {
        PaintLitFace(painter, tile, Accent(), kTileRadius);
    } else {
        PaintFace(painter, tile, Raised(), Border(), kTileRadius);
    }
    // A 64 pixel tile gives a side of about 39.7, so one grid step is about 1.65 logical pixels.
    const qreal side = std::min(tile.width(), tile.height()) * kPictogramShare;
    QRectF box(0, 0, side, side);
    box.moveCenter(tile.center());
    PaintPictogram(painter, box, index, highlighted ? AccentText() : Text());
    return image;
}

}  // namespace korvo::controls::skin
