#pragma once

#include <QAbstractButton>

namespace korvo::controls {

// One crosspoint of the routing matrix: a two-state cell showing a level text. A routed
// (lit) cell is a solid bright face with bold dark text, an unrouted one a dark recessed well
// with dim text, so the routes read at a glance from across a room. A click only reports; the
// page decides the new state.
class CrosspointCell : public QAbstractButton {
    Q_OBJECT

public:
    explicit CrosspointCell(QWidget* parent = nullptr, int controlId = 0);

    int ControlId() const { return m_id; }
    void SetOn(bool on);
    bool IsOn() const { return m_on; }
    void SetCaption(const QString& caption);
    QString Caption() const { return text(); }

    QSize sizeHint() const override { return {44, 24}; }
    QSize minimumSizeHint() const override { return {30, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintRouted(QPainter& painter, const QRectF& box) const;
    void PaintOpen(QPainter& painter, const QRectF& box) const;

    int m_id = 0;
    bool m_on = false;
};

}  // namespace korvo::controls
