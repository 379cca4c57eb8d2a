#pragma once

#include <array>
#include <span>

#include "dsp/FrequencyGrid.h"

namespace korvo::dsp {

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct Biquad {
    double a0 = 1.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
};

using GridResponse = std::array<double, kGridPoints>;

// Magnitude in dB of the product of the sections at every grid point.
void EvaluateSections(std::span<const Biquad> sections, GridResponse& out);

}  // namespace korvo::dsp
