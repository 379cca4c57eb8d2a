/*
 * Drives the graph's pointer handling as a window would, with moves, presses, releases, wheel
 * notches and double clicks, against a complete channel filter set. The set is bound to a byte
 * record, so an edit can be checked in the stored bytes, in the filters and in the summed curve.
 * Two further outputs are watched: the gain follower, which is called with the element and its raw
 * gain, and TakeChange, which hands out the changed element once and then reports none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "dsp/ChannelFilterSet.h"
#include "dsp/SlotBytes.h"
#include "graph/GraphPointer.h"

namespace korvo::graph {
namespace {

using dsp::ChannelFilterSet;
using dsp::CrossoverSlot;
using dsp::kButterworth;
using dsp::kLowShelf;
using dsp::kPeaking;
using dsp::test::BandBytes;
using dsp::test::CrossoverBytes;
using dsp::test::U16At;
namespace band_slot = dsp::band_slot;

// Byte offsets inside the record: two 4-byte crossovers, then ten 8-byte bands that end at 48 + 80
// = 128 of its 144 bytes.
constexpr std::size_t kHpOffset = 40;
constexpr std::size_t kLpOffset = 44;
constexpr std::size_t kBandOffset = 48;
constexpr int kPlotWidth = 900;  // W3 = 300
constexpr int kPlotHeight = 245;

// One channel's filter set on a graph: band 1 a +3 dB peak at 1 kHz, band 2 a low shelf at
// 200 Hz, the others flat and spread out; high-pass at 100 Hz, low-pass at 5 kHz.
class GraphPointerTest : public ::testing::Test {
protected:
    GraphPointerTest() {
        const std::array<int, ChannelFilterSet::kBandSlots> hz = {1000, 200,  300,  400,   2000,
                                                        3000, 6000, 9000, 15000, 18000};
        for (int b = 0; b < ChannelFilterSet::kBandSlots; ++b) {
            // Raw 230 is +3 dB, since 200 is 0 dB and a step is 0.1 dB.
            const auto bytes = BandBytes(hz[static_cast<std::size_t>(b)], b == 0 ? 230 : 200, 25, 0,
                                         b == 1 ? kLowShelf : kPeaking);
            std::copy(bytes.begin(), bytes.end(), record.begin() + kBandOffset + 8 * b);
        }
        const auto hp = CrossoverBytes(100, kButterworth, 0);
        const auto lp = CrossoverBytes(5000, kButterworth, 0);
        std::copy(hp.begin(), hp.end(), record.begin() + kHpOffset);
        std::copy(lp.begin(), lp.end(), record.begin() + kLpOffset);
        // The sections are bound to the record once it is filled in, and the sum is built after
        // that, so that curves and markers start from these values.
        set.Create(0, std::span<std::uint8_t, 80>(record.data() + kBandOffset, 80),
                   CrossoverSlot(record.data() + kHpOffset, 4),
                   CrossoverSlot(record.data() + kLpOffset, 4));
        set.SumCurve();
        pointer.SetPlot({kPlotWidth, kPlotHeight});
        pointer.Attach(&set);
        pointer.SetGainFollower([this](int index, int raw) { followed.push_back({index, raw}); });
    }

    // Worked out anew on each call, so after a drag it gives the marker's new place.
    Point MarkerOf(int index) const { return pointer.Marker(index).marker.Center(); }
    // Reads the record itself and not the filter's cached state. The band counts from 0 and the
    // field is a byte offset within its 8 bytes.
    int BandU16(int band, int field) const {
        return U16At(record.data() + kBandOffset + 8 * band + field);
    }
    // Hover, press on the marker's centre, move to target, release.
    void Drag(int index, Point target) {
        const Point from = MarkerOf(index);
        pointer.Move(from);
        // Fatal only for this helper: a refused press ends the drag, but the calling test goes on
        // to its own checks.
        ASSERT_TRUE(pointer.Press(from));
        pointer.Move(target);
        pointer.Release();
    }

    // Declared before the set that is bound to it, so it is destroyed after the set.
    std::array<std::uint8_t, 144> record{};
    ChannelFilterSet set;
    GraphPointer pointer;
    std::vector<std::array<int, 2>> followed;  // {element, gain raw} per gain follower call
};

TEST_F(GraphPointerTest, MarkerDraggedBeyondThePlotStoresTheGainLimits) {
    struct Case {
        int y;
        int gainRaw;
    };
    // The passes share one band, and each drag starts where the last one left the marker: from the
    // top limit to the top again, then down to the bottom.
    for (const Case c : {Case{-50, 400}, Case{0, 400}, Case{2000, 0}}) {
        SCOPED_TRACE(c.y);
        Drag(0, {MarkerOf(0).x, c.y});
        EXPECT_EQ(BandU16(0, band_slot::kGain), c.gainRaw);
        EXPECT_EQ(followed.back(), (std::array<int, 2>{0, c.gainRaw})) << "the fader follows";
        // 1 kHz lies at 300 * log10(50) = 509.7 px. Computing it back from a whole pixel would
        // give about 995 or 1002 Hz, so a drag straight up or down must keep the stored value.
        EXPECT_EQ(BandU16(0, band_slot::kFrequency), 1000) << "a vertical drag keeps it exactly";
        EXPECT_EQ(pointer.TakeChange(), 0);
        EXPECT_EQ(pointer.TakeChange(), GraphPointer::kNone) << "reported once";
    }
}

TEST_F(GraphPointerTest, DragMovesTheSummedCurveAtOnce) {
    const double before = set.SumDb()[136];  // 1000 Hz
    Drag(0, {MarkerOf(0).x, MarkerOf(0).y - 30});
    // The plot shows 80 dB over 245 px, so 30 px is nearly 10 dB and 5 dB leaves ample room. The
    // test never calls SumCurve after the drag: the pointer has to bring the sum up to date
    // itself.
    EXPECT_GT(set.SumDb()[136], before + 5.0);
}

TEST_F(GraphPointerTest, CrossoverDragStopsAtTheOtherCrossover) {
    // The 5000 here is a pixel far beyond the right edge. The 5000 in the next check is hertz, the
    // low-pass frequency that stops the drag.
    Drag(ChannelFilterSet::kHighPassIndex, {5000, MarkerOf(ChannelFilterSet::kHighPassIndex).y});
    EXPECT_EQ(set.HighPass().SlotFrequency(), 5000);
    EXPECT_EQ(pointer.TakeChange(), ChannelFilterSet::kHighPassIndex);

    // Moves the high-pass back to 100 Hz, which gives the low-pass room to travel and a limit to
    // stop at. Recompute is needed because the setter is called directly, without the pointer.
    set.HighPass().SetFrequency(100);
    set.HighPass().Recompute(true);
    Drag(ChannelFilterSet::kLowPassIndex, {-200, MarkerOf(ChannelFilterSet::kLowPassIndex).y});
    EXPECT_EQ(set.LowPass().SlotFrequency(), 100);
}

TEST_F(GraphPointerTest, MovingWithoutAButtonChangesNothing) {
    pointer.Move(MarkerOf(0));
    pointer.Move({MarkerOf(0).x + 100, 10});
    EXPECT_EQ(BandU16(0, band_slot::kFrequency), 1000);
    EXPECT_EQ(pointer.TakeChange(), GraphPointer::kNone);
}

TEST_F(GraphPointerTest, HandleWithoutAPressChangesNothing) {
    pointer.Move(MarkerOf(0));
    const Point handle = pointer.Marker(0).highHandle.Center();
    pointer.Move(handle);
    ASSERT_TRUE(pointer.HoveredState().highHandleHot);
    pointer.Move({handle.x + 1, handle.y});
    EXPECT_EQ(BandU16(0, band_slot::kQIndex), 25);
    // The pointer moved 1 px while the handle stayed put, so hovering over a handle must not drag
    // it along.
    EXPECT_EQ(pointer.Marker(0).highHandle.Center(), handle) << "the handles stay where they were";
    EXPECT_EQ(pointer.TakeChange(), GraphPointer::kNone);
    EXPECT_TRUE(followed.empty());
}

TEST_F(GraphPointerTest, LeftBandStaysHoveredButALeftCrossoverDoesNot) {
    pointer.Move(MarkerOf(0));
    EXPECT_EQ(pointer.Hovered(), 0);
    pointer.Move({2, 2});
    EXPECT_EQ(pointer.Hovered(), 0) << "its area, handles and info stay drawn";
    // Hovered and active are separate states: the band stays selected for drawing although nothing
    // is under the pointer any more.
    EXPECT_FALSE(pointer.Active());

    pointer.Move(MarkerOf(ChannelFilterSet::kLowPassIndex));
    EXPECT_EQ(pointer.Hovered(), ChannelFilterSet::kLowPassIndex);
    pointer.Move({2, 2});
    EXPECT_EQ(pointer.Hovered(), GraphPointer::kNone);
}

TEST_F(GraphPointerTest, HandleDragWidensTheBandWithinTheTable) {
    pointer.Move(MarkerOf(0));
    const Point handle = pointer.Marker(0).highHandle.Center();
    pointer.Move(handle);
    ASSERT_TRUE(pointer.HoveredState().highHandleHot);
    ASSERT_TRUE(pointer.Press(handle));
    // One octave is log10(2) * 300 = 90.3 px here, so 60 px widens the band by about two thirds of
    // an octave.
    pointer.Move({handle.x + 60, handle.y + 40});  // off the handle: the drag keeps it
    EXPECT_GT(BandU16(0, band_slot::kQIndex), 25);
    pointer.Move({2000, handle.y});
    EXPECT_EQ(BandU16(0, band_slot::kQIndex), 299);
    EXPECT_EQ(BandU16(0, band_slot::kFrequency), 1000);
    pointer.Release();
    // The pointer is far off the handle at x 2000, so the handle must not stay hot once the button
    // is up.
    EXPECT_FALSE(pointer.HoveredState().highHandleHot);
    EXPECT_FALSE(pointer.Dragging());
}

TEST_F(GraphPointerTest, WheelStepsThePeakingQOneIndexPerNotch) {
    struct Case {
        int start;
        int notches;
        int expected;
        bool changed;
    };
    // A positive notch lowers the index by one and a negative one raises it: 25 with -2 gives 27.
    // At the table's ends, 0 and 299, nothing moves, and Wheel must return false and report no
    // change.
    for (const Case c : {Case{25, 1, 24, true}, Case{25, -2, 27, true}, Case{0, 1, 0, false},
                         Case{299, -1, 299, false}}) {
        SCOPED_TRACE(c.start * 10 + c.notches);
        set.Filter(0).SetQIndex(c.start);
        set.Filter(0).Recompute(true);
        // Discards any pending change, so that the check below sees only what the wheel did.
        pointer.TakeChange();
        EXPECT_EQ(pointer.Wheel(MarkerOf(0), c.notches), c.changed);
        EXPECT_EQ(BandU16(0, band_slot::kQIndex), c.expected);
        EXPECT_EQ(pointer.TakeChange(), c.changed ? 0 : GraphPointer::kNone);
    }
    EXPECT_FALSE(pointer.Wheel(MarkerOf(1), 1)) << "a shelf has no Q";
    EXPECT_FALSE(pointer.Wheel({2, 2}, 1));
}

TEST_F(GraphPointerTest, DoubleClickSetsABandToZeroDb) {
    EXPECT_TRUE(pointer.ResetGain(MarkerOf(0)));
    EXPECT_EQ(BandU16(0, band_slot::kGain), 200);
    EXPECT_TRUE(set.Filter(0).IsNeutral());
    // One entry means the follower ran exactly once. The refused resets below come after this
    // check.
    EXPECT_EQ(followed, (std::vector<std::array<int, 2>>{{0, 200}}));
    EXPECT_EQ(pointer.TakeChange(), 0);
    EXPECT_FALSE(pointer.ResetGain(MarkerOf(0))) << "already flat";
    EXPECT_FALSE(pointer.ResetGain(MarkerOf(ChannelFilterSet::kHighPassIndex)));
}

TEST_F(GraphPointerTest, CursorByWhatIsUnderThePointer) {
    pointer.Move(MarkerOf(0));
    EXPECT_EQ(pointer.Cursor(MarkerOf(0)), GraphCursor::SizeAll);
    const Point handle = pointer.Marker(0).lowHandle.Center();
    // The cursor follows the hover state set by Move, so each position is moved to before its
    // cursor is asked for.
    pointer.Move(handle);
    EXPECT_EQ(pointer.Cursor(handle), GraphCursor::SizeHorizontal);
    for (int index : {1, ChannelFilterSet::kHighPassIndex, ChannelFilterSet::kLowPassIndex}) {
        pointer.Move(MarkerOf(index));
        EXPECT_EQ(pointer.Cursor(MarkerOf(index)), GraphCursor::SizeHorizontal) << index;
    }
    pointer.Move({2, 2});
    EXPECT_EQ(pointer.Cursor({2, 2}), GraphCursor::Arrow);
}

TEST_F(GraphPointerTest, AttachForgetsHoverAndDrag) {
    pointer.Move(MarkerOf(0));
    // Pressed and never released, so Attach arrives in the middle of a drag and has to end it.
    pointer.Press(MarkerOf(0));
    ChannelFilterSet other;
    pointer.Attach(&other);
    EXPECT_EQ(pointer.Hovered(), GraphPointer::kNone);
    EXPECT_FALSE(pointer.HoveredState().dragging);
    EXPECT_FALSE(pointer.Dragging());
    // Detaching leaves the pointer with nothing to act on, and moves and wheel notches must be
    // refused. It also means the pointer no longer refers to the local set when that goes out of
    // scope.
    pointer.Attach(nullptr);
    EXPECT_FALSE(pointer.Move({100, 100}));
    EXPECT_FALSE(pointer.Wheel({100, 100}, 1));
}

}  // namespace
}  // namespace korvo::graph
