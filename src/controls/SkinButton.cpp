/*
 * Adds lit state, hover, auto-repeat and in-place renaming to Qt's abstract button. Auto-repeat
 * runs from the pressed signal to the released signal on one timer. A rename starts on a double
 * click or a StartRename call and finishes only through the field's FocusLost: Committed merely
 * moves focus back to the button. FinishRename then hides the field and checks the text before the
 * caption changes.
 */
#include "controls/SkinButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "controls/NameField.h"

namespace korvo::controls {

SkinButton::SkinButton(QWidget* parent, int controlId) : QAbstractButton(parent), m_id(controlId) {
    SetupControls();
    SetupConnections();
}

void SkinButton::SetupControls() {
    m_textNormal = skin::Text();
    m_textHover = QColor(0xff, 0xff, 0xff);
    m_lit = skin::Accent();
    setFont(skin::UiFont(13));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    m_repeat.setInterval(kRepeatMs);
    // Qt's default coarse timer may drift by about 5 %; the precise type keeps the ticks even.
    m_repeat.setTimerType(Qt::PreciseTimer);
    m_edit = new NameField(this, m_id);
    m_edit->hide();
}

void SkinButton::SetupConnections() {
    connect(&m_repeat, &QTimer::timeout, this, &SkinButton::OnRepeat);
    connect(this, &QAbstractButton::pressed, this, [this] {
        // The flag is read at the press, so enabling auto-repeat while the button is held takes
        // effect from the next press.
        if (m_autoRepeat) {
            m_tickCount = 0;
            m_repeat.start();
        }
    });
    connect(this, &QAbstractButton::released, this, [this] { m_repeat.stop(); });
    // textEdited fires for user edits but not for setText, so the correction cannot trigger
    // itself. Typing "AB-" leaves "AB".
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString clean = NameField::Sanitized(typed);
        if (clean != typed) {
            m_edit->setText(clean);
        }
    });
    connect(m_edit, &NameField::Committed, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(m_edit, &NameField::FocusLost, this, &SkinButton::FinishRename);
}

void SkinButton::SetOn(bool on) {
    if (m_on != on) {
        m_on = on;
        update();
    }
}

void SkinButton::SetCaption(const QString& caption) {
    setText(caption);
    update();
}

void SkinButton::SetTextColours(const QColor& normal, const QColor& hover) {
    m_textNormal = normal;
    m_textHover = hover;
    update();
}

void SkinButton::SetLitColour(const QColor& colour) {
    m_lit = colour;
    update();
}

void SkinButton::SetIcon(skin::Icon icon) {
    m_icon = icon;
    update();
}

void SkinButton::SetTextPadding(int pixels) {
    m_textPadding = std::max(0, pixels);
    update();
}

void SkinButton::SetDisabledLook(bool disabled) {
    setEnabled(!disabled);
    update();
}

void SkinButton::OnRepeat() {
    // setDown(false) ends the down state without a released signal, so the timer checks for
    // itself.
    if (!isDown()) {
        m_repeat.stop();
        return;
    }
    // Counting before the signal makes the first tick 1, one interval after the press.
    ++m_tickCount;
    emit AutoRepeatTick(m_id, m_tickCount);
}

void SkinButton::StartRename() {
    // The field is inset on three sides and flush at the bottom: a 120 × 28 button gets a 110 × 23
    // field at (5, 5).
    m_edit->setGeometry(rect().adjusted(kRenameInset, kRenameInset, -kRenameInset, 0));
    m_edit->SetName(NameField::Sanitized(text()));
    m_edit->show();
    m_edit->setFocus(Qt::MouseFocusReason);
    m_edit->selectAll();
}

void SkinButton::FinishRename() {
    // Hiding the focused field can cause another focus loss; this check keeps a rename from
    // finishing twice.
    if (!m_edit->isVisible()) {
        return;
    }
    m_edit->hide();
    if (!m_edit->CommitName()) {
        return;  // not a name: the caption stays
    }
    const QString name = NameField::Sanitized(m_edit->text());
    if (!name.isEmpty()) {
        // The caption is set before the signal, so a receiver calling Caption() gets the new name.
        setText(name);
        update();
        emit CaptionEdited(m_id, name);
    }
}

void SkinButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_renameEnabled && isEnabled() && event->button() == Qt::LeftButton) {
        StartRename();
        // The default double-click handling acts as another press, so returning here keeps the
        // second click from pressing the button.
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(event);
}

void SkinButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    if (m_hoverSound) {
        QApplication::beep();
    }
    update();
    QAbstractButton::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QSize SkinButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int iconRoom = m_icon == skin::Icon::None ? 0 : 22;
    // A caption 30 pixels wide gives 50 without an icon and 72 with one; shorter ones stop at 48.
    return {std::max(48, metrics.horizontalAdvance(text()) + 20 + iconRoom), 28};
}

}  // namespace korvo::controls
