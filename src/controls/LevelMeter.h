#pragma once

#include <QWidget>

#include "controls/MeterBallistics.h"

namespace korvo::controls {

// The level meter: 17 painted segments (frame n lights the lowest n), fed with device level
// bytes; it moves one frame per level report and drops to 0 when no link is open.
class LevelMeter : public QWidget {
    Q_OBJECT

public:
    explicit LevelMeter(QWidget* parent = nullptr);

    // One level report from the device.
    void Update(int level, bool linkOpen);
    int Frame() const { return m_ballistics.Frame(); }
    void Reset();
    void SetVertical(bool vertical);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor SegmentColour(int segment) const;

    MeterBallistics m_ballistics;
    bool m_vertical = true;
};

}  // namespace korvo::controls
