#pragma once

#include <QStringList>

class QWidget;

namespace korvo::testing {

// The layout faults of a widget tree, one line each naming the widgets and their geometry:
//  - a visible widget that reaches outside its parent's rectangle;
//  - two visible siblings that overlap;
//  - a label or button whose text is wider or taller than the widget (clipped).
// Hidden widgets and separate windows (pop-ups, dialogs) are left out. Lay the tree out first
// (resize the root and activate its layout, or show it). Empty when the layout is sound.
QStringList LayoutFaults(const QWidget* root);

}  // namespace korvo::testing
