/*
 * Sends mouse, wheel and key input to a fader and checks the position it reaches and what it
 * reports. PositionChanging reports a drag under way, PositionChanged a finished action. Positions
 * grow downwards on the vertical fader used by the fixture, so a click near the bottom or a wheel
 * turn of -120 raises them. The switch look of the same class and the level meter are tested on
 * widgets of their own.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "WidgetTestUtil.h"
#include "controls/Fader.h"
#include "controls/LevelMeter.h"

namespace korvo::controls {
namespace {

using testing::SendMouse;
using testing::SendWheel;

// Starts each test in the middle of 0..100, so there is room to step either way. Setting the
// position from code is not reported: the tests count user actions from zero after SetPos.
class FaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_slider.SetControlId(7);
        m_slider.SetVertical(true);
        m_slider.resize(40, 220);
        m_slider.SetRangeMax(100);
        m_slider.SetPos(50);
        m_slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_slider));
    }

    // Asks the fader's own geometry for the thumb's pixel, so a press still hits the thumb after a
    // test changes the margins.
    int Centre() const { return m_slider.Geometry().ThumbCentre(m_slider.GetPos()); }

    Fader m_slider;
    // The spies must stay below m_slider: members are built in the order of declaration, and the
    // spies connect to the fader as they are built.
    QSignalSpy m_changing{&m_slider, &Fader::PositionChanging};
    QSignalSpy m_changed{&m_slider, &Fader::PositionChanged};
};

TEST_F(FaderTest, TrackClickStepsOnceAndHoldingDoesNotContinue) {
    SendMouse(&m_slider, QEvent::MouseButtonPress, QPoint(20, 210));
    EXPECT_EQ(m_slider.GetPos(), 51);
    QTest::qWait(180);  // several notification ticks with the button still held
    EXPECT_EQ(m_slider.GetPos(), 51);
    SendMouse(&m_slider, QEvent::MouseButtonRelease, QPoint(20, 210));
    ASSERT_EQ(m_changed.count(), 1);
    EXPECT_EQ(m_changed.last().at(0).toInt(), 7);
    EXPECT_EQ(m_changed.last().at(1).toInt(), 51);

    SendMouse(&m_slider, QEvent::MouseButtonPress, QPoint(20, 5));  // above the thumb
    SendMouse(&m_slider, QEvent::MouseButtonRelease, QPoint(20, 5));
    EXPECT_EQ(m_slider.GetPos(), 50);
}

// Moves the pointer far outside the 220 px widget in both directions; the position must stop at 0
// and 100.
TEST_F(FaderTest, DragBeyondTheMarginsStopsAtTheEnds) {
    m_slider.SetMargin(0, 20, 0, 20);
    // Pressing 3 px off the thumb's centre must not make it jump, so the position is still 50
    // after the press.
    const int grab = Centre() + 3;  // off-centre grab keeps its offset
    SendMouse(&m_slider, QEvent::MouseButtonPress, QPoint(20, grab));
    EXPECT_TRUE(m_slider.IsDragging());
    EXPECT_EQ(m_slider.GetPos(), 50);
    SendMouse(&m_slider, QEvent::MouseMove, QPoint(20, -400));
    EXPECT_EQ(m_slider.GetPos(), 0);
    SendMouse(&m_slider, QEvent::MouseMove, QPoint(20, 900));
    EXPECT_EQ(m_slider.GetPos(), 100);
    // wait() needs a signal sent after it was called, so this shows that PositionChanging follows
    // from the event loop, later than the move itself. Its last value must be the newest position.
    EXPECT_TRUE(m_changing.wait(200));
    EXPECT_EQ(m_changing.last().at(1).toInt(), 100);
    SendMouse(&m_slider, QEvent::MouseButtonRelease, QPoint(20, 900));
    EXPECT_FALSE(m_slider.IsDragging());
    EXPECT_EQ(m_changed.last().at(1).toInt(), 100);
}

// Steps are limited at both ends: 95 + 13 stops at 100, then 100 - 13 gives 87. Left at 0 moves
// nothing but is still reported, which makes six reports for six keys.
TEST_F(FaderTest, KeysMoveAndReport) {
    m_slider.SetPos(95);
    EXPECT_EQ(m_slider.SetPageSize(13), 13);
    QTest::keyClick(&m_slider, Qt::Key_PageDown);
    EXPECT_EQ(m_slider.GetPos(), 100);
    QTest::keyClick(&m_slider, Qt::Key_PageUp);
    EXPECT_EQ(m_slider.GetPos(), 87);
    QTest::keyClick(&m_slider, Qt::Key_Up);
    EXPECT_EQ(m_slider.GetPos(), 86);
    QTest::keyClick(&m_slider, Qt::Key_Home);
    EXPECT_EQ(m_slider.GetPos(), 0);
    QTest::keyClick(&m_slider, Qt::Key_Left);
    EXPECT_EQ(m_slider.GetPos(), 0);
    QTest::keyClick(&m_slider, Qt::Key_End);
    EXPECT_EQ(m_slider.GetPos(), 100);
    EXPECT_EQ(m_changed.count(), 6);
}

TEST_F(FaderTest, WheelStepsOnlyOnWholeNotchesAndAlwaysReports) {
    SendWheel(&m_slider, -120);
    EXPECT_EQ(m_slider.GetPos(), 51);
    SendWheel(&m_slider, 120);
    SendWheel(&m_slider, 120);
    EXPECT_EQ(m_slider.GetPos(), 49);
    // A third of a notch (40 of 120) leaves the position at 49 yet counts as the fourth report.
    SendWheel(&m_slider, 40);
    EXPECT_EQ(m_slider.GetPos(), 49);
    EXPECT_EQ(m_changed.count(), 4);
}

// With a maximum of 48, the inverted position 12 is stored as 48 - 12 = 36.
TEST_F(FaderTest, InvertedPositionCountsFromTheMaximum) {
    m_slider.SetRangeMax(48);
    m_slider.SetInvertPos(12);
    EXPECT_EQ(m_slider.GetPos(), 36);
    EXPECT_EQ(m_slider.GetInvertPos(), 12);
}

// Disabling in mid-drag drops the drag without a PositionChanged, and the wheel and key events
// that follow change nothing.
TEST_F(FaderTest, DisablingEndsTheDragAndIgnoresInput) {
    SendMouse(&m_slider, QEvent::MouseButtonPress, QPoint(20, Centre()));
    ASSERT_TRUE(m_slider.IsDragging());
    m_slider.Enable(false);
    EXPECT_FALSE(m_slider.IsDragging());
    SendWheel(&m_slider, -120);
    QTest::keyClick(&m_slider, Qt::Key_End);
    EXPECT_EQ(m_slider.GetPos(), 50);
    EXPECT_EQ(m_changed.count(), 0);
}

// In a 48 px wide switch, x = 42 is the side away from position 0 and x = 4 the side away from
// position 1. The position flips on the press, but the report waits for the release.
TEST(FaderSwitch, FarSideClickTogglesAndReportsOnRelease) {
    Fader toggle(nullptr, 3);
    toggle.SetLook(Fader::Look::Switch);
    toggle.resize(48, 24);
    toggle.SetRangeMax(1);
    toggle.SetPos(0);
    toggle.show();
    QSignalSpy changed(&toggle, &Fader::PositionChanged);
    SendMouse(&toggle, QEvent::MouseButtonPress, QPoint(42, 12));
    EXPECT_EQ(toggle.GetPos(), 1);
    EXPECT_EQ(changed.count(), 0);
    SendMouse(&toggle, QEvent::MouseButtonRelease, QPoint(42, 12));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(1).toInt(), 1);
    SendMouse(&toggle, QEvent::MouseButtonPress, QPoint(4, 12));
    SendMouse(&toggle, QEvent::MouseButtonRelease, QPoint(4, 12));
    EXPECT_EQ(toggle.GetPos(), 0);
}

// The meter moves one frame per update, up to 17 and then down to 16 when the level falls. A lost
// link is the exception: it drops to 0 at once.
TEST(LevelMeter, FollowsTheLevelsAndDropsWithoutLink) {
    LevelMeter meter;
    for (int i = 0; i < 17; ++i) {
        meter.Update(112, true);
    }
    EXPECT_EQ(meter.Frame(), 17);
    meter.Update(64, true);
    EXPECT_EQ(meter.Frame(), 16);
    meter.Update(112, false);
    EXPECT_EQ(meter.Frame(), 0);
}

}  // namespace
}  // namespace korvo::controls
