/*
 * Implements a button with a lit state, hover tracking, auto-repeat while held and a caption that
 * can be renamed in place. A press starts the repeat timer, and each timeout reports a running
 * tick count until the button is up. A double-click lays the child editor over the button; the
 * editor's loss of focus ends the rename, and an accepted name becomes the caption and is
 * announced.
 */
#include "controls/XPButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "controls/EditEx.h"

namespace korvo::controls {

XPButton::XPButton(QWidget* parent, int controlId) : QAbstractButton(parent), m_id(controlId) {
    // SetupControls creates m_edit, which SetupConnections connects to, so this order must stay.
    SetupControls();
    SetupConnections();
}

void XPButton::SetupControls() {
    m_textNormal = skin::Text();
    m_textHover = QColor(0xff, 0xff, 0xff);
    m_lit = skin::Accent();
    setFont(skin::UiFont(13));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    m_repeat.setInterval(kRepeatMs);
    m_repeat.setTimerType(Qt::PreciseTimer);
    m_edit = new EditEx(this, m_id);
    m_edit->hide();
}

void XPButton::SetupConnections() {
    connect(&m_repeat, &QTimer::timeout, this, &XPButton::OnRepeat);
    connect(this, &QAbstractButton::pressed, this, [this] {
        if (m_autoRepeat) {
            // The count restarts with each press, and the first tick, number 1, comes one full
            // interval after it.
            m_tickCount = 0;
            m_repeat.start();
        }
    });
    connect(this, &QAbstractButton::released, this, [this] { m_repeat.stop(); });
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString clean = EditEx::Sanitized(typed);
        // setText does not emit textEdited, so writing the cleaned text back cannot re-enter this
        // handler.
        if (clean != typed) {
            m_edit->setText(clean);
        }
    });
    // Moving the focus to the button takes it from the editor, so a commit ends through the same
    // FinishRename as a click elsewhere.
    connect(m_edit, &EditEx::Committed, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(m_edit, &EditEx::FocusLost, this, &XPButton::FinishRename);
}

void XPButton::SetOn(bool on) {
    if (m_on != on) {
        m_on = on;
        update();
    }
}

void XPButton::SetCaption(const QString& caption) {
    setText(caption);
    update();
}

void XPButton::SetTextColours(const QColor& normal, const QColor& hover) {
    m_textNormal = normal;
    m_textHover = hover;
    update();
}

void XPButton::SetLitColour(const QColor& colour) {
    m_lit = colour;
    update();
}

void XPButton::SetIcon(skin::Icon icon) {
    m_icon = icon;
    update();
}

void XPButton::SetTextPadding(int pixels) {
    m_textPadding = std::max(0, pixels);
    update();
}

void XPButton::SetDisabledLook(bool disabled) {
    setEnabled(!disabled);
    update();
}

void XPButton::OnRepeat() {
    // setDown(false) releases a button without emitting released, so the tick checks the state
    // itself and stops the timer.
    if (!isDown()) {
        m_repeat.stop();
        return;
    }
    ++m_tickCount;
    emit AutoRepeatTick(m_id, m_tickCount);
}

void XPButton::StartRename() {
    m_edit->setGeometry(rect().adjusted(kRenameInset, kRenameInset, -kRenameInset, 0));
    m_edit->SetName(EditEx::Sanitized(text()));
    m_edit->show();
    m_edit->setFocus(Qt::MouseFocusReason);
    m_edit->selectAll();
}

void XPButton::FinishRename() {
    // Ignores a focus loss when no rename is open, including one that arrives after the editor has
    // been hidden.
    if (!m_edit->isVisible()) {
        return;
    }
    m_edit->hide();
    if (!m_edit->CommitName()) {
        return;  // not a name: the caption stays
    }
    const QString name = EditEx::Sanitized(m_edit->text());
    if (!name.isEmpty()) {
        setText(name);
        update();
        emit CaptionEdited(m_id, name);
    }
}

void XPButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_renameEnabled && isEnabled() && event->button() == Qt::LeftButton) {
        // Returning without the base call keeps the second press of the double-click from acting
        // as another button press.
        StartRename();
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(event);
}

void XPButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    if (m_hoverSound) {
        QApplication::beep();
    }
    update();
    QAbstractButton::enterEvent(event);
}

void XPButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QSize XPButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int iconRoom = m_icon == skin::Icon::None ? 0 : 22;
    // A 20 pixel caption needs 40 and is raised to the minimum of 48; with an icon it needs 62.
    return {std::max(48, metrics.horizontalAdvance(text()) + 20 + iconRoom), 28};
}

}  // namespace korvo::controls
