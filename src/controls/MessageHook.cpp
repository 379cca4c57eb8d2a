/*
 * Supplies a warning box that does not block the caller.
 */
#include "controls/MessageHook.h"

#include <QMessageBox>

namespace korvo::controls {

MessageHook DefaultMessageHook() {
    return [](QWidget* parent, const QString& text) {
        auto* box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent);
        // The box deletes itself on closing, as nothing here keeps the pointer.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
}

}  // namespace korvo::controls
