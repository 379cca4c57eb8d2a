#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace korvo::controls {

// How a control shows a message to the operator. The default opens a window-modal message box
// without waiting for it; tests install their own hook to capture the text.
using MessageHook = std::function<void(QWidget* parent, const QString& text)>;

MessageHook DefaultMessageHook();

}  // namespace korvo::controls
