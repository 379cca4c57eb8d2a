// Byte rules of the routing matrix and the automixer mode byte, without any widget.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/MixerRules.h"
#include "model/ParamModel.h"

namespace korvo::model {
namespace {

namespace mx = mixer;

constexpr int kXp = out::kCrosspoints;

class MixerRulesTest : public ::testing::Test {
protected:
    MixerRulesTest() { model.CopyLiveToShadow(); }

    std::uint8_t& Byte(int output, int column) { return model.Output(output)[kXp + column]; }
    // Fills every crosspoint of every output with a byte that tells its place apart.
    void FillDistinct() {
        for (int o = 0; o < kChannels; ++o) {
            for (int c = 0; c < mx::kColumns; ++c) {
                Byte(o, c) = static_cast<std::uint8_t>(((o * 5 + c) % 90) |
                                                       (c % 2 == 0 ? mx::kRouteBit : 0));
            }
        }
        model.CopyLiveToShadow();
    }

    ParamModel model;
};

TEST_F(MixerRulesTest, RouteAndLevelBitsAreIndependent) {
    struct Case {
        std::uint8_t byte;
        bool routed;
        int db;
    };
    for (const Case& c : {Case{0x8F, true, -85}, Case{0x00, false, -100}, Case{0x64, false, 0},
                          Case{0xE4, true, 0}}) {
        EXPECT_EQ(mx::Routed(c.byte), c.routed) << int(c.byte);
        EXPECT_EQ(mx::LevelDb(c.byte), c.db) << int(c.byte);
    }
    EXPECT_EQ(mx::WithRoute(0x0F, true), 0x8F);
    EXPECT_EQ(mx::WithRoute(0xE4, false), 0x64);
    EXPECT_EQ(mx::WithLevel(0x8F, 100), 0xE4);
    EXPECT_EQ(mx::WithLevel(0x0F, 0), 0x00);
    EXPECT_EQ(mx::WithLevel(0x80, 127), 0xE4) << "levels above 100 are limited, the route stays";
    EXPECT_EQ(mx::WithLevel(0x80, -4), 0x80);
    EXPECT_EQ(mx::PieceOf(0), 14);
    EXPECT_EQ(mx::PieceOf(7), 14);
    EXPECT_EQ(mx::PieceOf(8), 15);
    EXPECT_EQ(mx::PieceOf(16), 16);
    EXPECT_EQ(mx::PieceOf(17), 16);
}

// A route or level edit of a linked output copies the whole piece to its partners, and only
// that piece; outputs outside the group stay as they were.
TEST_F(MixerRulesTest, EditsOfALinkedOutputCopyTheWholePieceToItsGroup) {
    FillDistinct();
    model.Links(Side::Output)[1] = 0;  // outputs 1 and 2 linked
    const OutputRecord third = model.Output(2);
    const OutputRecord secondBefore = model.Output(1);

    mx::SetLevel(model, 0, 2, 100);
    EXPECT_EQ(Byte(0, 2), mx::kRouteBit | 100) << "route bit kept";
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(Byte(1, c), Byte(0, c)) << "column " << c;
    }
    for (int c = 8; c < mx::kColumns; ++c) {
        EXPECT_EQ(Byte(1, c), secondBefore[kXp + c]) << "column " << c << " is in another piece";
    }
    EXPECT_EQ(model.Output(2), third);

    mx::SetRoute(model, 1, 17, false);
    EXPECT_FALSE(mx::Routed(Byte(0, 17)));
    EXPECT_EQ(Byte(0, 16), Byte(1, 16)) << "AM shares piece 16 with AEC/AEN";
    EXPECT_EQ(model.Output(2), third);
}

TEST_F(MixerRulesTest, LevelEditOfAnUnroutedCrosspointLeavesItUnrouted) {
    Byte(4, 16) = 0x0F;
    mx::SetLevel(model, 4, 16, 100);
    EXPECT_EQ(Byte(4, 16), 100);
    mx::SetLevel(model, 4, 16, 0);
    EXPECT_EQ(Byte(4, 16), 0);
}

TEST_F(MixerRulesTest, OutOfRangeOutputsAndColumnsChangeNothing) {
    FillDistinct();
    const OutputRecord first = model.Output(0);
    mx::SetRoute(model, 0, 18, false);
    mx::SetLevel(model, 16, 0, 3);
    mx::SetLevel(model, -1, 0, 3);
    mx::SetColumn(model, 18, true, true);
    EXPECT_EQ(model.Output(0), first);
}

// The column toggle acts on the half on show; the hidden half takes the first shown output's
// whole byte, level included.
TEST_F(MixerRulesTest, ColumnToggleCopiesTheFirstShownByteToTheHiddenHalf) {
    FillDistinct();
    Byte(0, 5) = 0x20;  // output 1: level raw 32, unrouted
    Byte(3, 5) = 0x11;
    mx::SetColumn(model, 5, true, true);
    EXPECT_EQ(Byte(0, 5), 0xA0);
    EXPECT_EQ(Byte(3, 5), 0x91) << "shown outputs keep their own levels";
    for (int o = 8; o < kChannels; ++o) {
        EXPECT_EQ(Byte(o, 5), 0xA0) << "output " << o + 1;
    }
    EXPECT_NE(Byte(8, 4), Byte(0, 4)) << "other columns untouched";

    mx::SetColumn(model, 5, false, false);  // from the lower half: output 9 leads
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(Byte(o, 5), 0x20) << "output " << o + 1;
    }
}

TEST_F(MixerRulesTest, CountsSeeAllSixteenOutputs) {
    mx::SetAll(model, true, true);
    mx::RouteCounts counts = mx::CountRoutes(model);
    EXPECT_TRUE(counts.AllRouted());
    EXPECT_TRUE(counts.RowFull(15));

    Byte(12, 16) = mx::WithRoute(Byte(12, 16), false);  // a hidden output drops AM
    counts = mx::CountRoutes(model);
    EXPECT_FALSE(counts.ColumnFull(16));
    EXPECT_EQ(counts.perColumn[16], 15);
    EXPECT_TRUE(counts.ColumnFull(17));
    EXPECT_FALSE(counts.RowFull(12));
    EXPECT_EQ(counts.perOutput[12], 17);
    EXPECT_FALSE(counts.AllRouted());

    mx::SetAll(model, false, false);
    counts = mx::CountRoutes(model);
    EXPECT_TRUE(std::ranges::all_of(counts.perOutput, [](int n) { return n == 0; }));
}

TEST(AutomixerMode, ButtonsMapToTheModeByteAndBack) {
    struct Case {
        bool automatic;
        bool muted;
        std::uint8_t mode;
    };
    for (const Case& c :
         {Case{true, true, 2}, Case{true, false, 3}, Case{false, true, 0}, Case{false, false, 1}}) {
        EXPECT_EQ(automixer::Mode(c.automatic, c.muted), c.mode);
        EXPECT_EQ(automixer::IsAutomatic(c.mode), c.automatic);
        EXPECT_EQ(automixer::IsMuted(c.mode), c.muted);
    }
}

}  // namespace
}  // namespace korvo::model
