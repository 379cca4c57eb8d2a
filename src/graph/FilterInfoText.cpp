/*
 * Formats a filter's slot values as short info text. InfoLines picks the form: a band gets its
 * number and a BandInfoText line, which takes its Q from QText unless the band is a shelf, and any
 * other filter gets CrossoverInfoText and an empty second string.
 */
#include "graph/FilterInfoText.h"

#include <cstdio>

#include "dsp/QTable.h"

namespace korvo::graph {

std::string QText(int qIndex) {
    const int index = dsp::ClampQIndex(qIndex);
    char text[32];
    if (index >= 1 && index <= 3) {
        std::snprintf(text, sizeof text, "%.2f", dsp::QValue(index));
    } else {
        std::snprintf(text, sizeof text, "%.3f", dsp::QValue(index));
    }
    return text;
}

std::string BandInfoText(int kind, int hz, int qIndex, int slope, double gainDb, bool neutral) {
    char gain[32];
    // A neutral band shows a fixed 0.0 whatever gainDb holds; "%.1f" would turn a small negative
    // gain such as -0.04 into -0.0.
    if (neutral) {
        std::snprintf(gain, sizeof gain, "0.0");
    } else {
        std::snprintf(gain, sizeof gain, "%.1f", gainDb);
    }
    char line[128];
    if (kind == dsp::kLowShelf || kind == dsp::kHighShelf) {
        // Slope 0 prints as 6 dB per octave, every other value as 12.
        std::snprintf(line, sizeof line, "%s  %dHz %s %sdB", kind == dsp::kLowShelf ? "Lo" : "Hi",
                      hz, slope == 0 ? "6dB/oct" : "12dB/oct", gain);
    } else {
        std::snprintf(line, sizeof line, "PEQ  %dHz %sQ %sdB", hz, QText(qIndex).c_str(), gain);
    }
    return line;
}

std::string CrossoverInfoText(int hz) {
    return std::to_string(hz) + "Hz ";
}

std::array<std::string, 2> InfoLines(const dsp::FilterSection& filter) {
    if (!filter.IsBand()) {
        return {CrossoverInfoText(filter.SlotFrequency()), std::string()};
    }
    return {"EQ" + std::to_string(filter.BandNumber()),
            BandInfoText(filter.Kind(), filter.SlotFrequency(), filter.SlotQIndex(),
                         filter.SlotSlope(), filter.GainDb(), filter.IsNeutral())};
}

}  // namespace korvo::graph
