/*
 * Turns level reports into a frame that trails its target by single steps.
 */
#include "controls/MeterBallistics.h"

#include <algorithm>

namespace korvo::controls {

int MeterBallistics::TargetFrame(int level) {
    const int clamped = std::clamp(level, kLowestLevel, kHighestLevel);
    // Integer division rounds down: 88 gives 24 * 17 / 48 = 8, and only 112 or more reaches 17.
    return (clamped - kLowestLevel) * (kFrameCount - 1) / (kHighestLevel - kLowestLevel);
}

int MeterBallistics::Update(int level, bool linkOpen) {
    const int target = TargetFrame(level);
    if (m_frame > target) {
        --m_frame;
    } else if (m_frame < target) {
        ++m_frame;
    }
    m_frame = std::min(m_frame, kFrameCount - 1);
    if (!linkOpen) {
        m_frame = 0;
    }
    return m_frame;
}

}  // namespace korvo::controls
