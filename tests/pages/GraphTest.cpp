/*
 * Drives the response graph with real mouse and wheel events and checks the band data, the band
 * panels and the pieces sent. A gesture changes the band and its fader at once, but the report to
 * the page waits for NotifyPendingChange, which the tests call by hand in place of the timer tick;
 * the linked partner and the sent pieces are checked after that call. The last two tests cover the
 * comparison flags, which live in the context shared by the input and output graphs, and count
 * painted pixels to see a flagged channel's curve appear and vanish.
 */
#include <QImage>
#include <QPainter>
#include <QWheelEvent>

#include "GraphFixture.h"
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "pages/CompareButton.h"
#include "pages/GraphPalette.h"

namespace korvo::pages::graph_testing {
namespace {

// Qt counts a normal wheel notch as 120, so −120 is one notch towards the user and 240 two notches
// away. sendEvent delivers before it returns, so the event can live on the stack and the caller
// can check the result at once.
void Wheel(CFStatic& graph, QPoint at, int angle) {
    QWheelEvent event(at, graph.mapToGlobal(at), {}, {0, angle}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&graph, &event);
}

// How many pixels of the plot carry (nearly) a colour, painted at the given pixel ratio.
int PixelsOf(CFStatic& graph, const QColor& colour, int dpr = 1) {
    graph.InvalidateLayers();
    QImage image(graph.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical coordinates while the pixels read below are
    // device pixels, which is why the plot rectangle is scaled by dpr.
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    graph.PaintGraph(painter, graph.rect(), dpr);
    painter.end();
    int count = 0;
    const QRect plot(graph.DragRect().topLeft() * dpr, graph.DragRect().size() * dpr);
    for (int y = plot.top(); y < plot.bottom(); ++y) {
        for (int x = plot.left(); x < plot.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 when the three channel differences sum to less than 40: 13 +
            // 13 + 13 = 39 counts, 14 + 13 + 13 = 40 does not.
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                     40;
        }
    }
    return count;
}

TEST_F(GraphTest, LinkedDragMovesBothInputsButSendsOnlyTheDraggedPiece) {
    Link(1);
    ActLikeThePage();
    // Upwards is negative y, so the gain must end above raw 200, which is 0 dB.
    DragMarker(*graph, MarkerCentre(2), {0, -60});

    const int gain = Band(kChannel, 2).SlotGainRaw();
    EXPECT_GT(gain, 200);
    EXPECT_EQ(panels[2]->GainFader()->GetInvertPos(), gain) << "the fader follows the drag at once";
    EXPECT_TRUE(edited.empty()) << "the page hears of it on the next 200 ms tick";
    graph->NotifyPendingChange();
    EXPECT_EQ(edited, std::vector<int>{2});
    EXPECT_EQ(panels[2]->GainField()->StoredValue(), gain);
    EXPECT_EQ(Band(1, 2).SlotGainRaw(), gain);
    EXPECT_DOUBLE_EQ(Band(1, 2).GainDb(), Band(kChannel, 2).GainDb());
    EXPECT_EQ(Sent(), std::vector<SentPiece>{BandPiece(kChannel, 2)});
}

TEST_F(GraphTest, WheelAndDoubleClickAreRecordedLikeADrag) {
    Link(3);
    ActLikeThePage();
    const int q = Band(kChannel, 4).SlotQIndex();
    Wheel(*graph, MarkerCentre(4), -120);
    EXPECT_EQ(Band(kChannel, 4).SlotQIndex(), q + 1);
    // Two notches back from q + 1 give q − 1, so the index moves one step per notch.
    Wheel(*graph, MarkerCentre(4), 240);
    EXPECT_EQ(Band(kChannel, 4).SlotQIndex(), q - 1);

    DragMarker(*graph, MarkerCentre(4), {0, -30});
    // Without a gain away from 200 the double click below would prove nothing.
    ASSERT_NE(Band(kChannel, 4).SlotGainRaw(), 200);
    QTest::mouseDClick(graph.get(), Qt::LeftButton, Qt::NoModifier, MarkerCentre(4));
    EXPECT_EQ(Band(kChannel, 4).SlotGainRaw(), 200);
    EXPECT_EQ(panels[4]->GainFader()->GetInvertPos(), 200);

    graph->NotifyPendingChange();
    // Two wheel turns, a drag and a double click on one band are reported once and make one piece.
    EXPECT_EQ(edited, std::vector<int>{4});
    EXPECT_EQ(Band(3, 4).SlotQIndex(), q - 1);
    EXPECT_EQ(Sent(), std::vector<SentPiece>{BandPiece(kChannel, 4)});
}

TEST_F(GraphTest, ComparisonButtonsFlipSharedFlagsExceptTheCurrentChannel) {
    CFStatic output(context, model::Side::Output);
    output.SetChannel(0);
    QTest::mouseClick(graph->ComparisonButton(kChannel), Qt::LeftButton);
    // The current channel's button looks pressed although its flag stays clear; the two must not
    // be taken for the same thing.
    EXPECT_FALSE(context.Comparisons()[kChannel]);
    EXPECT_TRUE(graph->ComparisonButton(kChannel)->IsPressed());

    QTest::mouseClick(graph->ComparisonButton(5), Qt::LeftButton);
    output.ToggleComparison(5);
    EXPECT_TRUE(context.Comparisons()[5]);
    // Output flags follow the 16 input flags, so output index 5 is entry 21.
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
    dsp::CFilter& band = Band(6, 0);
    band.SetGainRaw(380);  // +18 dB, far from the current channel's flat line
    band.Recompute(true);
    const QColor colour = graph::ChannelColour(model::Side::Input, 6);
    for (const int dpr : {1, 2}) {
        const int before = PixelsOf(*graph, colour, dpr);
        // A curve's length in device pixels grows with the ratio, so the required gain in pixels
        // does too: over 100 at ratio 1, over 200 at ratio 2.
        graph->ToggleComparison(6);
        // The band's bump, where the curve leaves the current channel's flat line.
        EXPECT_GT(PixelsOf(*graph, colour, dpr), before + 100 * dpr) << "ratio " << dpr;
        graph->ToggleComparison(6);
        EXPECT_EQ(PixelsOf(*graph, colour, dpr), before) << "ratio " << dpr;
    }
}

}  // namespace
}  // namespace korvo::pages::graph_testing
