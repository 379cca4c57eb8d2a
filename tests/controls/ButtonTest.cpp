/*
 * Exercises the buttons through Qt events and direct calls, then reads back captions, selection,
 * signals and painted pixels. The rename tests share a fixture with two buttons on one shown page:
 * a name field is opened on the first, and moving the focus to the second ends the edit. The
 * remaining tests build their own widget, and those on pictograms and image effects compare pixels
 * with a reference drawing or with hand-computed values.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "WidgetTestUtil.h"
#include "controls/NameField.h"
#include "controls/TileButton.h"
#include "controls/ImageEffects.h"
#include "controls/SkinButton.h"
#include "support/TextEntry.h"

namespace korvo::controls {
namespace {

using testing::SendMouse;

// A rename is committed when its field loses the focus, so the page needs a second widget to take
// it. The first button's id, 3100, is what CaptionEdited must carry.
class RenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_button = new SkinButton(&m_page, 3100);
        m_button->setGeometry(0, 0, 80, 30);
        m_button->SetCaption("IN1");
        m_button->EnableRename(true);
        m_other = new SkinButton(&m_page);
        m_other->setGeometry(0, 40, 80, 30);
        m_other->setFocusPolicy(Qt::StrongFocus);
        m_page.show();
        // The tests depend on focus changes, and a widget in a window that is not yet shown does
        // not receive the focus, so the fixture waits for the page first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
    }

    QWidget m_page;
    SkinButton* m_button = nullptr;
    SkinButton* m_other = nullptr;
};

TEST_F(RenameTest, DoubleClickOpensTheFieldAndFocusLossRenames) {
    QSignalSpy spy(m_button, &SkinButton::CaptionEdited);
    QTest::mouseDClick(m_button, Qt::LeftButton);
    NameField* field = m_button->RenameField();
    ASSERT_TRUE(field->isVisible());
    // In the 80 × 30 button the field keeps 5 px free at the left, top and right (5 + 70 = 75) and
    // reaches down to the lower edge (5 + 25 = 30).
    EXPECT_EQ(field->geometry(), QRect(5, 5, 70, 25));
    EXPECT_EQ(field->text(), "IN1");
    // The typed text replaces "IN1" instead of following it, and the eighth character is dropped:
    // "Podium12" ends as the seven characters "Podium1".
    QTest::keyClicks(field, "Podium12");
    m_other->setFocus();
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(m_button->Caption(), "Podium1");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 3100);
    EXPECT_EQ(spy.last().at(1).toString(), "Podium1");
}

// Leaving the field empty counts as giving up the rename: the field closes, the old caption stays
// and no CaptionEdited is sent.
TEST_F(RenameTest, EmptyNameKeepsTheCaption) {
    QSignalSpy spy(m_button, &SkinButton::CaptionEdited);
    m_button->StartRename();
    m_button->RenameField()->selectAll();
    QTest::keyClick(m_button->RenameField(), Qt::Key_Backspace);
    QTest::keyClick(m_button->RenameField(), Qt::Key_Return);  // Enter commits via focus loss
    EXPECT_FALSE(m_button->RenameField()->isVisible());
    EXPECT_EQ(m_button->Caption(), "IN1");
    EXPECT_EQ(spy.count(), 0);
}

// A name that came in past the key filter is checked whole when the rename ends: "ab c" is no
// name, so the caption stays and nothing is reported; a proper name still renames.
TEST_F(RenameTest, NameFromOutsideTheKeyFilterIsCheckedWhole) {
    QSignalSpy spy(m_button, &SkinButton::CaptionEdited);
    for (korvo::testing::TextPath path :
         {korvo::testing::TextPath::SelectionPaste, korvo::testing::TextPath::InputMethod}) {
        m_button->StartRename();
        korvo::testing::BringText(m_button->RenameField(), "ab c", path);
        m_other->setFocus();
        EXPECT_EQ(m_button->Caption(), "IN1") << korvo::testing::Name(path);
    }
    // Checked after the loop, so one count covers both ways in.
    EXPECT_EQ(spy.count(), 0);
    // The counter-check: "Lectern" arrives by the same paste path and is taken, so the refusals
    // above come from the name and not from the way it came in.
    m_button->StartRename();
    korvo::testing::BringText(m_button->RenameField(), "Lectern",
                              korvo::testing::TextPath::SelectionPaste);
    m_other->setFocus();
    EXPECT_EQ(m_button->Caption(), "Lectern");
    EXPECT_EQ(spy.count(), 1);
}

TEST(SkinButton, AutoRepeatTicksEvery80MsWhileHeld) {
    SkinButton button(nullptr, 77);
    button.resize(60, 30);
    button.EnableAutoRepeat(true);
    button.show();
    QSignalSpy ticks(&button, &SkinButton::AutoRepeatTick);
    QTest::mousePress(&button, Qt::LeftButton);
    // Waits for signals instead of a fixed time, so a slow machine still passes; a full second
    // without a tick fails the test.
    while (ticks.count() < 3) {
        ASSERT_TRUE(ticks.wait(1000));
    }
    QTest::mouseRelease(&button, Qt::LeftButton);
    // Counted only after the release, since more than three ticks may have come by then. Three
    // further repeat periods must add none, which shows that the release stopped the repeat.
    const int atRelease = ticks.count();
    EXPECT_EQ(ticks.at(0).at(0).toInt(), 77);
    // The second argument is a running count that starts at 1, so the third tick carries 3.
    EXPECT_EQ(ticks.at(2).at(1).toInt(), 3);
    QTest::qWait(3 * SkinButton::kRepeatMs);
    EXPECT_EQ(ticks.count(), atRelease);
}

TEST(SkinButton, DisabledLookDisablesTheButton) {
    SkinButton button;
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.resize(60, 30);
    button.SetDisabledLook(true);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
}

// SelectionRedraws goes up when the state really changes: setting true twice counts once. A click
// leaves the selection alone until SetToggle(true), after which the same click flips it.
TEST(TileButton, ToggleFlipsSelectedAndRepeatedSetsDoNotRedraw) {
    TileButton button(nullptr, 12);
    button.resize(60, 40);
    button.show();
    button.SetSelected(true);
    button.SetSelected(true);
    EXPECT_EQ(button.SelectionRedraws(), 1);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.IsSelected());  // not a toggle button
    button.SetToggle(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.IsSelected());
}

// The events are sent straight to the button, so neither the real pointer nor a shown window
// matters, and both reports are in when sendEvent returns. The second argument is 1 for enter and
// 0 for leave.
TEST(TileButton, HoverReportsEnterAndLeave) {
    TileButton button(nullptr, 12);
    QSignalSpy hover(&button, &TileButton::HoverChanged);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    ASSERT_EQ(hover.count(), 2);
    EXPECT_EQ(hover.at(0).at(1).toInt(), 1);
    EXPECT_EQ(hover.at(1).at(1).toInt(), 0);
}

// A pictogram painted on a 2x device is drawn at 2x, not the 1x drawing enlarged: the window
// may open on a 1x laptop and be moved to a 2x monitor.
TEST(TileButton, PictogramIsDrawnAtThePixelRatioItIsPaintedAt) {
    const QSize side(56, 56);
    constexpr int kIcon = 3;
    TileButton button(nullptr, 1);
    button.resize(side);
    button.SetPictogram(kIcon, side);
    // The list goes up, down and back to 1.0, so a drawing kept from an earlier ratio would be
    // caught in either direction.
    for (const qreal ratio : {1.0, 2.0, 1.5, 1.0}) {
        // The image has side × ratio real pixels, 112 × 112 at 2.0 and 84 × 84 at 1.5; with the
        // ratio set on it, the button still paints in its own 56 × 56 units.
        QImage painted(side * ratio, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(ratio);
        painted.fill(Qt::transparent);
        button.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);  // no window ground
        const QImage drawn = skin::PictogramImage(kIcon, false, side, ratio);
        EXPECT_EQ(painted.convertToFormat(QImage::Format_ARGB32),
                  drawn.convertToFormat(QImage::Format_ARGB32))
            << "ratio " << ratio;
    }
}

TEST(ImageEffects, HoverBrightensAndDisabledGreys) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(100, 200, 250, 128));
    // Results are rounded to the nearest whole: red 117.75 gives 118 and green 222.75 gives 223.
    // Blue would be 275.25 and is cut to 255. Alpha is left as it was.
    const QRgb hover = HoverImage(image).pixel(0, 0);
    EXPECT_EQ(qRed(hover), 118);    // 100 × 1.05 + 12.75
    EXPECT_EQ(qGreen(hover), 223);  // 200 × 1.05 + 12.75
    EXPECT_EQ(qBlue(hover), 255);   // limited
    EXPECT_EQ(qAlpha(hover), 128);
    image.setPixel(0, 0, qRgba(200, 100, 0, 128));
    const QRgb grey = GreyImage(image).pixel(0, 0);
    EXPECT_EQ(qRed(grey), 119);  // 0.3 × 200 + 0.59 × 100
    EXPECT_EQ(qGreen(grey), qRed(grey));
    EXPECT_EQ(qAlpha(grey), 128);
}

}  // namespace
}  // namespace korvo::controls
