/*
 * Drags band markers, bandwidth handles and crossover markers with the free drag functions,
 * without any pointer state. Each test binds filter sections to small byte arrays, drags to a
 * chosen plot position and reads the stored values back from the bytes. Many of the checks then
 * bind a fresh section to a copy of those bytes and compare the two curves and marker positions,
 * which catches a drag that updates the drawing but not the data, or the reverse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "dsp/FilterSection.h"
#include "dsp/SlotBytes.h"
#include "graph/SectionDrag.h"
#include "graph/SectionMarker.h"

namespace korvo::graph {
namespace {

using dsp::BandSlot;
using dsp::FilterSection;
using dsp::CrossoverSlot;
using dsp::kHighPass;
using dsp::kHighShelf;
using dsp::kLowPass;
using dsp::kLowShelf;
using dsp::kPeaking;
using dsp::test::BandBytes;
using dsp::test::CrossoverBytes;
using dsp::test::U16At;
namespace band_slot = dsp::band_slot;

// Plot 600 x 320: W3 = 200, so 20 Hz, 200 Hz, 2 kHz and 20 kHz sit at plot x 0, 200, 400, 600,
// and y = 4 px per dB with 0 dB at plot y 160.
constexpr int kW = 600;
constexpr int kH = 320;
constexpr PlotMapping kPlot{kW, kH};

// The centre is in graph coordinates, with the plot origin included, so it compares directly with
// what Graph() returns.
Point MarkerCentre(const FilterSection& filter) {
    return PlaceSectionMarker(filter, kPlot).marker.Center();
}

// One band over its own 8 bytes. The filter writes through to the array in this object, so keep
// the object in place: a copied filter would still refer to the first object's bytes.
struct DragBand {
    std::array<std::uint8_t, 8> bytes;
    FilterSection filter;
    // -1 until the first drag. After that it holds the raw gain the drag returns for the channel's
    // fader.
    int faderRaw = -1;
    DragBand(int hz, int raw, int q, int kind) : bytes(BandBytes(hz, raw, q, 0, kind)) {
        filter.BindBand(BandSlot(bytes), 1);
    }
    // The marker dragged to p, the press dragOffset from its centre.
    void Drag(Point p, Point dragOffset = {}) {
        faderRaw = DragBandMarker(filter, kPlot, p, dragOffset);
    }
    int Hz() const { return U16At(bytes.data()); }
    int GainRaw() const { return U16At(bytes.data() + band_slot::kGain); }
    int QIndex() const { return U16At(bytes.data() + band_slot::kQIndex); }
};

// Turns a plot position into the graph coordinates that the drag functions take, by adding the
// margin left of and above the plot.
Point Graph(int plotX, int plotY) {
    return {plotX + kPlotOrigin, plotY + kPlotOrigin};
}

// After a drag the graph must draw what the bytes say (they are what the device gets): a filter
// freshly bound to a copy of them draws the same curve and puts its marker in the same place.
template <std::size_t N>
::testing::AssertionResult DrawsItsBytes(const FilterSection& dragged,
                                         std::array<std::uint8_t, N> bytes) {
    FilterSection fresh(dragged.Kind());
    // The array length selects the binding at compile time: 8 bytes are a band, 4 a crossover. The
    // bytes came in by value, so the fresh section works on its own copy.
    if constexpr (N == band_slot::kSize) {
        fresh.BindBand(BandSlot(bytes), 1);
    } else {
        fresh.BindCrossover(CrossoverSlot(bytes));
    }
    for (std::size_t i = 0; i < fresh.Response().size(); ++i) {
        if (std::abs(fresh.Response()[i] - dragged.Response()[i]) > 1e-9) {
            return ::testing::AssertionFailure()
                   << "grid point " << i << ": drawn " << dragged.Response()[i]
                   << " dB, bytes give " << fresh.Response()[i] << " dB";
        }
    }
    if (!(MarkerCentre(fresh) == MarkerCentre(dragged))) {
        return ::testing::AssertionFailure() << "the marker is not where the bytes put it";
    }
    return ::testing::AssertionSuccess();
}

TEST(DragBandMarker, SetsFrequencyAndWholeDbGain) {
    DragBand b(1000, 200, 25, kPeaking);
    // Plot x 400 is 20 * 10^(400 / 200) = 2000 Hz. 24 px above the middle at 4 px per dB is +6 dB,
    // stored as 200 + 60 = 260.
    b.Drag(Graph(400, 160 - 4 * 6));
    EXPECT_EQ(b.Hz(), 2000);
    EXPECT_EQ(b.GainRaw(), 260);
    EXPECT_EQ(b.faderRaw, 260);
    EXPECT_EQ(b.filter.CachedFrequency(), 2000);
    EXPECT_FALSE(b.filter.IsNeutral());
    EXPECT_EQ(MarkerCentre(b.filter), Graph(400, 136));
    EXPECT_GT(*std::max_element(b.filter.Response().begin(), b.filter.Response().end()), 5.9);
    EXPECT_TRUE(DrawsItsBytes(b.filter, b.bytes));

    b.Drag(Graph(200, 161));  // -0.25 dB rounds to 0
    EXPECT_EQ(b.Hz(), 200);
    EXPECT_EQ(b.GainRaw(), 200);
    EXPECT_TRUE(b.filter.IsNeutral());
    EXPECT_TRUE(DrawsItsBytes(b.filter, b.bytes));
}

TEST(DragBandMarker, GainIsLimitedAtThePlotEdges) {
    struct Row {
        int plotY;
        int raw;
    };
    // The edges stand for +40 and -40 dB, raw 400 and 0. Plot y -50 would be +52.5 dB and must
    // stop at the same 400 as the edge itself.
    for (const Row& row : {Row{-50, 400}, Row{0, 400}, Row{kH, 0}, Row{kH + 90, 0}}) {
        DragBand b(1000, 200, 25, kPeaking);
        b.Drag(Graph(300, row.plotY));
        EXPECT_EQ(b.GainRaw(), row.raw) << "plot y " << row.plotY;
        EXPECT_EQ(b.faderRaw, row.raw);
        EXPECT_TRUE(DrawsItsBytes(b.filter, b.bytes)) << "plot y " << row.plotY;
    }
}

TEST(DragBandMarker, UsesDragOffsetAndKeepsShelvesOnTheirSide) {
    DragBand low(100, 200, 25, kLowShelf);
    // The press was 5 px right of and 3 px above the centre, so the centre lands on plot x 600.
    // That is 20 kHz, but a low shelf stops at 2 kHz.
    low.Drag({Graph(600, 160).x + 5, Graph(600, 160).y - 3}, {5, -3});
    EXPECT_EQ(low.Hz(), 2000);
    DragBand high(8000, 200, 25, kHighShelf);
    // Plot x -40 would be about 12.6 Hz. A high shelf goes no lower than 2 kHz, and below it stops
    // at 20 kHz when dragged past the right edge.
    high.Drag(Graph(-40, 160));
    EXPECT_EQ(high.Hz(), 2000);
    high.Drag(Graph(900, 160));
    EXPECT_EQ(high.Hz(), 20000);
    EXPECT_TRUE(DrawsItsBytes(low.filter, low.bytes));
    EXPECT_TRUE(DrawsItsBytes(high.filter, high.bytes));
}

TEST(DragBandwidthHandle, BandwidthFromHandlePositionWithinLimits) {
    struct Row {
        bool lowHandle;
        int plotX;
        int qIndex;
    };
    // Band at 200 Hz (plot x 200): one octave is log10(2) * 200 = 60.2 px.
    for (const Row& row :
         {Row{false, 400, 299}, Row{false, 600, 299}, Row{true, 0, 299}, Row{false, 200, 0},
          Row{true, 250, 0}, Row{false, 261, 100}, Row{true, 140, 99}}) {
        DragBand b(200, 260, 25, kPeaking);
        // Only the x position is passed, in graph coordinates. The gain must come out untouched.
        DragBandwidthHandle(b.filter, kPlot, row.plotX + kPlotOrigin, row.lowHandle);
        EXPECT_EQ(b.QIndex(), row.qIndex) << (row.lowHandle ? "low" : "high") << " " << row.plotX;
        EXPECT_EQ(b.GainRaw(), 260);
        EXPECT_TRUE(DrawsItsBytes(b.filter, b.bytes)) << row.plotX;
    }
}

// A high-pass at 100 Hz and a low-pass at 2 kHz, each bound to its own array. As with DragBand,
// the sections write into this object, so it must not be copied or moved.
struct Crossovers {
    std::array<std::uint8_t, 4> hpBytes = CrossoverBytes(100, 0, 1);
    std::array<std::uint8_t, 4> lpBytes = CrossoverBytes(2000, 0, 1);
    FilterSection hp{kHighPass};
    FilterSection lp{kLowPass};
    Crossovers() {
        hp.BindCrossover(CrossoverSlot(hpBytes));
        lp.BindCrossover(CrossoverSlot(lpBytes));
    }
};

TEST(DragCrossoverMarker, HighPassStopsAtLowPassAndSwitchesOffAtLeftEdge) {
    Crossovers c;
    // The last argument is the other crossover's frequency, the limit this one may reach but not
    // pass.
    DragCrossoverMarker(c.hp, kPlot, Graph(200, 0), {}, 2000);
    EXPECT_EQ(U16At(c.hpBytes.data()), 200);
    EXPECT_LT(c.hp.Response().front(), -20.0);  // at 200 Hz it cuts 20 Hz hard
    EXPECT_TRUE(DrawsItsBytes(c.hp, c.hpBytes));
    // Plot x 550 is about 11.2 kHz, beyond the low-pass, so the high-pass stops at 2000 Hz.
    DragCrossoverMarker(c.hp, kPlot, Graph(550, 0), {}, 2000);
    EXPECT_EQ(U16At(c.hpBytes.data()), 2000);
    DragCrossoverMarker(c.hp, kPlot, Graph(0, 0), {}, 2000);
    EXPECT_EQ(U16At(c.hpBytes.data()), 20);
    // At 20 Hz the high-pass counts as off: the response is exactly 0 dB at all grid points, not
    // merely close to it.
    EXPECT_TRUE(std::all_of(c.hp.Response().begin(), c.hp.Response().end(),
                            [](double v) { return v == 0.0; }));
    EXPECT_EQ(PlaceSectionMarker(c.hp, kPlot).marker.left, kPlotOrigin - 8);
    EXPECT_TRUE(DrawsItsBytes(c.hp, c.hpBytes));
}

TEST(DragCrossoverMarker, LowPassStopsAtHighPass) {
    Crossovers c;
    // With the 4 px press offset taken away this is plot x 50, about 35.6 Hz, so the low-pass
    // stops at the high-pass at 100 Hz.
    DragCrossoverMarker(c.lp, kPlot, {Graph(50, 0).x + 4, 0}, {4, 0}, 100);
    EXPECT_EQ(U16At(c.lpBytes.data()), 100);
    EXPECT_LT(c.lp.Response().back(), -20.0);  // at 100 Hz it cuts the top hard
    EXPECT_TRUE(DrawsItsBytes(c.lp, c.lpBytes));
    DragCrossoverMarker(c.lp, kPlot, Graph(900, 0), {}, 100);
    EXPECT_EQ(U16At(c.lpBytes.data()), 20000);
    EXPECT_EQ(c.lp.Response().back(), 0.0);
}

// A section that was never bound or sized still drags without harm.
TEST(DragOnAnEmptyPlot, UnboundSectionsStayInRange) {
    FilterSection band;
    band.SetGainRaw(260);
    band.SetFrequency(500);
    band.Recompute(true);
    // An empty mapping has zero width and height, so a position cannot be turned into hertz or dB
    // by dividing by them. The drags below must settle on 0 dB (raw 200) and 20 Hz.
    DragBandwidthHandle(band, PlotMapping{}, 100, false);
    EXPECT_EQ(DragBandMarker(band, PlotMapping{}, {50, 50}, {}), 200);
    EXPECT_EQ(band.SlotFrequency(), 20);
    FilterSection lp(kLowPass);
    lp.SetFrequency(1000);
    lp.Recompute(true);
    DragCrossoverMarker(lp, PlotMapping{}, {0, 0}, {}, 20);
    EXPECT_EQ(lp.SlotFrequency(), 20);
    // Uses the real plot, so -1 comes from the kind of section and not from an empty mapping.
    EXPECT_EQ(DragBandMarker(lp, kPlot, {50, 50}, {}), -1) << "a crossover has no band marker";
}

}  // namespace
}  // namespace korvo::graph
