/*
 * Works out the opening geometry from plain rectangles, without touching a window or the settings.
 * PlaceWindow picks a screen, FitSize settles the size for it, and the result is then centred or
 * pushed inside that screen.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

namespace korvo::app {

namespace {

QRect CentredOn(const QRect& area, QSize size) {
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(area.center());
    return placed;
}

// `window` moved (not resized) so that it lies inside `area` where it can; a window larger than
// the area keeps its top-left corner on the area.
QRect MovedInside(QRect window, const QRect& area) {
    // The outer max wins, which favours the left edge. In an area from 0 to 1919, a window 800
    // wide at 1500 moves to 1120.
    window.moveLeft(
        std::max(area.left(), std::min(window.left(), area.right() - window.width() + 1)));
    window.moveTop(
        std::max(area.top(), std::min(window.top(), area.bottom() - window.height() + 1)));
    return window;
}

// Widened to 64 bits before multiplying, so large areas do not overflow int.
qint64 OverlapArea(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64{common.width()} * common.height();
}

}  // namespace

// The minimum is applied last and so wins over the area: wanted 1600, area 1280, minimum 1400
// gives 1400.
QSize FitSize(QSize wanted, QSize area, QSize minimum) {
    return wanted.boundedTo(area).expandedTo(minimum);
}

WindowPlacement PlaceWindow(const std::optional<WindowPlacement>& saved,
                            const QList<QRect>& screens, int primary, QSize preferred,
                            QSize minimum) {
    if (screens.isEmpty()) {
        return {QRect(QPoint(0, 0), preferred.expandedTo(minimum)), false};
    }
    // An index out of range falls back to the first screen.
    const QRect& home = screens.at(primary >= 0 && primary < screens.size() ? primary : 0);
    if (!saved || saved->geometry.isEmpty()) {
        return {CentredOn(home, FitSize(preferred, home.size(), minimum)), false};
    }
    const QRect* best = nullptr;
    qint64 bestArea = 0;
    for (const QRect& screen : screens) {
        const qint64 area = OverlapArea(saved->geometry, screen);
        // Strictly greater: a screen without overlap is never chosen, and a tie stays with the
        // earlier one.
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    if (best == nullptr) {
        return {CentredOn(home, FitSize(saved->geometry.size(), home.size(), minimum)),
                saved->maximised};
    }
    const QRect sized(saved->geometry.topLeft(),
                      FitSize(saved->geometry.size(), best->size(), minimum));
    return {MovedInside(sized, *best), saved->maximised};
}

}  // namespace korvo::app
