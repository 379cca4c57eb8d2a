/*
 * Edits and paints up to sixteen hex bytes on two lines. Keys and clicks change only the HexMask,
 * which holds the digits and the caret; painting reads the laid text and the caret's text index
 * back from it. Enter, Escape and loss of focus all lead to Commit, which tells the owner only
 * about text that differs from m_committed. Clicks and caret drawing turn pixels into columns and
 * back by the width of one '0'.
 */
#include "controls/HexBytesField.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/Skin.h"

namespace korvo::controls {

namespace {
constexpr qreal kPadding = 6.0;
// 8 pairs make 16 digits and 7 spaces, so the second line starts at text index 25.
constexpr int kLineTextLength = 25;  // 23 characters and "\r\n"
}  // namespace

HexBytesField::HexBytesField(QWidget* parent, int controlId) : QWidget(parent), m_id(controlId) {
    SetupControls();
}

void HexBytesField::SetupControls() {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The font must be fixed-pitch: the caret, the click position and the size hint multiply the
    // width of '0' by a column number.
    setFont(skin::MonoFont(14));
}

QString HexBytesField::Text() const { return QString::fromStdString(m_mask.Text()); }

void HexBytesField::SetText(const QString& text) {
    m_mask.SetText(text.toStdString());
    // Remembering the laid form, not the raw argument, keeps the next Commit quiet when the
    // operator has typed nothing.
    m_committed = m_mask.Text();
    update();
}

QSize HexBytesField::sizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(metrics.horizontalAdvance(QString(23, '0')) + 2 * kPadding + 2),
                 static_cast<int>(2 * metrics.lineSpacing() + 2 * kPadding));
}

void HexBytesField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Escape commits just like Enter; it does not bring the earlier text back.
        case Qt::Key_Escape: Commit(); return;
        case Qt::Key_Backspace: m_mask.Backspace(); break;
        // SetCaret limits the index, so stepping left from 0 or right from the end stays put.
        case Qt::Key_Left: m_mask.SetCaret(m_mask.Caret() - 1); break;
        case Qt::Key_Right: m_mask.SetCaret(m_mask.Caret() + 1); break;
        case Qt::Key_Home: m_mask.SetCaret(0); break;
        case Qt::Key_End: m_mask.SetCaret(HexMask::kDigits); break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: QWidget::keyPressEvent(event); return;
        default: {
            const QString typed = event->text();
            // Without the limit to ASCII the cast to char could turn a foreign letter into a
            // digit: U+0141 would be cut to 0x41, 'A'.
            if (typed.size() == 1 && typed.at(0).unicode() < 128) {
                m_mask.Insert(static_cast<char>(typed.at(0).unicode()));
            }
            break;  // every other key, Delete included, is refused
        }
    }
    update();
}

void HexBytesField::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QFontMetricsF metrics(font());
    const QPointF at = event->position() - TextOrigin();
    const int line = std::clamp(static_cast<int>(at.y() / metrics.lineSpacing()), 0, 1);
    // Adding 0.5 picks the gap between characters nearest to the click, not the character under
    // it.
    const int column = std::max(0, static_cast<int>(at.x() / metrics.horizontalAdvance('0') + 0.5));
    // Each third column is a space and holds no digit, so columns 0 to 5 give digits 0, 1, 2, 2,
    // 3, 4. Column 4 on the second line becomes caret 16 + 3 = 19, which SetCaret then limits to
    // the digits typed so far.
    const int digitInLine = std::min(HexMask::kPairsPerLine * 2, column - column / 3);
    m_mask.SetCaret(line * HexMask::kPairsPerLine * 2 + digitInLine);
    update();
}

void HexBytesField::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void HexBytesField::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    Commit();
}

// Lays the text once more; the owner hears of it only when the text differs from the one it set
// or last heard of, so clicking in and out of a command changes nothing.
void HexBytesField::Commit() {
    // The digits stay as they are; the visible effect is that the caret moves to the end.
    m_mask.SetText(m_mask.Text());
    update();
    if (m_mask.Text() == m_committed) {
        return;
    }
    // Stored before the signal, so a slot that takes the focus away and causes a second Commit
    // does not get the signal twice.
    m_committed = m_mask.Text();
    emit Committed(m_id);
}

QPointF HexBytesField::TextOrigin() const { return {kPadding, kPadding}; }

void HexBytesField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(hasFocus() ? skin::Accent() : skin::BorderLight(), 1.0));
    painter.setBrush(isEnabled() ? skin::FieldBackground() : skin::FieldDisabledBackground());
    painter.drawRoundedRect(box, 3.0, 3.0);

    const QFontMetricsF metrics(font());
    const QString text = Text();
    const QStringList lines = text.split("\r\n");
    const QPointF origin = TextOrigin();
    // Unwritten places of the template are shown faintly so the operator sees the layout.
    const QString emptyLine = "00 00 00 00 00 00 00 00";
    for (int line = 0; line < 2; ++line) {
        const qreal baseline = origin.y() + line * metrics.lineSpacing() + metrics.ascent();
        painter.setPen(QColor(255, 255, 255, 28));
        painter.drawText(QPointF(origin.x(), baseline), emptyLine);
        // With eight bytes or fewer there is no line break and lines has a single entry, so the
        // second line shows just the template.
        if (line < lines.size()) {
            painter.setPen(isEnabled() ? skin::FieldText() : skin::TextDim());
            painter.drawText(QPointF(origin.x(), baseline), lines[line]);
        }
    }
    if (hasFocus()) {
        const int caret = m_mask.CaretTextIndex();
        // Caret 16 has text index 23 and is drawn at the end of the first line; caret 17 has index
        // 26, which is column 1 of the second.
        const int line = caret >= kLineTextLength ? 1 : 0;
        const int column = caret - line * kLineTextLength;
        const qreal x = origin.x() + column * metrics.horizontalAdvance('0');
        const qreal y = origin.y() + line * metrics.lineSpacing();
        painter.setPen(QPen(skin::Accent(), 1.5));
        painter.drawLine(QPointF(x, y + 1), QPointF(x, y + metrics.lineSpacing() - 1));
    }
}

}  // namespace korvo::controls
