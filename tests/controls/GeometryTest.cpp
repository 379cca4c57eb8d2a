/*
 * Checks the arithmetic behind the controls without opening a window: thumb pixels and positions,
 * meter frames, the place of a drop-down list and the layout of hex digits. Each test builds a
 * small value object or calls a plain function and compares exact numbers. The meter and the hex
 * mask keep state between calls, so the order of the steps in their tests matters.
 */
#include <gtest/gtest.h>

#include "controls/SelectorPopupGeometry.h"
#include "controls/HexMask.h"
#include "controls/MeterBallistics.h"
#include "controls/SliderGeometry.h"

namespace korvo::controls {
namespace {

// 100 positions share 140 px of travel, 1.4 px each, so position 50 sits at 20 + 70 = 90.
TEST(SliderGeometry, PositionsMapToThumbCentresAndBack) {
    // 200 px track, 20 px thumb, margins 10 and 30: centres run from 20 to 160.
    const SliderGeometry g{200, 20, 10, 30, 0, 100};
    EXPECT_EQ(g.ThumbCentre(0), 20);
    EXPECT_EQ(g.ThumbCentre(100), 160);
    EXPECT_EQ(g.ThumbCentre(50), 90);
    EXPECT_EQ(g.PositionAt(90), 50);
    EXPECT_EQ(g.PositionAt(-500), 0);   // clamped into the margins
    EXPECT_EQ(g.PositionAt(5000), 100);
    // Every position has to survive the trip to a pixel and back, or a thumb would shift when
    // grabbed and let go. This works because there are more pixels than positions.
    for (int p = 0; p <= 100; ++p) {
        EXPECT_EQ(g.PositionAt(g.ThumbCentre(p)), p) << p;
    }
}

// In the first case the thumb fills the track (20 - 20 = 0 px of travel), in the second the range
// is 0..0. Either would be a zero divisor; the answers are position 0 and a thumb at its start,
// centred at 10.
TEST(SliderGeometry, DegenerateSizesDoNotDivideByZero) {
    const SliderGeometry noTravel{20, 20, 0, 0, 0, 100};
    EXPECT_EQ(noTravel.PositionAt(15), 0);
    const SliderGeometry noRange{200, 20, 0, 0, 0, 0};
    EXPECT_EQ(noRange.ThumbCentre(0), 10);
}

TEST(MeterBallistics, RisesAndFallsOneFramePerUpdate) {
    MeterBallistics meter;
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(meter.Update(112, true), i);
    }
    EXPECT_EQ(meter.Update(112, true), 17);
    EXPECT_EQ(meter.Update(112, true), 17);
    EXPECT_EQ(meter.Update(64, true), 16);
    EXPECT_EQ(meter.Update(64, true), 15);
}

TEST(MeterBallistics, LevelsOutsideTheScaleAreLimited) {
    EXPECT_EQ(MeterBallistics::TargetFrame(200), 17);
    EXPECT_EQ(MeterBallistics::TargetFrame(0), 0);
    EXPECT_EQ(MeterBallistics::TargetFrame(88), 8);
    // The top frame is kept for 112 and above: 111 still gives 16.
    EXPECT_EQ(MeterBallistics::TargetFrame(111), 16);
    MeterBallistics meter;
    for (int i = 0; i < 20; ++i) {
        meter.Update(200, true);
    }
    EXPECT_EQ(meter.Frame(), 17);
    meter.Update(0, true);
    EXPECT_EQ(meter.Frame(), 16);
}

// Losing the link skips the one-frame fall: 10 goes straight to 0 and stays there.
TEST(MeterBallistics, NoLinkShowsFrameZero) {
    MeterBallistics meter;
    for (int i = 0; i < 10; ++i) {
        meter.Update(112, true);
    }
    EXPECT_EQ(meter.Update(112, false), 0);
    EXPECT_EQ(meter.Update(112, false), 0);
}

// The list starts at the button's lower edge (100 + 24 = 124) and is as wide as the wider of
// button and content. For the lower button just 800 - 724 = 76 px remain below, too few for 200,
// so the list goes above; bottom() is 699 because QRect counts the last row as inside.
TEST(SelectorPopupGeometry, OpensBelowOrAboveAndIsCapped) {
    const QRect work(0, 0, 1000, 800);
    const QRect button(100, 100, 80, 24);
    const QRect below = PlaceDropList(button, 50, 120, work);
    EXPECT_EQ(below, QRect(100, 124, 80, 120));
    const QRect tall = PlaceDropList(button, 200, 2000, work);
    EXPECT_EQ(tall.height(), kMaxListHeight);
    EXPECT_EQ(tall.width(), 200);
    const QRect nearBottom(100, 700, 80, 24);
    const QRect above = PlaceDropList(nearBottom, 50, 200, work);
    EXPECT_EQ(above.bottom(), 699);
    EXPECT_EQ(above.height(), 200);
}

TEST(HexMask, LaysDigitsIntoTheTemplate) {
    HexMask mask;
    for (char c : std::string("123456789")) {
        EXPECT_TRUE(mask.Insert(c));
    }
    EXPECT_EQ(mask.Text(), "12 34 56 78 9");
    mask.SetText("0102030405060708090A0B0C0D0E0F10");
    EXPECT_EQ(mask.Text(), "01 02 03 04 05 06 07 08\r\n09 0A 0B 0C 0D 0E 0F 10");
    EXPECT_FALSE(mask.Insert('1'));  // no seventeenth pair
    EXPECT_EQ(mask.Digits().size(), 32U);
}

// The caret counts digits, while CaretTextIndex counts characters with the separators. Inserting e
// at caret 2 regroups the digits to "AB eC D" and puts the caret after e, at index 4. Two
// Backspaces then remove e and B.
TEST(HexMask, RefusesNonHexAndEditsAtTheCaret) {
    HexMask mask;
    EXPECT_FALSE(mask.Insert('g'));
    EXPECT_FALSE(mask.Insert(' '));
    mask.SetText("AB CD");
    mask.SetCaret(2);
    EXPECT_EQ(mask.CaretTextIndex(), 2);
    mask.Insert('e');
    EXPECT_EQ(mask.Text(), "AB eC D");
    EXPECT_EQ(mask.CaretTextIndex(), 4);
    mask.Backspace();
    mask.Backspace();
    EXPECT_EQ(mask.Text(), "AC D");
    EXPECT_EQ(mask.Caret(), 1);
}

TEST(HexMask, CaretSkipsTheLineBreak) {
    HexMask mask;
    mask.SetText(std::string(17, 'F'));
    // SetText leaves the caret at the end. Line one takes 16 digits and 7 spaces, 23 characters;
    // the two of the line break and one digit make 26.
    EXPECT_EQ(mask.CaretTextIndex(), 26);  // after the first digit of line two
    mask.SetCaret(16);
    EXPECT_EQ(mask.CaretTextIndex(), 23);  // end of line one
}

}  // namespace
}  // namespace korvo::controls
