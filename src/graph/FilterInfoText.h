#pragma once

#include <array>
#include <string>

#include "dsp/FilterSection.h"

namespace korvo::graph {

// The info text of a section under the pointer or just edited: {"EQ1", "PEQ  1000Hz 5.541Q
// -3.0dB"} for a band; a high-pass or low-pass has one line.
std::array<std::string, 2> InfoLines(const dsp::FilterSection& filter);

// Second info line of a band: "PEQ  1000Hz 5.541Q -3.0dB", "Lo  100Hz 6dB/oct 4.5dB",
// "Hi  8000Hz 12dB/oct -2.0dB". kind 0 peaking, 1 low shelf, 2 high shelf.
std::string BandInfoText(int kind, int hz, int qIndex, int slope, double gainDb, bool neutral);

// Info line of a high-pass or low-pass filter: "120Hz ".
std::string CrossoverInfoText(int hz);

// Q text of an index: Q[index] with three decimals, two for indexes 1..3.
std::string QText(int qIndex);

}  // namespace korvo::graph
