// Edits through the key table do what the pages do: constraints, filter sets, link groups,
// register marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "cli/KeyEdit.h"
#include "cli/KeyValue.h"
#include "model/ByteOrder.h"
#include "model/FieldCatalogue.h"

namespace korvo::cli {
namespace {

using model::Side;

// Applies edits to a bare model with no session or port. The hooks record the registers marked and
// channels queued, and comparing a channel's live record with its shadow, the last-sent image,
// shows whether the edit still has to be sent.
class KeyEditTest : public ::testing::Test {
protected:
    KeyEditTest() {
        // Every call is kept, repeats included, so tests can count marks as well as check their
        // order. The channel is widened to int to compare and print as a number.
        hooks.markRegister = [this](int id, std::uint8_t channel) {
            marks.emplace_back(id, channel);
        };
        hooks.queueChannel = [this](Side side, int channel) { queued.emplace_back(side, channel); };
    }

    // Takes the text as a user would type it, units included, and parses it against the current
    // model. The key must exist, since the result of FindKey is dereferenced. A failed parse
    // leaves the model untouched and ends only this helper, so the test goes on.
    void Set(const char* key, const char* text) {
        const ParsedValue parsed = ParseShown(m(), *FindKey(key), text);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ApplyValue(m(), *FindKey(key), parsed.value, hooks);
    }
    std::string Get(const char* key) { return FormatShown(m(), *FindKey(key)); }
    model::ParamModel& m() { return *model; }
    // Writes the link table directly, so no settings are copied and nothing is marked or queued,
    // unlike an edit of a link key. Channels are zero-based, and callers pass the group's lowest
    // channel as its number: outputs 4 and 5 are {3, 4} with group 3.
    void Link(Side side, std::initializer_list<int> channels, int group) {
        for (int ch : channels) {
            m().Links(side)[static_cast<std::size_t>(ch)] = group;
        }
    }

