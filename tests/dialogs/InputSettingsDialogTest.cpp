// The input and echo-canceller settings dialog: the bits and nibbles each choice writes, the
// echo canceller's local/remote exclusion, the suppressor copied to a link group.
#include <gtest/gtest.h>

#include <QTest>

#include "panels/DialogFixture.h"
#include "dialogs/SettingFixture.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/SkinButton.h"
#include "model/ByteOrder.h"
#include "model/SettingEdits.h"
#include "dialogs/InputSettingsDialog.h"

namespace korvo::dialogs::testing {
using panels::testing::DialogTest;
namespace {

// The dialog is a member, so it is built before SetUp runs and first shows the model as the base
// fixture left it. A test that needs other opening values builds a second dialog after writing
// them, as OpensOnTheModelAndRelabels does.
class InputSettingsDialogTest : public DialogTest {
protected:
    void SetUp() override {
        session.Model().CopyLiveToShadow();
        Connect();
    }
    // Emits the popup list's own signal instead of opening the popup with the mouse. The index is
    // a position in the row's list, which is not always the text shown: sensitivity entry 3 reads
    // "-30dB".
    void Choose(InputSettingsDialog::Row row, int input, int index) {
        emit dialog.Selector(row, input)->List()->Chosen(index);
    }
    // The offset counts bytes, not words, and four bytes must follow it.
    std::uint32_t Word(std::span<const std::uint8_t> bytes, int at) {
        return model::ReadU32(bytes, static_cast<std::size_t>(at));
    }
    // The two masks lie side by side in the extra block, local in bytes 0..3 and remote in bytes
    // 4..7. Inputs count from 0, so input index 2 is bit 2, value 4.
    std::uint32_t LocalMask() { return Word(session.Model().SysExtra(), 0); }
    std::uint32_t RemoteMask() { return Word(session.Model().SysExtra(), 4); }

