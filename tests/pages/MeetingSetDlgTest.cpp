// The meeting mode page: choices stored as list indexes in register 70, Chinese texts.
#include <gtest/gtest.h>

#include <QLabel>

#include "DialogFixture.h"
#include "SettingFixture.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/SkinButton.h"
#include "pages/MeetingSetDlg.h"

namespace korvo::pages::dialog_testing {
namespace {

// Drives the meeting mode dialog through the signals of its selector lists and reads the results
// from the meeting block, or writes that block first and checks what the dialog shows. A chosen
// list index is stored as one byte of the block, and with a link up the changed block leaves in
// one register frame. Device data goes the other way: the model is written, then ImageLoaded makes
// the open dialog read it again.
constexpr int kMeeting = 552;  // system block offset of the meeting block

class MeetingSetDlgTest : public DialogTest {
protected:
    int Byte(int offset) { return session.Model().System()[kMeeting + offset]; }
};

TEST_F(MeetingSetDlgTest, LevelChoicesStoreTheirIndexAndSendTheBlock) {
    Connect();
    MeetingSetDlg dialog(context);
    auto* levelA = dialog.InputSelector(MeetingSetDlg::kLevelA, 5);
    emit levelA->List()->Chosen(72);
    EXPECT_EQ(levelA->CurrentText(), "-72");
    // Each input takes four bytes, with level A at 10 + 4 * input. Input 6 (index 5) is at byte 30
    // of the block, which is byte 582 of the system block.
    EXPECT_EQ(Byte(10 + 4 * 5), 72);
    emit dialog.InputSelector(MeetingSetDlg::kLevelB, 15)->List()->Chosen(0);
    // 11 + 4 * 15 = 71, the last byte of the 72-byte block, so this also covers the upper end of
    // the input table.
    EXPECT_EQ(Byte(11 + 4 * 15), 0);
    emit dialog.InputSelector(MeetingSetDlg::kSeat, 0)->List()->Chosen(1);
    emit dialog.CountSelector()->List()->Chosen(7);
    EXPECT_EQ(Byte(9), 1);
    // The count is stored as an index, one below the number of participants: 7 means 8, as 15 is
    // shown as 16 in the next test.
    EXPECT_EQ(Byte(1), 7);

    const auto frames = DrainChanges(session.Model());
    // Four separate edits give one frame, because they all fall in register 70 and the block
    // travels whole.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].head, (protocol::FrameHead{0xA1, 6, 0, 0, 70}));
    ASSERT_EQ(frames[0].payload.size(), 72u);
    EXPECT_EQ(frames[0].payload[10 + 4 * 5], 72);
}

TEST_F(MeetingSetDlgTest, OpensOnTheModelAndShowsHostileBytesAsTheFirstEntry) {
    auto& system = session.Model().System();
    system[kMeeting + 0] = 0;   // chairman
    system[kMeeting + 1] = 15;  // 16 participants
    system[kMeeting + 10] = 40;
    // The constructor must cope with this byte when it selects an entry: an index the list lacks
    // falls back to entry 0, so level B reads "0".
    system[kMeeting + 11] = 200;  // not a list entry
    session.Model().SetChannelName(model::Side::Input, 0, "CHAIR");
    MeetingSetDlg dialog(context);
    EXPECT_EQ(dialog.ModeSelector()->CurrentText(), "主席模式");
    EXPECT_EQ(dialog.CountSelector()->CurrentText(), " 16");
    EXPECT_EQ(dialog.InputSelector(MeetingSetDlg::kLevelA, 0)->CurrentText(), "-40");
    EXPECT_EQ(dialog.InputSelector(MeetingSetDlg::kLevelB, 0)->CurrentText(), "0");
    EXPECT_EQ(dialog.NameLabel(0)->text(), "CHAIR");
}

TEST_F(MeetingSetDlgTest, TextsStayChineseInEnglishModeApartFromOk) {
    MeetingSetDlg dialog(context);
    UseEnglish();
    EXPECT_EQ(dialog.Title(), "会议模式");
    EXPECT_EQ(dialog.ModeSelector()->ItemText(1), "自由模式");
    EXPECT_EQ(dialog.InputSelector(MeetingSetDlg::kSeat, 3)->ItemText(0), "主席模式");
    EXPECT_EQ(dialog.OkButton()->Caption(), "OK");
    // The first dialog was open during the language change. This one is built with English already
    // set, so both ways of getting its texts are covered.
    MeetingSetDlg english(context);
    EXPECT_EQ(english.Title(), "会议模式");
    EXPECT_EQ(english.OkButton()->Caption(), "OK");
}

TEST_F(MeetingSetDlgTest, WithoutALinkChangesStayInTheModel) {
    MeetingSetDlg dialog(context);
    emit dialog.ModeSelector()->List()->Chosen(0);
    EXPECT_EQ(Byte(0), 0);
    EXPECT_TRUE(DrainChanges(session.Model()).empty());
}

// The device's settings and names arriving while the page is open show at once.
TEST_F(MeetingSetDlgTest, SettingsFromTheDeviceShowWhileOpen) {
    MeetingSetDlg dialog(context);
    session.Model().System()[kMeeting + 1] = 9;
    session.Model().SetChannelName(model::Side::Input, 2, "PODIUM");
    // Writing the model does not notify the dialog. This signal is what makes it reload the count
    // and the names.
    emit session.ImageLoaded(0);
    EXPECT_EQ(dialog.CountSelector()->CurrentIndex(), 9);
    EXPECT_EQ(dialog.NameLabel(2)->text(), "PODIUM");
}

}  // namespace
}  // namespace korvo::pages::dialog_testing
