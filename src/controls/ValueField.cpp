#include "controls/ValueField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "controls/Skin.h"

namespace korvo::controls {

ValueField::ValueField(QWidget* parent, int controlId) : QLineEdit(parent), m_id(controlId) {
    SetupControls();
    SetupConnections();
}

void ValueField::SetupControls() {
    m_textColour = skin::FieldText();
    m_background = skin::FieldBackground();
    m_disabledBackground = skin::FieldDisabledBackground();
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setFont(skin::UiFont(13));
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setTextMargins(2, 1, 2, 1);
    ApplyPalette();
}

void ValueField::SetupConnections() {
    connect(this, &QLineEdit::textEdited, this, [this] { m_pending = true; });
}

void ValueField::SetType(int type, const QString& suffix) {
    m_spec.type = type;
    m_spec.suffix = suffix.toStdString();
    Redisplay();
}

void ValueField::SetRange(int min, int max) {
    m_spec.min = min;
    m_spec.max = max;
    m_value = min;
    m_pending = false;
    Redisplay();
}

// A value outside the range is held and shown as it is (a device byte the operator has not
// edited yet); typing, the wheel and the arrows bring it into the range.
void ValueField::SetValue(int value) {
    m_value = value;
    m_pending = false;  // the text typed so far is replaced
    Redisplay();
}

bool ValueField::InRange(int value) const {
    return value >= m_spec.min && value <= m_spec.max;
}

int ValueField::GetValue() {
    if (m_pending) {
        m_pending = false;
        const std::string typed = text().toStdString();
        if (!text::ReadsAsValue(m_spec, typed)) {
            Redisplay();  // the text is no value: the stored one shows again
        } else if (const auto read = text::PendingRead(m_spec, typed)) {
            m_value = *read;
        }
    }
    return m_value;
}

void ValueField::SetColours(const QColor& background, const QColor& disabledBackground) {
    m_background = background;
    m_disabledBackground = disabledBackground;
    ApplyPalette();
}

void ValueField::SetTextColour(const QColor& colour) {
    m_textColour = colour;
    ApplyPalette();
}

void ValueField::Disable(bool disabled) {
    m_disabled = disabled;
    setEnabled(!disabled);
    if (!disabled) {
        Redisplay();
    }
}

void ValueField::Redisplay() {
    if (!m_disabled) {
        setText(QString::fromStdString(text::FormatValue(m_spec, m_value)));
    }
}

void ValueField::ApplyPalette() {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, m_textColour);
    pal.setColor(QPalette::Disabled, QPalette::Text, skin::TextDim());
    pal.setColor(QPalette::Highlight, skin::Accent());
    pal.setColor(QPalette::HighlightedText, skin::AccentText());
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    update();
}

bool ValueField::IsAcceptedCharacter(QChar c) { return c.isDigit() || c == '-' || c == '.'; }

void ValueField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        setCursorPosition(0);  // Enter does not commit; the page moves the focus
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (printable && !std::all_of(typed.begin(), typed.end(), IsAcceptedCharacter)) {
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// The key filter sees only typed keys; a paste of the selection, a drop or an input method
// bring text past it. So the whole text is checked here: text that is no value of the field
// restores the shown value and changes nothing.
void ValueField::Commit() {
    const std::string typed = text().toStdString();
    const bool readable = text::ReadsAsValue(m_spec, typed);
    if (m_pending) {
        m_pending = false;
        if (readable) {
            m_value = text::CommitText(m_spec, typed);
        }
        Redisplay();
        if (readable) {
            emit ValueChanged(m_id, m_value);
        }
    } else if (m_spec.type == text::display::kFreq && readable && InRange(m_value)) {
        // The frequency type reads its text back even unedited; a held value outside the range
        // stays what it is until the operator changes it.
        m_value = text::CommitText(m_spec, typed);
    }
}

void ValueField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    Commit();
}

void ValueField::wheelEvent(QWheelEvent* event) {
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    m_wheel = std::clamp(m_wheel + event->angleDelta().y(), -kWheelStep, kWheelStep);
    if (m_wheel <= -kWheelStep || m_wheel >= kWheelStep) {
        const int next = m_value + (m_wheel > 0 ? 1 : -1);
        m_wheel = 0;
        // Steps stop at the ends of the range; a held value outside it steps into it.
        if (InRange(next) || !InRange(m_value)) {
            SetValue(std::clamp(next, m_spec.min, std::max(m_spec.min, m_spec.max)));
        }
    }
    emit ValueChanged(m_id, m_value);
}

void ValueField::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = isEnabled() ? m_background : m_disabledBackground;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(hasFocus() ? skin::Accent() : skin::BorderLight(), 1.0));
        painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(box, 3.0, 3.0);
    }
    QLineEdit::paintEvent(event);
}

}  // namespace korvo::controls
