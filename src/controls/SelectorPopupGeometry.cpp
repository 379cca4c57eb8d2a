/*
 * Computes the list rectangle from plain numbers, leaving the caller to apply it.
 */
#include "controls/SelectorPopupGeometry.h"

#include <algorithm>

namespace korvo::controls {

QRect PlaceDropList(const QRect& buttonGlobal, int contentWidth, int contentHeight,
                    const QRect& workArea) {
    const int width = std::max(contentWidth, buttonGlobal.width());
    const int height = std::clamp(contentHeight, 0, kMaxListHeight);
    // QRect::bottom() is top + height − 1, so the one-pixel offsets here and below make the list
    // touch the button without overlapping.
    QRect list(buttonGlobal.left(), buttonGlobal.bottom() + 1, width, height);
    if (list.bottom() > workArea.bottom()) {
        list.moveBottom(buttonGlobal.top() - 1);
    }
    return list;
}

}  // namespace korvo::controls
