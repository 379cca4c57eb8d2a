#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace korvo::controls::skin {

// The one dark console palette of the application.
QColor Window();         // page background
QColor Panel();          // group and strip panels
QColor Raised();         // button face
QColor RaisedHover();    // button face under the pointer
QColor Pressed();        // button face while held
QColor Border();         // outlines
QColor BorderLight();    // upper edge highlight
QColor Text();           // normal text
QColor TextDim();        // secondary text, scale marks
QColor TextDisabled();   // text of disabled controls
QColor Accent();         // lit buttons, active tracks, selection
QColor AccentText();     // text on lit faces
QColor Danger();         // muted
QColor Route();          // a routed crosspoint: bright enough to read across a room
QColor RouteText();      // text on a routed crosspoint
QColor FieldText();      // numeric field text (white)
QColor FieldBackground();          // numeric field background (black)
QColor FieldDisabledBackground();  // numeric field background while disabled (grey 70)
QColor Groove();         // fader track groove
QColor MeterGreen();
QColor MeterYellow();
QColor MeterRed();
QColor MeterOff();       // unlit meter segment
QColor CheckBoxDefaultBackground();  // grey 240
QColor CheckBoxDisabledText();       // grey 100
// A lit face (on, routed, selected) of a disabled control: the same hue, dimmed, so a locked
// page still shows what is on.
QColor DimmedLit(const QColor& lit);

// Font families tried in order: Latin and CJK faces that render both languages.
QStringList FontFamilies();
QStringList MonoFontFamilies();
// The interface font at a pixel size.
QFont UiFont(int pixelSize = 13, bool bold = false);
QFont MonoFont(int pixelSize = 13);
// A named face (pages and labels may ask for "Arial") with the fallbacks behind it.
QFont NamedFont(const QString& face, int pixelSize, bool bold = false, bool italic = false);

// Painted icons (no bitmaps).
enum class Icon {
    None, Mute, Polarity, Link, Close, Plus, Minus, Power, ArrowUp, ArrowDown, Check, Maximise, Restore
};
void PaintIcon(QPainter& painter, const QRectF& box, Icon icon, const QColor& colour);

// The twenty wall-panel pictograms, index 0..19: lectern, projector, video call, microphone,
// light, projection screen, loudspeaker, music, television, laptop, meeting, presenter, curtain,
// camera, telephone, power, day, night, film, clock. Drawn in `colour` into a square in box.
inline constexpr int kPictogramCount = 20;
void PaintPictogram(QPainter& painter, const QRectF& box, int index, const QColor& colour);
// A wall-panel icon tile: the pictogram on a raised face, or on a lit face when highlighted.
QImage PictogramImage(int index, bool highlighted, const QSize& size, qreal pixelRatio = 1.0);

// A raised face with a soft vertical gradient and a one-pixel outline.
void PaintFace(QPainter& painter, const QRectF& box, const QColor& face, const QColor& border,
               qreal radius = 4.0);
// A lit face: accent gradient with a faint glow line at the top.
void PaintLitFace(QPainter& painter, const QRectF& box, const QColor& lit, qreal radius = 4.0);
// Focus frame of a focused control.
void PaintFocusFrame(QPainter& painter, const QRectF& box, qreal radius = 4.0);

}  // namespace korvo::controls::skin
