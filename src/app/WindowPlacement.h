#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

namespace korvo::app {

// Where the main window opens: its normal (not maximised) geometry and whether it is maximised.
struct WindowPlacement {
    QRect geometry;
    bool maximised = false;
};

// The window's place at start. `screens` are the available areas (taskbars deducted) of the
// screens there are now; `primary` indexes the primary one. Without a saved place the window
// takes `preferred`, cut to the primary screen, centred on it. A saved place comes back on the
// screen it overlaps most, shrunk and moved to lie wholly inside it; a saved place that touches
// no screen any more is centred on the primary screen. The size never falls below `minimum`.
WindowPlacement PlaceWindow(const std::optional<WindowPlacement>& saved,
                            const QList<QRect>& screens, int primary, QSize preferred,
                            QSize minimum);

// The size that fits `area`: `wanted` cut to it, but never below `minimum`.
QSize FitSize(QSize wanted, QSize area, QSize minimum);

}  // namespace korvo::app
