#pragma once

#include <QTimer>
#include <QWidget>

#include "controls/SliderGeometry.h"

namespace korvo::controls {

// The fader: an integer position in 0..max along a painted track, vertical or horizontal, and
// the two-position switch (range 0..1, Look::Switch). It knows no units; a page stores the raw
// value (usually inverted, so that the top of a vertical fader is the maximum).
class Fader : public QWidget {
    Q_OBJECT

public:
    enum class Look { Fader, Switch };

    static constexpr int kNotifyIntervalMs = 50;

    explicit Fader(QWidget* parent = nullptr, int controlId = 0);

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }

    // Sets max; the minimum stays 0 and the position is not limited until the next set.
    void SetRangeMax(int value, bool redraw = true);
    int RangeMax() const { return m_max; }
    int RangeMin() const { return m_min; }
    void SetPos(int position);
    int GetPos() const { return m_position; }
    // Position counted from the maximum end: max − value (callers pass values in range).
    void SetInvertPos(int value);
    int GetInvertPos() const { return m_max - m_position; }
    // Returns the old page size.
    int SetPageSize(int size);
    void SetMargin(int left, int top, int right, int bottom);
    void SetVertical(bool vertical);
    bool IsVertical() const { return m_vertical; }
    void SetLook(Look look);
    // Thumb size along and across the track, in pixels.
    void SetThumbSize(int along, int across);
    // Draw the track from the thumb toward the maximum end in the accent colour.
    void SetActiveTrack(bool on);
    void SetTickCount(int count);
    void Enable(bool enabled);
    void DrawFocusRect(bool draw);
    void SetHandCursor(bool hand);
    void SetHidden(bool hidden) { setVisible(!hidden); }
    bool IsDragging() const { return m_dragging; }

    SliderGeometry Geometry() const;
    QSize sizeHint() const override;

signals:
    void PositionChanging(int id, int position);  // kFaderMoving
    void PositionChanged(int id, int position);   // kFaderMoved

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetupControls();
    void SetupConnections();
    int Along(const QPointF& point) const;
    int Clamp(int position) const;
    void OnNotifyTimer();
    void EndDrag();
    void PaintTrack(QPainter& painter, int centre) const;
    void PaintTicks(QPainter& painter) const;
    void PaintFaderThumb(QPainter& painter, int centre) const;
    void PaintSwitch(QPainter& painter) const;
    QRectF TrackRect() const;
    QRectF ThumbRect(int centre) const;

    int m_id = 0;
    int m_max = 100;
    int m_min = 0;
    int m_position = 0;
    int m_pageSize = 13;
    bool m_vertical = false;
    int m_margins[4] = {0, 0, 0, 0};
    bool m_dragging = false;
    bool m_changed = false;
    int m_grabOffset = 0;
    bool m_drawFocusRect = true;
    bool m_activeTrack = true;
    int m_thumbAlong = 22;
    int m_thumbAcross = 34;
    int m_tickCount = 10;
    Look m_look = Look::Fader;
    QTimer m_notifyTimer;
};

}  // namespace korvo::controls