    std::unique_ptr<model::ParamModel> model = std::make_unique<model::ParamModel>();
    EditHooks hooks;
    std::vector<std::pair<int, int>> marks;
    std::vector<std::pair<Side, int>> queued;
};

TEST_F(KeyEditTest, HighPassNeverAboveLowPassAndTheFilterFollows) {
    Set("input.3.lpf.freq", "1000");
    // The edited side gives way: 5000 stops at the low-pass's 1000, and below the low-pass's 50
    // stops at the high-pass's 300.
    Set("input.3.hpf.freq", "5000");
    EXPECT_EQ(Get("input.3.hpf.freq"), "1000");
    EXPECT_EQ(m().FilterSet(Side::Input, 2).HighPass().SlotFrequency(), 1000);
    EXPECT_LT(m().FilterSet(Side::Input, 2).HighPass().Response()[0],
              -10.0);  // recomputed, no longer flat
    Set("output.5.hpf.freq", "300");
    Set("output.5.lpf.freq", "50");
    EXPECT_EQ(Get("output.5.lpf.freq"), "300");
    // Channel edits mark no register; they are found by the difference between live record and
    // shadow.
    EXPECT_TRUE(marks.empty());
}

TEST_F(KeyEditTest, CrossoverTypeChangeKeepsTheSlopeWithinItsList) {
    Set("input.1.hpf.slope", "48dB");
    // The slope is stored as an index into the list of the chosen type. The index of 48dB does not
    // fit the Bessel list, so it falls back to 0.
    Set("input.1.hpf.type", "Bessel");
    EXPECT_EQ(m().Input(0)[43], 0);
    Set("input.1.lpf.slope", "24dB");
    Set("input.1.lpf.type", "BTWorth");
    EXPECT_EQ(m().Input(0)[47], 1);  // index 1 exists in both lists
    // The index is kept, not the steepness: the same 1 meant 24dB before the type changed and
    // means 18dB now.
    EXPECT_EQ(Get("input.1.lpf.slope"), "18dB");
}

TEST_F(KeyEditTest, ShelvesKeepToTheirHalfOfTheBand) {
    Set("input.2.eq.7.freq", "5000");
    // Choosing the low shelf moves the frequency at once, from 5000 down to its upper limit of
    // 2000, and the filter object takes the new kind. Filters count from 0, so band 7 is
    // Filter(6).
    Set("input.2.eq.7.type", "Lo_Shf");
    EXPECT_EQ(Get("input.2.eq.7.freq"), "2000");
    EXPECT_EQ(m().FilterSet(Side::Input, 1).Filter(6).Kind(), 1);
    Set("output.1.eq.10.type", "Hi_Shf");  // band 10 has no filter: its bytes follow the same rule
    EXPECT_EQ(Get("output.1.eq.10.freq"), "12500");
    Set("output.1.eq.10.type", "Lo_Shf");
    EXPECT_EQ(Get("output.1.eq.10.freq"), "2000");
}

TEST_F(KeyEditTest, AutoGainThresholdNeverAboveTarget) {
    Set("input.1.agc.threshold", "-30");
    EXPECT_EQ(Get("input.1.agc.threshold"), "-40");  // the start-up target is -40 dB
    Set("input.1.agc.target", "-20");
    Set("input.1.agc.threshold", "-30");
    // The limit works from both sides: the target cannot drop below the threshold, so -35 stops at
    // -30, and the later threshold of -25 is held at the same -30.
    Set("input.1.agc.target", "-35");
    EXPECT_EQ(m().Input(0)[130], 10);
    EXPECT_EQ(Get("input.1.agc.target"), "-30");
    Set("input.1.agc.threshold", "-25");
    EXPECT_EQ(Get("input.1.agc.threshold"), "-30");
}

TEST_F(KeyEditTest, AnEditReachesTheLinkedChannelsWithoutSendingThem) {
    Link(Side::Input, {0, 1, 2}, 0);
    Set("input.1.gain", "-6");
    for (int ch : {1, 2}) {
        EXPECT_EQ(model::ReadU16(m().Input(ch), 10), 30) << ch;
        // Live record and shadow both hold 30, so a comparison finds nothing to send for the
        // linked inputs.
        EXPECT_EQ(model::ReadU16(m().InputShadow(ch), 10), 30) << ch;  // not sent again
    }
    EXPECT_EQ(model::ReadU16(m().Input(3), 10), 48);
    EXPECT_EQ(model::ReadU16(m().InputShadow(0), 10), 48);  // the edited input itself is sent
    Set("input.1.eq.2.gain", "4");
    // The linked input's filter object has to follow as well as its bytes, or its response would
    // still belong to the old gain.
    EXPECT_EQ(m().FilterSet(Side::Input, 2).Filter(1).SlotGainRaw(), 240);
    Set("input.1.name", "Lectern");
    EXPECT_EQ(m().ChannelName(Side::Input, 1), "IN2");  // names stay per channel
}

TEST_F(KeyEditTest, LinkedOutputsSendTheirCrosspointsThemselves) {
    Link(Side::Output, {3, 4}, 3);
    Set("output.4.mix.2.route", "OFF");
    // The route is the top bit, so OFF turns 0x8F into 0x0F and leaves the low seven bits alone.
    // Unlike a linked gain, the copy on output 5 does not count as sent.
    EXPECT_EQ(m().Output(4)[113], 0x0F);
    EXPECT_EQ(m().OutputShadow(4)[113], 0x8F);  // the shadow keeps the old byte, so output 5 sends
}

TEST_F(KeyEditTest, SourceAndWaveformFollowTheButtons) {
    Link(Side::Input, {0, 1}, 0);
    Set("input.1.gen.wave", "WHITE");
    EXPECT_EQ(m().Input(0)[136], 2);
    EXPECT_EQ(m().Input(0)[137], 2);
    EXPECT_EQ(m().Input(1)[137], 0);  // not copied to linked inputs
    // The waveform depends on the source: leaving the generator drops it to NONE, and coming back
    // gives SINE, not the earlier WHITE.
    Set("input.1.source", "ANALOG");
    EXPECT_EQ(Get("input.1.gen.wave"), "NONE");
    Set("input.1.source", "GENERATOR");
    EXPECT_EQ(Get("input.1.gen.wave"), "SINE");
}

TEST_F(KeyEditTest, GeneratorFrequencyRangeAndSuppressorFollowTheDialogs) {
    // A frequency out of range is refused while parsing, not moved to the nearest limit, so
    // ApplyValue never sees it.
    EXPECT_FALSE(ParseShown(m(), *FindKey("input.2.gen.freq"), "5").ok());
    Set("input.2.gen.freq", "440Hz");
    EXPECT_EQ(Get("input.2.gen.freq"), "440");
    Link(Side::Input, {3, 5}, 3);
    Set("input.4.fbx", "FBX3");
    EXPECT_EQ(m().Input(5)[15], 3);
    EXPECT_EQ(m().InputShadow(5)[15], 3);  // the linked copy counts as sent
    EXPECT_EQ(m().InputShadow(3)[15], 0);  // the edited input is sent
}

TEST_F(KeyEditTest, WallPanelIconKeysWriteRegister112) {
    Set("system.wall.4.icon", "CAMERA");
    Set("system.wall.12.icon", "CLOCK");
    // The register holds one byte per icon, counted from 0, so icon 4 is at 112 + 3 and icon 12 at
    // 112 + 11.
    EXPECT_EQ(m().System()[112 + 3], 13);
    EXPECT_EQ(m().System()[112 + 11], 19);
    EXPECT_EQ(Get("system.wall.4.icon"), "CAMERA");
    EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{112, 0}, {112, 0}}));
    EXPECT_EQ(FindKey("system.wall.13.icon"), nullptr);
    EXPECT_FALSE(ParseShown(m(), *FindKey("system.wall.1.icon"), "20").ok());
}

