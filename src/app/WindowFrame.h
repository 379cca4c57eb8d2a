#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

namespace korvo::app {

// The frame a frameless main window lacks: its edges and corners resize it (by the window
// system where it can, else by following the mouse), it maximises and restores, and it opens
// where it was last closed (size, position and maximised state kept in the settings).
class WindowFrame : public QObject {
    Q_OBJECT
public:
    static constexpr int kGripWidth = 6;  // pixels along each edge that resize the window

    explicit WindowFrame(QWidget* window);

    // Shows the window at its remembered place, or at `preferred` cut to the primary screen and
    // centred on it; from then on closing the window remembers its place.
    void ShowAtRememberedPlace(QSize preferred);
    void ToggleMaximised();
    // The edges a press at `pos` would resize in a window of `size` (none when not near one).
    static Qt::Edges EdgesAt(QPoint pos, QSize size);

signals:
    void MaximisedChanged(bool maximised);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnWindowMouse(QMouseEvent* event);
    void FollowResize(QPoint global);
    void ShowEdgeCursor(Qt::Edges edges);
    void SavePlace() const;

    QWidget* m_window;
    bool m_remember = false;
    bool m_windowHooked = false;
    Qt::Edges m_hovered;
    Qt::Edges m_resizing;  // edges followed by hand where the window system cannot resize
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};

}  // namespace korvo::app
