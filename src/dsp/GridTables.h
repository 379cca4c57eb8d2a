#pragma once

#include <array>

#include "dsp/FrequencyGrid.h"

namespace korvo::dsp {

// The part of a response evaluation that depends only on the grid point: the unit-circle
// terms of w = f * 6.2831852 / 96000 (e^-jw and e^-2jw) and the log distance from 20 Hz.
struct GridPointTerms {
    double cos1 = 0.0;
    double sin1 = 0.0;
    double cos2 = 0.0;
    double sin2 = 0.0;
    double log10Rel = 0.0;  // log10(f / 20): decades above 20 Hz, the graph's x scale
};

// Computed once on first use; immutable afterwards.
const std::array<GridPointTerms, kGridPoints>& GridTerms();

// Sample rate of the device and 2 pi as the device writes it.
inline constexpr double kTwoPi = 6.2831852;
inline constexpr double kSampleRate = 96000.0;

}  // namespace korvo::dsp
