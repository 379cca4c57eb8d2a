#pragma once

#include <array>

namespace korvo::dsp {

// Responses are evaluated on a fixed grid of 241 frequencies from 19.71 Hz to 20 kHz.
inline constexpr int kGridPoints = 241;

extern const std::array<double, kGridPoints> kGridFrequencies;

}  // namespace korvo::dsp
