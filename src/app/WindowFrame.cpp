/*
 * Gives a window resizable edges, a maximise toggle and a remembered place. One event filter
 * serves two objects: the widget, for show, state and close events, and its native window, for
 * mouse events before child widgets get them. A left press on an edge goes to the window system
 * first; if that declines, the resize is followed by hand from the position and geometry stored at
 * the press. Closing saves the place once ShowAtRememberedPlace has run, and that method reads it
 * back through PlaceWindow.
 */
#include "app/WindowFrame.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include "app/WindowPlacement.h"

namespace korvo::app {

namespace {

constexpr auto kGeometryKey = "window/geometry";
constexpr auto kMaximisedKey = "window/maximised";

// Opposite corners share a diagonal cursor. An empty set would fall through to the vertical one,
// so ShowEdgeCursor calls this only with an edge set.
Qt::CursorShape CursorFor(Qt::Edges edges) {
    const bool left = edges.testFlag(Qt::LeftEdge);
    const bool right = edges.testFlag(Qt::RightEdge);
    const bool top = edges.testFlag(Qt::TopEdge);
    const bool bottom = edges.testFlag(Qt::BottomEdge);
    if ((left && top) || (right && bottom)) {
        return Qt::SizeFDiagCursor;
    }
    if ((right && top) || (left && bottom)) {
        return Qt::SizeBDiagCursor;
    }
    return (left || right) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// A missing entry reads as a null rectangle, which is not valid, so a first start yields nullopt
// and PlaceWindow falls back to the preferred size.
std::optional<WindowPlacement> SavedPlace() {
    const QSettings settings(QStringLiteral("Korvo"), QStringLiteral("korvo"));
    const QRect geometry = settings.value(kGeometryKey).toRect();
    if (!geometry.isValid()) {
        return std::nullopt;
    }
    return WindowPlacement{geometry, settings.value(kMaximisedKey, false).toBool()};
}

}  // namespace

WindowFrame::WindowFrame(QWidget* window) : QObject(window), m_window(window) {
    m_window->installEventFilter(this);
}

// At width 800 the left grip is x 0 to 5 and the right one 794 to 799. Left and top are tested
// first, so opposite edges are never returned together.
Qt::Edges WindowFrame::EdgesAt(QPoint pos, QSize size) {
    Qt::Edges edges;
    if (pos.x() < kGripWidth) {
        edges |= Qt::LeftEdge;
    } else if (pos.x() >= size.width() - kGripWidth) {
        edges |= Qt::RightEdge;
    }
    if (pos.y() < kGripWidth) {
        edges |= Qt::TopEdge;
    } else if (pos.y() >= size.height() - kGripWidth) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

void WindowFrame::ShowAtRememberedPlace(QSize preferred) {
    QList<QRect> screens;
    int primary = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == QGuiApplication::primaryScreen()) {
            // The size before the append is the index this screen is about to get.
            primary = static_cast<int>(screens.size());
        }
        screens << screen->availableGeometry();
    }
    const WindowPlacement place =
        PlaceWindow(SavedPlace(), screens, primary, preferred, m_window->minimumSize());
    // Set before showing, also when maximised, so that restoring the window has this geometry to
    // return to.
    m_window->setGeometry(place.geometry);
    m_remember = true;
    place.maximised ? m_window->showMaximized() : m_window->show();
}

void WindowFrame::ToggleMaximised() {
    m_window->isMaximized() ? m_window->showNormal() : m_window->showMaximized();
}

void WindowFrame::SavePlace() const {
    QSettings settings(QStringLiteral("Korvo"), QStringLiteral("korvo"));
    // The normal geometry, not the current one: a window closed while maximised keeps the size it
    // restores to.
    settings.setValue(kGeometryKey, m_window->normalGeometry());
    settings.setValue(kMaximisedKey, m_window->isMaximized());
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        // The native window may not exist when the filter is constructed, so it is hooked at the
        // first Show that finds it. The flag keeps later shows from installing the filter again.
        if (event->type() == QEvent::Show && !m_windowHooked && m_window->windowHandle()) {
            m_window->windowHandle()->installEventFilter(this);
            m_windowHooked = true;
        } else if (event->type() == QEvent::WindowStateChange) {
            emit MaximisedChanged(m_window->isMaximized());
        } else if (event->type() == QEvent::Close && m_remember) {
            SavePlace();
        }
        // The widget's own events are just observed and go on to it.
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            return OnWindowMouse(static_cast<QMouseEvent*>(event));
        case QEvent::Leave:
            ShowEdgeCursor({});
            return false;
        default:
            return false;
    }
}

// Mouse events of the whole window, before any child sees them: a press on an edge resizes.
bool WindowFrame::OnWindowMouse(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    // During a resize by hand every mouse event is swallowed, so the controls under the pointer do
    // not react. The release of whichever button ends it.
    if (m_resizing) {
        if (event->type() == QEvent::MouseMove) {
            FollowResize(global);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_resizing = {};
        }
        return true;
    }
    const bool resizable = !m_window->isMaximized() && !m_window->isFullScreen();
    const Qt::Edges edges =
        resizable ? EdgesAt(event->position().toPoint(), m_window->size()) : Qt::Edges{};
    if (event->type() == QEvent::MouseMove && event->buttons() == Qt::NoButton) {
        ShowEdgeCursor(edges);
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton || !edges) {
        return false;
    }
    // A true result hands the drag to the window system. Otherwise the non-empty m_resizing sends
    // the following moves to FollowResize.
    if (!m_window->windowHandle()->startSystemResize(edges)) {
        m_resizing = edges;
        m_pressGlobal = global;
        m_pressGeometry = m_window->geometry();
    }
    return true;
}

// Works from the geometry at the press, not the current one, so rounding or clamping in one move
// does not add up over the next. Global positions are needed because the window's origin shifts
// while its left or top edge is dragged.
void WindowFrame::FollowResize(QPoint global) {
    const QPoint delta = global - m_pressGlobal;
    const QSize minimum = m_window->minimumSize();
    QRect next = m_pressGeometry;
    if (m_resizing.testFlag(Qt::LeftEdge)) {
        // QRect's right() is left + width - 1. With left 100, width 500 and minimum 300, right is
        // 599 and left stops at 300, leaving exactly 300 pixels.
        next.setLeft(std::min(next.left() + delta.x(), next.right() + 1 - minimum.width()));
    } else if (m_resizing.testFlag(Qt::RightEdge)) {
        next.setRight(std::max(next.right() + delta.x(), next.left() - 1 + minimum.width()));
    }
    if (m_resizing.testFlag(Qt::TopEdge)) {
        next.setTop(std::min(next.top() + delta.y(), next.bottom() + 1 - minimum.height()));
    } else if (m_resizing.testFlag(Qt::BottomEdge)) {
        next.setBottom(std::max(next.bottom() + delta.y(), next.top() - 1 + minimum.height()));
    }
    m_window->setGeometry(next);
}

void WindowFrame::ShowEdgeCursor(Qt::Edges edges) {
    // Moves arrive constantly; the cursor is touched only when the edges under it change.
    if (edges == m_hovered) {
        return;
    }
    m_hovered = edges;
    edges ? m_window->setCursor(CursorFor(edges)) : m_window->unsetCursor();
}

}  // namespace korvo::app