    InputSettingsDialog dialog{context};
};

TEST_F(InputSettingsDialogTest, SwitchingALocalInputToRemoteClearsItsLocalBitInTheSameFrame) {
    QTest::mouseClick(dialog.LocalButton(2), Qt::LeftButton);
    // Takes the frame of the first click out of the way, so the drain further down sees what the
    // remote click alone caused.
    DrainChanges(session.Model());
    QTest::mouseClick(dialog.RemoteButton(2), Qt::LeftButton);

    EXPECT_FALSE(dialog.LocalButton(2)->IsOn());
    EXPECT_TRUE(dialog.RemoteButton(2)->IsOn());
    const auto frames = DrainChanges(session.Model());
    ASSERT_EQ(frames.size(), 1u);
    // The last two head fields are the channel and the item, here channel 0 and register 176.
    EXPECT_EQ(frames[0].head, (protocol::FrameHead{0xA1, 6, 0, 0, 176}));
    ASSERT_EQ(frames[0].payload.size(), 16u);
    // One payload holds both masks, so the device gets the cleared bit and the set bit together:
    // local goes from 4 to 0 while remote goes from 0 to 4.
    EXPECT_EQ(Word(frames[0].payload, 0), 0u);
    EXPECT_EQ(Word(frames[0].payload, 4), 1u << 2);
}

TEST_F(InputSettingsDialogTest, LitButtonsGoOutWithoutTouchingTheOtherMask) {
    QTest::mouseClick(dialog.RemoteButton(5), Qt::LeftButton);
    QTest::mouseClick(dialog.LocalButton(7), Qt::LeftButton);
    QTest::mouseClick(dialog.LocalButton(InputSettingsDialog::kAutoMixerButton), Qt::LeftButton);
    // The automatic mixer's button shares the local mask as bit 16, just above the sixteen inputs:
    // 128 + 65536 = 65664. Clicking input 7 again takes off the 128 and leaves 65536.
    EXPECT_EQ(LocalMask(), (1u << 7) | (1u << 16));
    QTest::mouseClick(dialog.LocalButton(7), Qt::LeftButton);
    EXPECT_EQ(LocalMask(), 1u << 16);
    EXPECT_EQ(RemoteMask(), 1u << 5);
    EXPECT_TRUE(dialog.LocalButton(InputSettingsDialog::kAutoMixerButton)->IsOn());
    EXPECT_FALSE(dialog.LocalButton(7)->IsOn());
}

TEST_F(InputSettingsDialogTest, PhantomAndSensitivityWriteTheirInputsBitsAndRegister) {
    struct Case {
        InputSettingsDialog::Row row;
        int input;
        int index;
        int registerId;
        int offset;  // system block offset of the 32-bit word checked
        std::uint32_t expected;
    };
    // Phantom power takes one bit per input, so input 8 adds 256 to the 1 already there.
    // Sensitivity takes four bits per input, eight inputs to a word: input 15 lands in the second
    // word, at 140, in its top nibble, while input 0 uses the lowest nibble of the word at 136.
    const Case cases[] = {
        {InputSettingsDialog::kPhantom, 8, 1, 130, 130, 0x0001u | (1u << 8)},  // input 1 is on from the start
        {InputSettingsDialog::kSensitivity, 15, 4, 132, 140, 4u << 28},
        {InputSettingsDialog::kSensitivity, 0, 2, 132, 136, 2u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Choose(c.row, c.input, c.index);
        // Draining inside the loop keeps one case's edit from being counted in the next.
        const auto frames = DrainChanges(session.Model());
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].head.item, c.registerId);
        const std::uint32_t word = Word(session.Model().System(), c.offset);
        // The phantom bits fill two bytes only. The 32-bit read at 130 runs on into bytes 132 and
        // 133, so the upper half is masked off.
        EXPECT_EQ(c.row == InputSettingsDialog::kPhantom ? (word & 0xFFFF) : word, c.expected);
    }
}

TEST_F(InputSettingsDialogTest, SuppressorReachesTheLinkGroupAndOnlyTheEditedInputIsSent) {
    auto& links = session.Model().Links(model::Side::Input);
    // The same link value puts inputs 0, 4 and 7 into one group. Input 1 stays outside it and must
    // keep its 0.
    links[0] = 0;
    links[4] = 0;
    links[7] = 0;
    Choose(InputSettingsDialog::kFeedback, 4, 2);

    for (int input : {0, 4, 7}) {
        EXPECT_EQ(session.Model().Input(input)[model::in::kFeedback], 2) << input;
        EXPECT_EQ(dialog.Selector(InputSettingsDialog::kFeedback, input)->CurrentText(), "FBX2") << input;
    }
    EXPECT_EQ(session.Model().Input(1)[model::in::kFeedback], 0);
    const auto frames = DrainChanges(session.Model());
    // Three records changed, yet one frame is expected, for channel 4 and piece 1. The copies made
    // for inputs 0 and 7 must not turn up as changes of their own.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].head, (protocol::FrameHead{0xA1, 1, 0, 4, 1}));
}

TEST_F(InputSettingsDialogTest, OpensOnTheModelAndRelabels) {
    // Both edits come before the new dialog is built, so the checks cover what its constructor
    // reads.
    model::SetSensitivity(session.Model().System(), 9, 3);
    model::SetEchoRole(session.Model().SysExtra(), 11, model::EchoRole::Remote);
    InputSettingsDialog fresh(context);
    EXPECT_EQ(fresh.Selector(InputSettingsDialog::kSensitivity, 9)->CurrentText(), "-30dB");
    EXPECT_EQ(fresh.Selector(InputSettingsDialog::kPhantom, 0)->CurrentText(), "ON");
    EXPECT_TRUE(fresh.RemoteButton(11)->IsOn());
    EXPECT_EQ(fresh.LocalButton(InputSettingsDialog::kAutoMixerButton)->Caption(), "自动混音");
    // The language changes after the dialog is built, so the captions must be rewritten in place.
    UseEnglish();
    EXPECT_EQ(fresh.LocalButton(InputSettingsDialog::kAutoMixerButton)->Caption(), "AutoMixer");
    EXPECT_EQ(fresh.Title(), "Settings");
    EXPECT_EQ(fresh.windowTitle(), "System");
}

// The device's system block arriving while the dialog is open (a resync) shows at once.
TEST_F(InputSettingsDialogTest, SettingsFromTheDeviceShowWhileOpen) {
    model::SetPhantom(session.Model().System(), 9, true);
    model::WriteU32(session.Model().SysExtra(), 4, 1u << 3);  // input 4 remote
    // This signal stands for the arrival of the block; the writes above went straight into the
    // model, past the dialog.
    emit session.SystemBlockLoaded();
    EXPECT_EQ(dialog.Selector(InputSettingsDialog::kPhantom, 9)->CurrentIndex(), 1);
    EXPECT_TRUE(dialog.RemoteButton(3)->IsOn());
    EXPECT_TRUE(DrainChanges(session.Model()).empty()) << "nothing written back";
}

}  // namespace
}  // namespace korvo::dialogs::testing
