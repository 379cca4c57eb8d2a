#pragma once

#include <QRect>

namespace korvo::controls {

// Where a selector's drop-down list opens: directly below the button, as wide as its content or
// the button, at most kMaxListHeight tall; above the button when it would leave the bottom of
// the work area.
inline constexpr int kMaxListHeight = 330;

QRect PlaceDropList(const QRect& buttonGlobal, int contentWidth, int contentHeight,
                    const QRect& workArea);

}  // namespace korvo::controls
