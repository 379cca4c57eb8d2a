/*
 * Checks the arithmetic that ties frequencies and levels to pixels, and the rectangles of band and
 * crossover markers, their handles and their info boxes. Each test builds a PlotMapping from a
 * width and a height, and the marker functions derive their rectangles from that mapping. A decade
 * spans W3 pixels, a third of the width rounded down, and the height covers +40 to -40 dB. Screen
 * results include the 35-pixel kPlotOrigin, while FrequencyAtX and GainAtY take positions measured
 * from the plot's own corner.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "graph/MarkerGeometry.h"
#include "graph/PlotGeometry.h"

namespace korvo::graph {
namespace {

TEST(PlotMapping, FrequencyAndLevelToPixels) {
    const PlotMapping plot{602, 320};  // W3 = 200
    EXPECT_EQ(plot.XOfFrequency(20), 35);
    EXPECT_EQ(plot.XOfFrequency(200), 235);
    EXPECT_EQ(plot.XOfFrequency(20000), 635);
    EXPECT_EQ(plot.XOfFrequency(19.71), 34);  // truncation toward zero: -1.27 -> -1
    EXPECT_EQ(plot.YOfDb(40), 35);
    EXPECT_EQ(plot.YOfDb(0), 195);
    EXPECT_EQ(plot.YOfDb(-40), 355);
    // Levels outside the range are not clamped: 320 pixels over 80 dB is 4 per dB, so -1000 dB
    // lies 1040 * 4 = 4160 pixels below the top.
    EXPECT_EQ(plot.YOfDb(-1000), 35 + 4160);
}

TEST(PlotMapping, PixelsToFrequencyAndLevel) {
    const PlotMapping plot{600, 160};  // 2 px per dB
    EXPECT_EQ(plot.FrequencyAtX(0), 20);
    EXPECT_EQ(plot.FrequencyAtX(-30), 20);
    EXPECT_EQ(plot.FrequencyAtX(200), 200);
    // W3 is 200, so 100 pixels is half a decade: 20 * 10^0.5 = 63.2.
    EXPECT_EQ(plot.FrequencyAtX(100), 63);  // 63.2 truncated
    EXPECT_EQ(plot.FrequencyAtX(600), 20000);
    EXPECT_EQ(plot.FrequencyAtX(5000), 20000);
    EXPECT_EQ(plot.GainAtY(80), 0);
    EXPECT_EQ(plot.GainAtY(1), 40);     // 39.5 rounds away from zero
    EXPECT_EQ(plot.GainAtY(159), -40);  // -39.5 likewise
    EXPECT_EQ(plot.GainAtY(83), -2);    // -1.5
    EXPECT_EQ(plot.GainAtY(82), -1);
}

TEST(PlotMapping, EmptyPlotKeepsEverythingAtTheOrigin) {
    const PlotMapping plot{2, 0};  // W3 = 0
    EXPECT_EQ(plot.XOfFrequency(20000), kPlotOrigin);
    // The logarithm of zero is not finite, so this input must still give the origin and not an
    // undefined conversion to int.
    EXPECT_EQ(plot.XOfFrequency(0), kPlotOrigin);
    EXPECT_EQ(plot.YOfDb(-20), kPlotOrigin);
    EXPECT_EQ(plot.FrequencyAtX(100), 20);
    EXPECT_EQ(plot.GainAtY(100), 0);
}

TEST(MarkerGeometry, BandMarkerCentredOnItsPoint) {
    struct Row {
        int width;
        int hz;
        double db;
        Point centre;
    };
    for (const Row& row : {Row{600, 20, 0.0, {35, 195}}, Row{600, 20000, 0.0, {635, 195}},
                           Row{602, 20000, 20.0, {635, 115}}, Row{604, 200, -20.0, {236, 275}},
                           Row{610, 2000, 6.0, {441, 171}}}) {
        // For the 604 row W3 is 201, so 200 Hz, one decade up, sits at 35 + 201 = 236, and -20 dB
        // at 35 + 60 * 4 = 275.
        const PlotMapping plot{row.width, 320};
        const Rect m = BandMarkerRect(plot, row.hz, row.db);
        EXPECT_EQ(m.Width(), 16);
        EXPECT_EQ(m.Height(), 16);
        EXPECT_EQ(m.Center(), row.centre) << row.hz << " Hz on width " << row.width;
    }
}

TEST(MarkerGeometry, BandAt20kHzWithinTwoPixelsOfRightEdge) {
    for (int width : {600, 601, 602}) {
        const PlotMapping plot{width, 300};
        const int centre = BandMarkerRect(plot, 20000, 0.0).Center().x - kPlotOrigin;
        EXPECT_EQ(centre, 3 * plot.W3());
        EXPECT_GE(centre, width - 2);
    }
}

TEST(MarkerGeometry, HandlesOutsideTheBandwidthBelowForBoostAboveForCut) {
    const PlotMapping plot{600, 320};
    const Rect boost = BandMarkerRect(plot, 200, 6.0);
    // The handles lie 10 pixels beyond the band edges, which a bandwidth of 1.0 puts an octave to
    // each side: 200 * log10(400 / 20) = 260 and 200 * log10(100 / 20) = 139.
    const HandleRects h = BandHandleRects(plot, boost, 200, 1.0, 6.0);
    EXPECT_EQ(h.high.Center(), (Point{35 + 260 + 10, boost.Center().y + 10}));  // 400 Hz
    EXPECT_EQ(h.low.Center(), (Point{35 + 139 - 10, boost.Center().y + 10}));   // 100 Hz
    EXPECT_EQ(h.high.Width(), 8);
    const Rect cut = BandMarkerRect(plot, 200, -6.0);
    EXPECT_EQ(BandHandleRects(plot, cut, 200, 1.0, -6.0).low.Center().y, cut.Center().y - 10);
}

TEST(MarkerGeometry, CrossoverMarkersOnTheirLines) {
    const PlotMapping plot{600, 320};
    EXPECT_EQ(CrossoverMarkerRect(plot, 20, true), (Rect{27, 275, 53, 291}));
    EXPECT_EQ(CrossoverMarkerRect(plot, 200, false), (Rect{227, 295, 253, 311}));
    // Near the right edge the marker shrinks to the last 20 pixels of the plot.
    EXPECT_EQ(CrossoverMarkerRect(plot, 20000, false), (Rect{615, 295, 635, 311}));
}

TEST(MarkerGeometry, InfoRectsStayInsideThePlotWidth) {
    const PlotMapping plot{600, 320};
    const Rect left = BandMarkerRect(plot, 20, 6.0);
    // The box would start 100 pixels left of the marker, here at 27 - 100, so it is pushed to the
    // plot's left edge and keeps its 216-pixel width.
    EXPECT_EQ(BandInfoRect(plot, left, false),
              (Rect{35, left.top + 35, 35 + 216, left.bottom + 85}));
    const Rect right = BandMarkerRect(plot, 20000, -6.0);
    EXPECT_EQ(BandInfoRect(plot, right, true),
              (Rect{635 - 216, right.top - 50, 635, right.top + 50}));
    const Rect mid = BandMarkerRect(plot, 200, 0.0);
    EXPECT_EQ(BandInfoRect(plot, mid, false).left, mid.left - 100);

    const Rect hp = CrossoverMarkerRect(plot, 200, true);
    EXPECT_EQ(CrossoverInfoRect(plot, hp, true),
              (Rect{hp.left, hp.top + 25, hp.right + 50, hp.bottom + 25}));
    const Rect lp = CrossoverMarkerRect(plot, 15000, false);
    EXPECT_EQ(CrossoverInfoRect(plot, lp, false),
              (Rect{635 - 66, lp.top + 20, 635, lp.bottom + 20}));
}

}  // namespace
}  // namespace korvo::graph
