#pragma once

namespace korvo::controls {

// Frame choice of a level meter: 18 frames (0..17) from a device level byte, moving at most
// one frame per level report, which gives the meter its rise and fall.
class MeterBallistics {
public:
    static constexpr int kFrameCount = 18;
    static constexpr int kLowestLevel = 64;
    static constexpr int kHighestLevel = 112;

    // Frame the meter heads for at a level byte (limited to 64..112 first).
    static int TargetFrame(int level);

    // One level report: the frame moves one step toward the target; without an open link the
    // meter shows frame 0 at once. Returns the new frame.
    int Update(int level, bool linkOpen);

    int Frame() const { return m_frame; }
    void Reset() { m_frame = 0; }

private:
    int m_frame = 0;
};

}  // namespace korvo::controls
