#pragma once

#include <array>

namespace korvo::dsp {

// Q index i (0..299) stands for a bandwidth of (i + 1) / 100 octave.
inline constexpr int kQIndexCount = 300;

// The 300 Q values in falling order (144.3 at index 0 .. 0.404 at index 299).
const std::array<double, kQIndexCount>& QTable();

// Limits an index from a device image or a file to 0..299.
int ClampQIndex(int index);

// Q of an index; out-of-range indexes are limited first.
double QValue(int index);

// Bandwidth in octaves of an index: (index + 1) * 0.01, index limited first.
double BandwidthOctaves(int index);

}  // namespace korvo::dsp