TEST_F(KeyEditTest, MeetingKeysStoreListIndexesInRegister70) {
    Set("meeting.input.6.level.a", "-72");
    Set("meeting.input.16.level.b", "0");
    Set("meeting.input.1.mode", "FREE");
    Set("meeting.participants", "16");
    // Each input takes four bytes, with level a at 10 and level b at 11 from the block's start for
    // input 1. Input 6 is therefore at 552 + 10 + 4 * 5 = 582. The level is stored without its
    // sign, -72 as 72.
    EXPECT_EQ(m().System()[552 + 10 + 4 * 5], 72);
    EXPECT_EQ(m().System()[552 + 11 + 4 * 15], 0);
    EXPECT_EQ(m().System()[552 + 9], 1);
    // The count is stored one lower, 16 as 15.
    EXPECT_EQ(m().System()[552 + 1], 15);
    EXPECT_EQ(Get("meeting.participants"), "16");
    EXPECT_EQ(Get("meeting.input.6.level.a"), "-72");
    EXPECT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks.back(), (std::pair<int, int>{70, 0}));
    EXPECT_FALSE(ParseShown(m(), *FindKey("meeting.participants"), "17").ok());
}

// As on the pages: the device learns of the switch, so it agrees with the output that is on.
TEST_F(KeyEditTest, UnmutingAnOutputTurnsTheGlobalSwitchOnAndMarksIt) {
    // The key is the reverse of the stored switch: mute ON writes 0 and also turns off the sixteen
    // outputs.
    Set("system.mute", "ON");
    EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{4, 0}}));
    for (int ch = 0; ch < 16; ++ch) {
        EXPECT_EQ(m().Output(ch)[8], 0);
    }
    Set("output.5.on", "OFF");
    // Turning off an output that is off already leaves the switch at 0 and adds no mark; the
    // second mark below comes from turning it on.
    EXPECT_EQ(m().System()[4], 0);
    Set("output.5.on", "ON");
    EXPECT_NE(m().System()[4], 0);
    EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{4, 0}, {4, 0}}));
    // The switch the unmuted output turned on reads as outputs on, and what dump prints of it
    // sets back (a switch of 1 printed "1", which set refused).
    const Key& mute = *FindKey("system.mute");
    EXPECT_EQ(Get("system.mute"), "OFF");
    const ParsedValue again = ParseRaw(m(), mute, FormatRaw(m(), mute));
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.value.raw, ReadValue(m(), mute).raw);
    Set("output.6.on", "ON");
    EXPECT_EQ(marks.size(), 2u) << "the switch is on already";
    // Lifting the mute writes 255 to the switch and turns the outputs on again, including output
    // 16, which no edit here turned on by itself.
    Set("system.mute", "OFF");
    EXPECT_EQ(m().System()[4], 255);
    EXPECT_EQ(m().Output(15)[8], 1);
}

