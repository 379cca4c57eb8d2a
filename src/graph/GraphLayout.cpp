/*
 * Computes the positions of the plot, grid lines, labels and comparison buttons from the graph's
 * size alone. ForSize fixes the rectangles and the vertical grid lines once; the label methods
 * derive their positions from that plot on each call, so labels and grid lines share one mapping.
 */
#include "graph/GraphLayout.h"

#include <algorithm>

namespace korvo::graph {

namespace {

// The array size is fixed by kGridFrequencies: a shorter list would still compile and leave 0 Hz
// entries at the end, so change both together.
constexpr std::array<int, GraphLayout::kGridFrequencies> kGridHz = {
    20,  30,  40,  50,   60,   70,   80,   90,   100,  200,  300,  400,  500,  600,
    700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

// Entry i belongs to level line i, counted from the top edge down.
constexpr std::array<std::string_view, GraphLayout::kLevelLabels> kLevelTexts = {
    "+40", "+30", "+20", "+10", "0dB", "-10", "-20", "-30", "-40"};

struct FrequencyLabel {
    std::string_view text;
    int hz;
};
constexpr std::array<FrequencyLabel, GraphLayout::kFrequencyLabels> kFrequencyTexts = {{
    {"20", 20},
    {"50", 50},
    {"100", 100},
    {"200", 200},
    {"500", 500},
    {"1K", 1000},
    {"2K", 2000},
    {"5K", 5000},
    {"10K", 10000},
    {"20K", 20000},
}};

}  // namespace

GraphLayout GraphLayout::ForSize(int width, int height) {
    GraphLayout layout;
    layout.client = {0, 0, std::max(width, 0), std::max(height, 0)};
    // With the origin at 35, a graph 600 wide leaves 600 - 35 - 10 = 555 pixels of plot. A
    // negative rest becomes 0, and the empty plot still sits at the origin.
    const int plotWidth = std::max(width - kPlotOrigin - kMarginRight, 0);
    const int plotHeight = std::max(height - kPlotOrigin - kMarginBottom, 0);
    layout.plot = {kPlotOrigin, kPlotOrigin, kPlotOrigin + plotWidth, kPlotOrigin + plotHeight};
    const PlotMapping mapping = layout.Mapping();
    for (std::size_t i = 0; i < kGridHz.size(); ++i) {
        layout.gridX[i] = mapping.XOfFrequency(kGridHz[i]);
    }
    return layout;
}

int GraphLayout::LevelLineY(int i) const {
    if (i >= kLevelLines) {
        return plot.bottom;  // the -40 dB edge, even when H is not a multiple of 8
    }
    return plot.top + plot.Height() / kLevelLines * i;
}

std::array<GraphLayout::Label, GraphLayout::kLevelLabels> GraphLayout::LevelLabels() const {
    std::array<Label, kLevelLabels> labels{};
    for (int i = 0; i < kLevelLabels; ++i) {
        labels[static_cast<std::size_t>(i)] = {kLevelTexts[static_cast<std::size_t>(i)],
                                               LevelLineY(i)};
    }
    return labels;
}

std::array<GraphLayout::Label, GraphLayout::kFrequencyLabels> GraphLayout::FrequencyLabels() const {
    std::array<Label, kFrequencyLabels> labels{};
    const PlotMapping mapping = Mapping();
    for (std::size_t i = 0; i < kFrequencyTexts.size(); ++i) {
        labels[i] = {kFrequencyTexts[i].text, mapping.XOfFrequency(kFrequencyTexts[i].hz)};
    }
    return labels;
}

Rect GraphLayout::ComparisonButton(int i) {
    // The step is 18 + 13 = 31 pixels, so button 15 spans x 475 to 493.
    const int left = kButtonLeft + i * (kButtonWidth + kButtonGap);
    return {left, kButtonTop, left + kButtonWidth, kButtonTop + kButtonHeight};
}

MarkerAlign MarkerTextAlign(const Rect& marker, int plotRight, int hz) {
    // The edge test comes first, so a marker ending at plotRight is aligned left whatever its
    // frequency.
    if (marker.right == plotRight) {
        return MarkerAlign::Left;
    }
    if (hz <= 20) {
        return MarkerAlign::Right;
    }
    if (hz >= 20000) {
        return MarkerAlign::Left;
    }
    return MarkerAlign::Centre;
}

}  // namespace korvo::graph
