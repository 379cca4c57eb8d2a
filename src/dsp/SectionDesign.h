#pragma once

#include <array>

#include "dsp/BiquadResponse.h"

namespace korvo::dsp {

inline constexpr int kMaxSections = 4;

// Up to four cascaded biquads; unused sections stay pass-through.
struct SectionList {
    std::array<Biquad, kMaxSections> sections{};
};

// Corner frequencies are converted with this rounded 2 pi / 96000 (the peaking band excepted).
inline constexpr double kCornerScale = 6.544985e-05;

// The grid frequency nearest to hz; a tie takes the higher one.
double NearestGridFrequency(int hz);

// Order class of a crossover: 0, 1, 2, 4 or 6 by type and slope index.
int OrderClass(int type, int slopeIndex);

// Peaking band at f0 (Hz) with quality q and gain in dB.
Biquad DesignPeaking(double f0, double q, double gainDb);

// Low shelf (lowShelf true) or high shelf at hz; slope 0 = 6 dB/oct, else 12 dB/oct.
Biquad DesignShelf(bool lowShelf, int hz, int slope, double gainDb);

// High-pass and low-pass sections at slot frequency hz; type 0 Linkwitz-Riley, 1 Bessel,
// 2 Butterworth (other types are drawn as Butterworth).
SectionList DesignHighPass(int type, int slopeIndex, int hz);
SectionList DesignLowPass(int type, int slopeIndex, int hz);

}  // namespace korvo::dsp