TEST_F(KeyEditTest, SystemKeysWriteTheBlockAndMarkTheirRegister) {
    Set("system.phantom.9", "ON");
    EXPECT_EQ(model::ReadU16(m().System(), 130), 0x0101);
    Set("system.sensitivity.16", "-40dB");
    EXPECT_EQ(model::ReadU32(m().System(), 140) >> 28, 4u);
    Set("system.language", "en");
    EXPECT_EQ(m().System()[1], 1);
    Set("automix.input.5.priority", "7");
    EXPECT_EQ(m().System()[144 + 16 + 4], 7);
    Set("automix.master", "0");
    EXPECT_EQ(model::ReadU16(m().System(), 144 + 54), 720);
    // Marks name a register, not the offset of the changed byte: the priority at 144 + 16 + 4 =
    // 164 belongs to register 152 with channel 4, input 5 counted from 0. The other four marks use
    // channel 0.
    EXPECT_EQ(marks,
              (std::vector<std::pair<int, int>>{{130, 0}, {132, 0}, {1, 0}, {152, 4}, {184, 0}}));
}

TEST_F(KeyEditTest, AnEchoCancellerInputIsLocalOrRemoteNeverBoth) {
    Set("system.aec.3", "LOCAL");
    Set("system.aec.17", "LOCAL");
    // Two words hold one bit per input, local at 0 and remote at 4. Inputs 3 and 17 are bits 2 and
    // 16: 0x4 + 0x10000 = 0x10004. Choosing REMOTE must clear the local bit, and OFF clears both.
    EXPECT_EQ(model::ReadU32(m().SysExtra(), 0), 0x10004u);
    Set("system.aec.3", "REMOTE");
    EXPECT_EQ(model::ReadU32(m().SysExtra(), 0), 0x10000u);
    EXPECT_EQ(model::ReadU32(m().SysExtra(), 4), 0x4u);
    Set("system.aec.3", "OFF");
    EXPECT_EQ(model::ReadU32(m().SysExtra(), 4), 0u);
    // One mark per edit, even where an edit changes both words.
    EXPECT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks.back(), (std::pair<int, int>{176, 0}));
}

TEST_F(KeyEditTest, JoiningALinkGroupTakesTheGroupsSettings) {
    Set("link.input.2", "1");  // input 2 joins input 1
    marks.clear();
    queued.clear();
    // Written past the key table, so input 1 does not follow although it is linked. The two
    // members now differ, which shows whose settings a newcomer takes.
    model::WriteU16(m().Input(1), 10, 20);
    m().CopyLiveToShadow();
    Set("link.input.3", "1");
    EXPECT_EQ(model::ReadU16(m().Input(2), 10), 20);  // the highest-numbered member's settings
    EXPECT_EQ(m().ChannelName(Side::Input, 2), "IN3");
    // The settings taken over count as sent. The channel is put in the queue instead, and register
    // 48 is marked for the link table.
    EXPECT_TRUE(std::ranges::equal(m().Input(2), m().InputShadow(2)));
    EXPECT_EQ(queued, (std::vector<std::pair<Side, int>>{{Side::Input, 2}}));
    EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{48, 0}}));
    Set("link.input.3", "1");  // the same group again: nothing happens
    EXPECT_EQ(queued.size(), 1u);
    Set("link.output.16", "2");
    EXPECT_EQ(marks.back(), (std::pair<int, int>{64, 0}));
}

// An empty string means the key may be set; otherwise the text is the reason. The flag matters:
// link.input.1 is settable with false and refused with true, while program 3's name is refused
// either way.
TEST(KeyEditRules, WhatCannotBeSetWhere) {
    EXPECT_NE(CheckSettable(*FindKey("system.lock"), false), "");
    EXPECT_NE(CheckSettable(*FindKey("system.program.3.name"), false), "");
    EXPECT_NE(CheckSettable(*FindKey("system.program.3.name"), true), "");
    EXPECT_EQ(CheckSettable(*FindKey("system.program.0.name"), true), "");
    EXPECT_NE(CheckSettable(*FindKey("system.mute"), true), "");
    EXPECT_NE(CheckSettable(*FindKey("link.input.1"), true), "");
    EXPECT_EQ(CheckSettable(*FindKey("link.input.1"), false), "");
    EXPECT_EQ(CheckSettable(*FindKey("system.aec.4"), true), "");
}

}  // namespace
}  // namespace korvo::cli
