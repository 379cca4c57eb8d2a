/*
 * Checks the pure geometry of the graph: the plot rectangle with its grid lines and labels for a
 * given window size, the comparison buttons, and the side on which a marker's caption goes. No
 * filters or drawing are involved, just sizes in and coordinates out.
 */
#include <gtest/gtest.h>

#include "graph/GraphLayout.h"
#include "graph/MarkerGeometry.h"

namespace korvo::graph {
namespace {

TEST(GraphLayout, PlotInsideTheMarginsWithGridAndLevelLines) {
    // The margins leave a plot of 900 x 245, so a decade (W3) is 300 px wide.
    const GraphLayout layout = GraphLayout::ForSize(945, 300);
    EXPECT_EQ(layout.plot, (Rect{35, 35, 935, 280}));
    EXPECT_EQ(layout.gridX.front(), 35);       // 20 Hz on the left edge
    EXPECT_EQ(layout.gridX.back(), 809 + 35);  // 10 kHz: trunc(log10(500) * W3)
    EXPECT_TRUE(std::is_sorted(layout.gridX.begin(), layout.gridX.end()));
    EXPECT_EQ(layout.LevelLineY(0), 35);
    EXPECT_EQ(layout.LevelLineY(4), 35 + 30 * 4);  // 0 dB, H / 8 = 30
    EXPECT_EQ(layout.LevelLineY(8), 280) << "-40 dB on the bottom edge";
    EXPECT_EQ(layout.LevelLabels()[4].text, "0dB");
    EXPECT_EQ(layout.FrequencyLabels().back().at, 935);  // 20K under the right edge
}

TEST(GraphLayout, TooSmallGivesAnEmptyPlot) {
    // Smaller than the margins together, so plain subtraction would give a negative size. The plot
    // must stop at zero, with the grid lines collapsed onto its left edge.
    const GraphLayout layout = GraphLayout::ForSize(20, 10);
    EXPECT_EQ(layout.plot.Width(), 0);
    EXPECT_EQ(layout.plot.Height(), 0);
    EXPECT_EQ(layout.gridX.back(), 35);
}

TEST(GraphLayout, ComparisonButtonsInARowAtTheTopLeft) {
    EXPECT_EQ(GraphLayout::ComparisonButton(0).left, 10);
    EXPECT_EQ(GraphLayout::ComparisonButton(0).top, 6);
    EXPECT_EQ(GraphLayout::ComparisonButton(3).left,
              10 + 3 * (GraphLayout::kButtonWidth + GraphLayout::kButtonGap));
}

TEST(MarkerTextAlign, CaptionsStayInsideThePlotAtBothEnds) {
    const PlotMapping plot{900, 245};
    const int plotRight = 900 + kPlotOrigin;
    struct Case {
        Rect marker;
        int hz;
        MarkerAlign align;
    };
    // A caption runs into the plot from either end: to the right at 20 Hz, to the left near 20
    // kHz. At 19 kHz the marker's centre is still about 7 px inside, but its box already touches
    // the right edge, so centred text would stick out.
    const Case cases[] = {
        {BandMarkerRect(plot, 20, 0), 20, MarkerAlign::Right},
        {BandMarkerRect(plot, 1000, 0), 1000, MarkerAlign::Centre},
        {BandMarkerRect(plot, 20000, 0), 20000, MarkerAlign::Left},
        {CrossoverMarkerRect(plot, 20000, false), 20000, MarkerAlign::Left},
        {CrossoverMarkerRect(plot, 19000, false), 19000, MarkerAlign::Left},  // ends on the edge
        {CrossoverMarkerRect(plot, 20, true), 20, MarkerAlign::Right},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkerTextAlign(c.marker, plotRight, c.hz), c.align) << c.hz;
    }
}

}  // namespace
}  // namespace korvo::graph
