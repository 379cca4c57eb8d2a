#pragma once

// Ways text reaches a line edit without passing its key filter.

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace korvo::testing {

enum class TextPath {
    SelectionPaste,  // a middle click inserts the X11 selection (QLineEdit::insert)
    InputMethod,     // an input method commits a string
};

inline const char* Name(TextPath path) {
    return path == TextPath::SelectionPaste ? "selection paste" : "input method";
}

// Replaces the whole text of `field` with `text` by `path`.
inline void BringText(QLineEdit* field, const QString& text, TextPath path) {
    field->selectAll();
    if (path == TextPath::SelectionPaste) {
        field->insert(text);
        return;
    }
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

}  // namespace korvo::testing
