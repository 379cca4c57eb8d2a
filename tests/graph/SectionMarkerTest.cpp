/*
 * Checks that a filter's slot bytes end up as the right marker, curve points and info text. Bytes
 * are bound to a FilterSection, which computes a response; PlaceSectionMarker, AreaPoints and
 * InfoLines read that section, and SumPoints reads the summed curve of a ChannelFilterSet.
 * Expected rectangles come from the plain geometry functions, so these tests cover which values
 * are passed on and not the pixel arithmetic. A section has no marker until its response was
 * computed, by binding or by Recompute.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "dsp/ChannelFilterSet.h"
#include "dsp/SlotBytes.h"
#include "graph/FilterInfoText.h"
#include "graph/MarkerGeometry.h"
#include "graph/SectionMarker.h"

namespace korvo::graph {
namespace {

using dsp::BandSlot;
using dsp::FilterSection;
using dsp::ChannelFilterSet;
using dsp::CrossoverSlot;
using dsp::kGridFrequencies;
using dsp::kGridPoints;
using dsp::test::BandBytes;
using dsp::test::CrossoverBytes;

// W3 is 200 and a dB is 4 pixels, so the 0 dB line is at y = 35 + 40 * 4 = 195.
constexpr PlotMapping kPlot{600, 320};

TEST(SectionMarker, BoundFilterPlacesMarkerAndAreaFromSlot) {
    // Raw gain counts tenths of a dB from 200, so 140 is (140 - 200) / 10 = -6.0 dB.
    auto bytes = BandBytes(200, 140, 25, 0, dsp::kPeaking);
    FilterSection f;
    f.BindBand(BandSlot(bytes), 2);
    const SectionMarker placed = PlaceSectionMarker(f, kPlot);
    EXPECT_EQ(placed.marker, BandMarkerRect(kPlot, 200, -6.0));
    EXPECT_EQ(placed.info, BandInfoRect(kPlot, placed.marker, true));
    // Index 25 in the slot is 0.26 here but 5.541Q in the info text: this argument is a bandwidth,
    // not a Q.
    const HandleRects handles = BandHandleRects(kPlot, placed.marker, 200, 0.26, -6.0);
    EXPECT_EQ(placed.lowHandle, handles.low);
    EXPECT_EQ(placed.highHandle, handles.high);
    const auto area = AreaPoints(f, kPlot);
    EXPECT_EQ(area.front(), (Point{35, 195}));
    EXPECT_EQ(area.back(), (Point{635, 195}));
    for (int i = 0; i < kGridPoints; ++i) {
        // Index 0 holds the start of the outline on the 0 dB line, so grid point i sits at i + 1.
        const auto& p = area[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(p.x, kPlot.XOfFrequency(kGridFrequencies[static_cast<std::size_t>(i)]));
        EXPECT_EQ(p.y, kPlot.YOfDb(f.Response()[static_cast<std::size_t>(i)]));
    }
    // Bypassed: the marker returns to the 0 dB line, the info rect stays below it.
    f.SetBypass(true);
    // The bypass shows in the marker without a Recompute call here, unlike edits of frequency,
    // gain or Q.
    const SectionMarker bypassed = PlaceSectionMarker(f, kPlot);
    EXPECT_EQ(bypassed.marker.Center().y, 195);
    EXPECT_EQ(bypassed.info.top, bypassed.marker.top + 35);
}

TEST(SectionMarker, CrossoverMarkerHasNoHandles) {
    auto bytes = CrossoverBytes(200, 0, 1);
    FilterSection lp(dsp::kLowPass);
    lp.BindCrossover(CrossoverSlot(bytes));
    const SectionMarker placed = PlaceSectionMarker(lp, kPlot);
    EXPECT_EQ(placed.marker, CrossoverMarkerRect(kPlot, 200, false));
    EXPECT_EQ(placed.info, CrossoverInfoRect(kPlot, placed.marker, false));
    // An empty rectangle is how a section without handles is reported.
    EXPECT_EQ(placed.lowHandle, Rect{});
    EXPECT_EQ(placed.highHandle, Rect{});
}

// Edits land in the slot before the response is recomputed; until then the marker stays on
// the curve it belongs to.
TEST(SectionMarker, MarkerMovesWithTheCurveNotBeforeIt) {
    auto bytes = BandBytes(200, 260, 25, 0, dsp::kPeaking);
    FilterSection f;
    f.BindBand(BandSlot(bytes), 1);
    const Rect before = PlaceSectionMarker(f, kPlot).marker;
    f.SetFrequency(2000);
    f.SetGainRaw(100);
    f.SetQIndex(200);
    EXPECT_EQ(PlaceSectionMarker(f, kPlot).marker, before);
    f.Recompute(true);
    EXPECT_EQ(PlaceSectionMarker(f, kPlot).marker, BandMarkerRect(kPlot, 2000, -10.0));
}

TEST(SectionMarker, UnboundFilterOnAnEmptyPlotStaysAtTheOrigin) {
    FilterSection never;
    EXPECT_EQ(PlaceSectionMarker(never, kPlot).marker, Rect{}) << "never computed: no marker";
    FilterSection band;
    // The setters and Recompute work without a bound slot, which gives a computed curve to map
    // onto a plot of no size.
    band.SetGainRaw(260);
    band.SetFrequency(500);
    band.Recompute(true);
    for (const Point& p : AreaPoints(band, PlotMapping{})) {
        EXPECT_EQ(p, (Point{kPlotOrigin, kPlotOrigin}));
    }
}

TEST(SectionMarker, SumPointsFollowTheSummedCurve) {
    // The high-pass takes bytes 0 to 3, the low-pass 4 to 7, and the bands 8 bytes each from
    // offset 8. That leaves 80 bytes, room for ten bands.
    std::array<std::uint8_t, 88> bytes{};
    for (int b = 0; b < ChannelFilterSet::kBandSlots; ++b) {
        const auto band = BandBytes(150 * (b + 1), 180 + 9 * b, 25, 0, dsp::kPeaking);
        std::copy(band.begin(), band.end(), bytes.begin() + 8 + 8 * b);
    }
    const auto hp = CrossoverBytes(80, 0, 3);
    const auto lp = CrossoverBytes(12000, 1, 1);
    std::copy(hp.begin(), hp.end(), bytes.begin());
    std::copy(lp.begin(), lp.end(), bytes.begin() + 4);
    ChannelFilterSet set;
    set.Create(0, std::span<std::uint8_t, 80>(bytes.data() + 8, 80), CrossoverSlot(bytes.data(), 4),
               CrossoverSlot(bytes.data() + 4, 4));
    // The sum is formed here, before SumPoints and SumDb read it.
    set.SumCurve();
    const auto points = SumPoints(set, kPlot);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, kPlot.XOfFrequency(kGridFrequencies[i]));
        EXPECT_EQ(points[i].y, kPlot.YOfDb(set.SumDb()[i]));
    }
    ChannelFilterSet uncreated;
    uncreated.SumCurve();
    EXPECT_EQ(SumPoints(uncreated, PlotMapping{}).front(), (Point{kPlotOrigin, kPlotOrigin}));
}

TEST(SectionInfo, TextLinesPerKind) {
    struct Row {
        std::array<std::uint8_t, 8> bytes;
        const char* line2;
    };
    // Peaking lines show a Q and shelf lines a slope, where the fourth argument picks 6dB/oct for
    // 0 and 12dB/oct for 1. The number of Q decimals differs between rows and is compared exactly.
    const Row rows[] = {
        {BandBytes(1000, 170, 25, 0, dsp::kPeaking), "PEQ  1000Hz 5.541Q -3.0dB"},
        {BandBytes(250, 200, 2, 0, dsp::kPeaking), "PEQ  250Hz 48.09Q 0.0dB"},
        {BandBytes(63, 345, 0, 0, dsp::kPeaking), "PEQ  63Hz 144.300Q 14.5dB"},
        {BandBytes(100, 245, 25, 0, dsp::kLowShelf), "Lo  100Hz 6dB/oct 4.5dB"},
        {BandBytes(8000, 199, 25, 1, dsp::kHighShelf), "Hi  8000Hz 12dB/oct -0.1dB"},
    };
    // Each row is copied because the table is const and the slot is bound to writable bytes.
    for (Row row : rows) {
        FilterSection f;
        f.BindBand(BandSlot(row.bytes), 7);
        const auto lines = InfoLines(f);
        EXPECT_EQ(lines[0], "EQ7");
        EXPECT_EQ(lines[1], row.line2);
    }
    auto hpBytes = CrossoverBytes(120, 0, 0);
    FilterSection hp(dsp::kHighPass);
    hp.BindCrossover(CrossoverSlot(hpBytes));
    // The trailing space belongs to the expected text.
    EXPECT_EQ(InfoLines(hp)[0], "120Hz ");
    EXPECT_EQ(InfoLines(hp)[1], "");
}

TEST(SectionInfo, BypassedBandShowsZeroGain) {
    auto bytes = BandBytes(1000, 140, 25, 0, dsp::kPeaking);
    FilterSection f;
    f.BindBand(BandSlot(bytes), 3);
    f.SetBypass(true);
    // Raw 140 would read -6.0dB; the bypass replaces only the gain, while frequency and Q stay as
    // set.
    EXPECT_EQ(InfoLines(f)[1], "PEQ  1000Hz 5.541Q 0.0dB");
}

}  // namespace
}  // namespace korvo::graph
