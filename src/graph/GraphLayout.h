#pragma once

#include <array>
#include <string_view>

#include "graph/PlotGeometry.h"

namespace korvo::graph {

// Where everything of the response graph sits, in graph pixels (origin at the graph's top left).
// The plot is the graph shrunk by 35 pixels on the left and on top, 10 on the right and 20 at
// the bottom; levels run from +40 dB at the top to -40 dB at the bottom in 10 dB steps.
struct GraphLayout {
    static constexpr int kMarginRight = 10;
    static constexpr int kMarginBottom = 20;
    static constexpr int kLevelLines = 8;  // horizontal grid lines below the top edge
    static constexpr int kGridFrequencies = 27;
    static constexpr int kLevelLabels = 9;
    static constexpr int kFrequencyLabels = 10;
    // Comparison buttons: a row at the top left, x = 10 + i * (width + 13), y = 6.
    static constexpr int kButtonCount = 16;
    static constexpr int kButtonLeft = 10;
    static constexpr int kButtonGap = 13;
    static constexpr int kButtonTop = 6;
    static constexpr int kButtonWidth = 18;
    static constexpr int kButtonHeight = 16;

    struct Label {
        std::string_view text;
        int at = 0;  // graph y of the level line, or graph x of the frequency
    };

    // Layout of a graph of width x height pixels; a graph too small for a plot gets a 0 x 0 plot.
    static GraphLayout ForSize(int width, int height);

    Rect client;
    Rect plot;
    // Graph x of 20, 30 ... 100, 200 ... 1000, 2000 ... 10000 Hz.
    std::array<int, kGridFrequencies> gridX{};

    PlotMapping Mapping() const { return {plot.Width(), plot.Height()}; }
    // Graph y of level line i (0 = top edge, +40 dB; 8 = bottom edge, -40 dB).
    int LevelLineY(int i) const;
    // "+40" ... "-40" with the y of their lines.
    std::array<Label, kLevelLabels> LevelLabels() const;
    // "20", "50" ... "20K" with the x of their frequencies.
    std::array<Label, kFrequencyLabels> FrequencyLabels() const;
    // Comparison button i (0..15).
    static Rect ComparisonButton(int i);
};

// How a marker's caption sits in its marker rect.
enum class MarkerAlign { Left, Right, Centre };

// Left when the marker ends on the plot's right edge (a low-pass at the top of the range), else
// right for a filter at or below 20 Hz, left at or above 20000 Hz, centred in between; so the
// caption of a marker half outside the plot stays inside it.
MarkerAlign MarkerTextAlign(const Rect& marker, int plotRight, int hz);

}  // namespace korvo::graph
