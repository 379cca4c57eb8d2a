/*
 * A line edit for short names of ASCII letters and digits. Typing is filtered key by key, while
 * CommitName checks the whole text and falls back to m_kept, the last accepted name. The key and
 * focus handlers only emit signals; they do not call CommitName themselves.
 */
#include "controls/NameField.h"

#include <QKeyEvent>
#include <algorithm>

#include "controls/Skin.h"

namespace korvo::controls {

NameField::NameField(QWidget* parent, int controlId) : QLineEdit(parent), m_id(controlId) {
    setMaxLength(kMaxLength);
    // Menu actions and drops would bring in text that does not pass through keyPressEvent.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setFont(skin::UiFont(13));
    setAlignment(Qt::AlignCenter);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, skin::FieldBackground());
    pal.setColor(QPalette::Text, skin::FieldText());
    pal.setColor(QPalette::Highlight, skin::Accent());
    pal.setColor(QPalette::HighlightedText, skin::AccentText());
    setPalette(pal);
}

bool NameField::IsNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

QString NameField::Sanitized(const QString& text) {
    QString result = text.left(kMaxLength);
    if (!result.isEmpty() && !IsNameCharacter(result.back())) {
        result.chop(1);
    }
    return result;
}

bool NameField::IsName(const QString& text) {
    // Empty text counts as a name.
    return text.size() <= kMaxLength && std::all_of(text.begin(), text.end(), IsNameCharacter);
}

void NameField::SetName(const QString& name) {
    m_kept = name;
    setText(name);
}

bool NameField::CommitName() {
    // A name given through SetName is not checked and may stay while unedited: "CH-1" is kept, but
    // editing it to "CH-12" brings "CH-1" back.
    if (text() != m_kept && !IsName(text())) {
        setText(m_kept);
        return false;
    }
    m_kept = text();
    return true;
}

void NameField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        emit Committed(m_id);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        return;
    }
    const QString typed = event->text();
    // Backspace, arrows and control keys carry no printable text and go on to QLineEdit.
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (printable) {
        if (!std::all_of(typed.begin(), typed.end(), IsNameCharacter) ||
            text().size() - selectedText().size() + typed.size() > kMaxLength) {
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NameField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit FocusLost(m_id);
}

}  // namespace korvo::controls
