// The setting dialogs' field rules: where each value lands, and what is refused or limited.
#include <gtest/gtest.h>

#include "model/ByteOrder.h"
#include "model/SettingEdits.h"

namespace korvo::model {
namespace {

// Writes device settings through the edit functions and reads the raw words and bytes back, so a
// wrong offset or shift shows up. Bad input is either refused, which leaves the old value, or
// limited to the end of its range, and the tests tell the two apart. Values already in the block
// are a third case: out of range, they read as entry 0.
TEST(SettingEdits, SensitivityNibblesLandInTheirWordWithoutTouchingNeighbours) {
    struct Case {
        int input;
        int word;  // system block offset of the 32-bit word
        int shift;
    };
    // Eight inputs share a word, four bits each: inputs 0 and 7 are the ends of the first word, 8
    // and 15 of the second.
    for (const Case& c : {Case{0, 136, 0}, Case{7, 136, 28}, Case{8, 140, 0}, Case{15, 140, 28}}) {
        ParamModel model;
        auto& system = model.System();
        WriteU32(system, 136, 0x33333333);
        WriteU32(system, 140, 0x33333333);
        SetSensitivity(system, c.input, 4);
        // Starting from all threes, input 7 must give 0x43333333; any other changed digit is a
        // neighbour overwritten.
        const std::uint32_t expected = (0x33333333u & ~(0xFu << c.shift)) | (4u << c.shift);
        EXPECT_EQ(ReadU32(system, static_cast<std::size_t>(c.word)), expected) << c.input;
        EXPECT_EQ(Sensitivity(system, c.input), 4);
        SetSensitivity(system, c.input, 9);  // beyond -40dB
        EXPECT_EQ(Sensitivity(system, c.input), 4);
    }
}

TEST(SettingEdits, EchoRolesAreExclusiveAndTheAutoMixerIsLocalOnly) {
    SysExtraBlock extra{};
    EXPECT_TRUE(SetEchoRole(extra, 3, EchoRole::Local));
    EXPECT_TRUE(SetEchoRole(extra, 3, EchoRole::Remote));
    EXPECT_EQ(ReadU32(extra, 0), 0u);
    EXPECT_EQ(ReadU32(extra, 4), 1u << 3);
    EXPECT_TRUE(SetEchoRole(extra, kEchoAutoMixerBit, EchoRole::Local));
    EXPECT_FALSE(SetEchoRole(extra, kEchoAutoMixerBit, EchoRole::Remote));
    // Bit 16 is the auto mixer's, so 17 is past the end and leaves the word alone.
    EXPECT_FALSE(SetEchoRole(extra, 17, EchoRole::Local));
    EXPECT_EQ(ReadU32(extra, 0), 1u << 16);
    EXPECT_EQ(ToggleEchoRole(EchoRole::Local, EchoRole::Local), EchoRole::None);
    EXPECT_EQ(ToggleEchoRole(EchoRole::Local, EchoRole::Remote), EchoRole::Remote);
}

TEST(SettingEdits, FeedbackChoiceReachesTheLinkGroupAsAlreadySent) {
    ParamModel model;
    model.Links(Side::Input)[2] = 0;
    SetFeedbackSuppressor(model, 2, 9);  // limited to FBX4
    for (int input : {0, 2}) {
        EXPECT_EQ(model.Input(input)[in::kFeedback], kFeedbackMax);
    }
    // The linked copy goes to live and shadow alike, so only the edited input still differs.
    EXPECT_EQ(model.InputShadow(0)[in::kFeedback], kFeedbackMax);
    EXPECT_EQ(model.InputShadow(2)[in::kFeedback], 0) << "the edited input is still to be sent";
}

TEST(SettingEdits, DeviceBytesOutsideTheListsReadAsTheFirstEntry) {
    SystemBlock system{};
    system[sys::kWallIcons + 4] = 20;
    system[sys::kMeeting + MeetingOffset(meeting::kLevelA, 3)] = 73;
    system[sys::kMeeting + MeetingOffset(meeting::kCount)] = 15;
    EXPECT_EQ(WallIcon(std::span(system).subspan(sys::kWallIcons), 4), 0);
    EXPECT_EQ(MeetingChoice(system, MeetingOffset(meeting::kLevelA, 3)), 0);
    EXPECT_EQ(MeetingChoice(system, MeetingOffset(meeting::kCount)), 15);
    SetMeetingChoice(system, MeetingOffset(meeting::kLevelB, 15), 100);
    // 72 is the highest level choice: 100 is limited to it on writing, whereas the 73 above reads
    // as 0.
    EXPECT_EQ(system[sys::kMeeting + 8 + 4 * 15 + 3], 72);
    SetWallIcon(std::span(system).subspan(sys::kWallIcons), 12, 5);  // bytes 12..15 are no keys
    EXPECT_EQ(system[sys::kWallIcons + 12], 0);
}

}  // namespace
}  // namespace korvo::model
