// The meeting mode page: choices stored as list indexes in register 70, Chinese texts.
#include <gtest/gtest.h>

#include <QLabel>

#include "panels/DialogFixture.h"
#include "dialogs/SettingFixture.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/SkinButton.h"
#include "dialogs/MeetingModeDialog.h"

namespace korvo::dialogs::testing {
using panels::testing::DialogTest;
namespace {

// The tests count from this offset: byte 0 is the mode, byte 1 the participant count, and each
// input has its bytes four apart, with the seat at 9, level A at 10 and level B at 11 for input 0.
// Level B of input 15 is byte 11 + 60 = 71, the last of the 72-byte block.
constexpr int kMeeting = 552;  // system block offset of the meeting block

class MeetingModeDialogTest : public DialogTest {
protected:
    int Byte(int offset) { return session.Model().System()[kMeeting + offset]; }
};

TEST_F(MeetingModeDialogTest, LevelChoicesStoreTheirIndexAndSendTheBlock) {
    Connect();
    MeetingModeDialog dialog(context);
    auto* levelA = dialog.InputSelector(MeetingModeDialog::kLevelA, 5);
    // The level list runs downwards from 0, so entry 72 reads "-72" and is stored as plain 72,
    // without a sign.
    emit levelA->List()->Chosen(72);
    EXPECT_EQ(levelA->CurrentText(), "-72");
    EXPECT_EQ(Byte(10 + 4 * 5), 72);
    emit dialog.InputSelector(MeetingModeDialog::kLevelB, 15)->List()->Chosen(0);
    EXPECT_EQ(Byte(11 + 4 * 15), 0);
    emit dialog.InputSelector(MeetingModeDialog::kSeat, 0)->List()->Chosen(1);
    emit dialog.CountSelector()->List()->Chosen(7);
    EXPECT_EQ(Byte(9), 1);
    EXPECT_EQ(Byte(1), 7);

    // The five choices are drained together, and since they all lie in the block of register 70
    // they end up in one frame.
    const auto frames = DrainChanges(session.Model());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].head, (protocol::FrameHead{0xA1, 6, 0, 0, 70}));
    ASSERT_EQ(frames[0].payload.size(), 72u);
    // Payload positions equal offsets in the meeting block, so level A of input 5 is byte 30 here
    // too.
    EXPECT_EQ(frames[0].payload[10 + 4 * 5], 72);
}

TEST_F(MeetingModeDialogTest, OpensOnTheModelAndShowsHostileBytesAsTheFirstEntry) {
    auto& system = session.Model().System();
    system[kMeeting + 0] = 0;   // chairman
    system[kMeeting + 1] = 15;  // 16 participants
    system[kMeeting + 10] = 40;
    system[kMeeting + 11] = 200;  // not a list entry
    session.Model().SetChannelName(model::Side::Input, 0, "CHAIR");
    // Built after the writes, because this test is about what the constructor shows.
    MeetingModeDialog dialog(context);
    EXPECT_EQ(dialog.ModeSelector()->CurrentText(), "主席模式");
    // The count is stored one lower than it reads, and the leading space belongs to the list's
    // text.
    EXPECT_EQ(dialog.CountSelector()->CurrentText(), " 16");
    EXPECT_EQ(dialog.InputSelector(MeetingModeDialog::kLevelA, 0)->CurrentText(), "-40");
    // The stored 200 has no entry in the list, so the selector falls back to entry 0, which reads
    // "0".
    EXPECT_EQ(dialog.InputSelector(MeetingModeDialog::kLevelB, 0)->CurrentText(), "0");
    EXPECT_EQ(dialog.NameLabel(0)->text(), "CHAIR");
}

TEST_F(MeetingModeDialogTest, TextsStayChineseInEnglishModeApartFromOk) {
    MeetingModeDialog dialog(context);
    UseEnglish();
    EXPECT_EQ(dialog.Title(), "会议模式");
    EXPECT_EQ(dialog.ModeSelector()->ItemText(1), "自由模式");
    EXPECT_EQ(dialog.InputSelector(MeetingModeDialog::kSeat, 3)->ItemText(0), "主席模式");
    EXPECT_EQ(dialog.OkButton()->Caption(), "OK");
    // The first dialog was open during the switch and this one is built in English; both ways must
    // give the same texts.
    MeetingModeDialog english(context);
    EXPECT_EQ(english.Title(), "会议模式");
    EXPECT_EQ(english.OkButton()->Caption(), "OK");
}

TEST_F(MeetingModeDialogTest, WithoutALinkChangesStayInTheModel) {
    MeetingModeDialog dialog(context);
    emit dialog.ModeSelector()->List()->Chosen(0);
    EXPECT_EQ(Byte(0), 0);
    // Connect() is not called in this test: the choice still reaches the model, but the scanner
    // has no frame to build for it.
    EXPECT_TRUE(DrainChanges(session.Model()).empty());
}

// The device's settings and names arriving while the page is open show at once.
TEST_F(MeetingModeDialogTest, SettingsFromTheDeviceShowWhileOpen) {
    MeetingModeDialog dialog(context);
    session.Model().System()[kMeeting + 1] = 9;
    session.Model().SetChannelName(model::Side::Input, 2, "PODIUM");
    emit session.ImageLoaded(0);
    EXPECT_EQ(dialog.CountSelector()->CurrentIndex(), 9);
    EXPECT_EQ(dialog.NameLabel(2)->text(), "PODIUM");
}

}  // namespace
}  // namespace korvo::dialogs::testing
