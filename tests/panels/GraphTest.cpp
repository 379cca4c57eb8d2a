/*
 * Checks the response graph's comparison curves on two levels: the flags in the context that input
 * and output graphs share, and the pixels painted for a flagged channel. The flag test changes
 * flags through button clicks and graph calls, then reads the context as well as the button
 * states. The drawing test paints the graph into an image and counts pixels near the channel's
 * colour before, during and after a toggle.
 */
#include <QImage>
#include <QPainter>

#include "panels/GraphFixture.h"
#include "controls/Fader.h"
#include "controls/ValueField.h"
#include "panels/CompareButton.h"
#include "panels/GraphPalette.h"

namespace korvo::panels::testing {
namespace {

// How many pixels of the plot carry (nearly) a colour, painted at the given pixel ratio.
int PixelsOf(ResponseGraph& graph, const QColor& colour, int dpr = 1) {
    graph.InvalidateLayers();
    QImage image(graph.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    graph.PaintGraph(painter, graph.rect(), dpr);
    painter.end();
    int count = 0;
    // The image is read in device pixels, so the logical plot rectangle is scaled by hand: at
    // ratio 2 a plot starting at x = 10 is scanned from x = 20.
    const QRect plot(graph.DragRect().topLeft() * dpr, graph.DragRect().size() * dpr);
    for (int y = plot.top(); y < plot.bottom(); ++y) {
        for (int x = plot.left(); x < plot.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                     40;
        }
    }
    return count;
}

TEST_F(GraphTest, ComparisonButtonsFlipSharedFlagsExceptTheCurrentChannel) {
    ResponseGraph output(context, model::Side::Output);
    output.SetChannel(0);
    // The current channel's button shows as pressed while its shared flag stays false, so a click
    // on it must not set the flag.
    QTest::mouseClick(graph->ComparisonButton(kChannel), Qt::LeftButton);
    EXPECT_FALSE(context.Comparisons()[kChannel]);
    EXPECT_TRUE(graph->ComparisonButton(kChannel)->IsPressed());

    QTest::mouseClick(graph->ComparisonButton(5), Qt::LeftButton);
    output.ToggleComparison(5);
    EXPECT_TRUE(context.Comparisons()[5]);
    // Both sides share one array, inputs first: input 6 is entry 5 and output 6 is entry 16 + 5 =
    // 21.
    EXPECT_TRUE(context.Comparisons()[16 + 5]);
    EXPECT_TRUE(graph->ComparisonButton(5)->IsPressed());

    graph->ClearComparisons();
    EXPECT_FALSE(context.Comparisons()[5]);
    EXPECT_TRUE(context.Comparisons()[16 + 5]) << "the output graph's flags stay";
    EXPECT_FALSE(graph->ComparisonButton(5)->IsPressed());
    EXPECT_TRUE(graph->ComparisonButton(kChannel)->IsPressed());

    graph->SetChannel(5);
    EXPECT_FALSE(graph->ComparisonButton(kChannel)->IsPressed()) << "back to its own flag";
}

TEST_F(GraphTest, FlaggedChannelCurveIsDrawnInItsColour) {
    dsp::FilterSection& band = Band(6, 0);
    band.SetGainRaw(380);  // +18 dB, far from the current channel's flat line
    band.Recompute(true);
    const QColor colour = graph::ChannelColour(model::Side::Input, 6);
    for (const int dpr : {1, 2}) {
        // The baseline is measured at each ratio, because other parts of the plot may already come
        // close to this colour.
        const int before = PixelsOf(*graph, colour, dpr);
        graph->ToggleComparison(6);
        // The band's bump, where the curve leaves the current channel's flat line.
        EXPECT_GT(PixelsOf(*graph, colour, dpr), before + 100 * dpr) << "ratio " << dpr;
        graph->ToggleComparison(6);
        EXPECT_EQ(PixelsOf(*graph, colour, dpr), before) << "ratio " << dpr;
    }
}

}  // namespace
}  // namespace korvo::panels::testing
