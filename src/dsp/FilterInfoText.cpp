/*
 * Formats filter settings as short one-line texts. BandInfoText picks the layout by kind and uses
 * QText for the peaking one, while crossovers show just their frequency.
 */
#include "dsp/FilterInfoText.h"

#include <cstdio>

#include "dsp/QTable.h"

namespace korvo::dsp {

std::string QText(int qIndex) {
    const int index = ClampQIndex(qIndex);
    char text[32];
    // Tested on the clamped index, so the number of decimals matches the value looked up.
    if (index >= 1 && index <= 3) {
        std::snprintf(text, sizeof text, "%.2f", QValue(index));
    } else {
        std::snprintf(text, sizeof text, "%.3f", QValue(index));
    }
    return text;
}

// Kinds 1 and 2 show the slope and ignore qIndex; any other kind does the reverse. Kind 1 at 120
// Hz with slope 0 and -3.04 dB gives "Lo  120Hz 6dB/oct -3.0dB". A neutral band reads 0.0 whatever
// gainDb holds.
std::string BandInfoText(int kind, int hz, int qIndex, int slope, double gainDb, bool neutral) {
    char gain[32];
    if (neutral) {
        std::snprintf(gain, sizeof gain, "0.0");
    } else {
        std::snprintf(gain, sizeof gain, "%.1f", gainDb);
    }
    char line[128];
    if (kind == 1 || kind == 2) {
        std::snprintf(line, sizeof line, "%s  %dHz %s %sdB", kind == 1 ? "Lo" : "Hi", hz,
                      slope == 0 ? "6dB/oct" : "12dB/oct", gain);
    } else {
        std::snprintf(line, sizeof line, "PEQ  %dHz %sQ %sdB", hz, QText(qIndex).c_str(), gain);
    }
    return line;
}

std::string CrossoverInfoText(int hz) {
    return std::to_string(hz) + "Hz ";
}

}  // namespace korvo::dsp
