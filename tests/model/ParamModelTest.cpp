/*
 * Checks the bytes a fresh ParamModel starts with, the payloads its registers carry, and the
 * copies it makes between channels, records and blocks. Channels have a live record and a shadow:
 * an edit changes the live one, and a difference between the two is what remains to be sent. The
 * link tests therefore look at both records, since the shadow decides which channel sends. Filter
 * objects hold state beside the record bytes, so tests that write band bytes directly call Rebind
 * before they use the filters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "model/ByteOrder.h"
#include "model/ParamModel.h"

namespace korvo::model {
namespace {

// Each test gets a fixture of its own, so edits to one model never reach the next test.
class ParamModelTest : public ::testing::Test {
protected:
    std::unique_ptr<ParamModel> m_model = std::make_unique<ParamModel>();
    // Bound to the object m_model owns, so it must stay declared after m_model: members are
    // initialised in declaration order.
    ParamModel& model = *m_model;
};

// One expected value at a byte offset of a record; what names the field when a check fails.
struct FieldCase {
    const char* what;
    std::size_t offset;
    int width;  // 1 or 2 bytes
    int expected;
};

// Width 2 goes through ReadU16; any other width reads a single byte.
int Field(std::span<const std::uint8_t> bytes, const FieldCase& c) {
    return c.width == 2 ? ReadU16(bytes, c.offset) : bytes[c.offset];
}

TEST_F(ParamModelTest, InputOneStartsWithDocumentedValues) {
    // Bands lie 8 bytes apart, with frequency at +0, gain at +2 and q at +4, so the gain of band 3
    // is at kBands + 2 * 8 + 2. A raw gain of 200 is 0 dB and one step is 0.1 dB.
    const FieldCase cases[] = {
        {"on", in::kOn, 1, 1},           {"polarity", in::kPolarity, 1, 0},
        {"gain", in::kGain, 2, 48},      {"hpf freq", in::kHighPass, 2, 20},
        {"hpf type", in::kHighPass + 2, 1, 0}, {"hpf slope", in::kHighPass + 3, 1, 0},
        {"lpf freq", in::kLowPass, 2, 20000},  {"band 1 freq", in::kBands, 2, 24},
        {"band 6 freq", in::kBands + 5 * 8, 2, 779}, {"band 10 freq", in::kBands + 9 * 8, 2, 12500},
        {"band 3 gain", in::kBands + 2 * 8 + 2, 2, 200}, {"band 3 q", in::kBands + 2 * 8 + 4, 2, 25},
        {"agc on", in::kAgcOn, 1, 0},    {"source", in::kSource, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Field(model.Input(0), c), c.expected) << c.what;
    }
    EXPECT_EQ(model.ChannelName(Side::Input, 0), "IN1");
    EXPECT_EQ(model.ChannelName(Side::Output, 15), "OUT16");
    // "IN1" fills bytes 0 to 2 of the name, so byte 3 must be the zero that ends it.
    EXPECT_EQ(model.Input(0)[in::kName + 3], 0);
    // Live and shadow start equal, so a fresh model has nothing to send for this channel.
    EXPECT_TRUE(std::ranges::equal(model.Input(7), model.InputShadow(7)));
}

TEST_F(ParamModelTest, OutputsStartRoutedWithCrosspointDefault) {
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto& out = model.Output(ch);
        // 0x8F is the route bit 0x80 plus level 15, which reads as -85 dB. The crosspoints run to
        // the end of the record, hence out.end().
        EXPECT_TRUE(std::all_of(out.begin() + out::kCrosspoints, out.end(),
                                [](std::uint8_t b) { return b == 0x8F; }))
            << "output " << ch + 1;
        EXPECT_EQ(ReadU16(out, out::kLowPass), 20000);
        EXPECT_EQ(out[out::kOn], 1);
    }
    // The crosspoints begin at byte 112, so a default fill starting one byte early would show up
    // here.
    EXPECT_EQ(model.Output(15)[111], 0);  // last byte of band 10
}

TEST_F(ParamModelTest, BlocksStartWithDocumentedValues) {
    const auto& am = model.AutoMix();
    EXPECT_EQ(am[automix::kInputFlags + 5], 1);
    EXPECT_EQ(am[automix::kPriority + 5], 0);
    EXPECT_EQ(am[automix::kGain + 15], 72);
    EXPECT_EQ(am[automix::kOutputOn], 1);
    EXPECT_EQ(ReadU16(am, automix::kResponse), 5);
    // The automixer defaults must be in the image and in the system block's copy alike.
    EXPECT_TRUE(std::equal(am.begin(), am.end(), model.System().begin() + sys::kAutoMix));

    const auto& s = model.System();
    EXPECT_EQ(s[sys::kGlobalOutput], 255);
    EXPECT_EQ(ReadU16(s, sys::kPhantom), 0x0001);
    EXPECT_EQ(s[sys::kMeeting], 1);
    EXPECT_EQ(s[sys::kMeeting + 1], 0);
    EXPECT_EQ(model.ProgramName(0), "NULL");
    EXPECT_EQ(model.ProgramName(1), "");

    const std::uint8_t mic[8] = {0, 0, 0, 1, 1, 1, 0, 0};
    EXPECT_TRUE(std::equal(mic, mic + 8, model.Camera().begin() + 15 * 8));
    // A channel starts in the link group of its own index, which means unlinked.
    EXPECT_EQ(model.Links(Side::Output)[9], 9);
    EXPECT_EQ(model.ProgramNumber(), 0);
}

TEST_F(ParamModelTest, RegistersMapToTheirSourceBytes) {
    auto& s = model.System();
    // Register 131 takes its byte from offset 135, not from the offset equal to its id. The two
    // bytes differ so that a mix-up would fail.
    s[131] = 0x11;
    s[135] = 0x22;
    for (int i = 0; i < 8; ++i) {
        s[136 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x30 + i);
    }
    EXPECT_EQ(model.RegisterPayload(131), std::vector<std::uint8_t>{0x22});
    EXPECT_EQ(model.RegisterPayload(132),
              (std::vector<std::uint8_t>{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}));

    model.SysExtra()[0] = 0x05;
    model.SysExtra()[13] = 1;
    const auto extra = model.RegisterPayload(176);
    EXPECT_TRUE(std::ranges::equal(extra, model.SysExtra()));

    model.Links(Side::Input)[3] = 0x105;  // only the low byte travels
    const auto links = model.RegisterPayload(48);
    ASSERT_EQ(links.size(), 16u);
    EXPECT_EQ(links[0], 0);
    EXPECT_EQ(links[3], 0x05);
    EXPECT_EQ(model.RegisterPayload(64)[15], 15);

    EXPECT_EQ(model.RegisterPayload(70).size(), 72u);
    EXPECT_EQ(model.RegisterPayload(70)[0], 1);  // meeting mode at 552
    EXPECT_EQ(model.RegisterPayload(184).size(), 8u);
    EXPECT_EQ(model.RegisterPayload(192).size(), 144u);
    // An id that has no length gives an empty payload.
    EXPECT_TRUE(model.RegisterPayload(9).empty());
}

TEST_F(ParamModelTest, RegisterTableMarksOnlyIdsWithLength) {
    auto& regs = model.Registers();
    EXPECT_EQ(regs.Length(1), 1);
    EXPECT_EQ(regs.Length(70), 72);
    EXPECT_EQ(regs.Length(136), 16);
    EXPECT_EQ(regs.Length(9), 0);
    EXPECT_FALSE(regs.Mark(9));
    EXPECT_FALSE(regs.Mark(0));
    EXPECT_FALSE(regs.Mark(225));
    // 0 means that nothing is marked. It can't be confused with a register, because Mark refuses
    // id 0.
    EXPECT_EQ(regs.FirstMarked(), 0);

    EXPECT_TRUE(regs.Mark(168, 7));
    EXPECT_TRUE(regs.Mark(4));
    EXPECT_EQ(regs.FirstMarked(), 4);  // table order, not marking order
    EXPECT_EQ(regs.Entry(168).channel, 7);
    regs.ClearAll();
    EXPECT_FALSE(regs.IsMarked(168));
    EXPECT_EQ(regs.Entry(200).id, 200);
}

// The automixer block lives twice: in the image (a recalled program brings it) and at system
// block offsets 144..199. Each copy moves all 56 bytes and nothing next to them.
TEST_F(ParamModelTest, AutoMixBlockCopiesWholeBetweenImageAndSystemBlock) {
    auto& system = model.System();
    // The neighbours at offsets 143 and 200 are kept to show that a copy doesn't spill over either
    // end.
    const std::uint8_t before = system[sys::kAutoMix - 1];
    const std::uint8_t after = system[sys::kAutoMix + automix::kSize];
    for (std::size_t i = 0; i < model.AutoMix().size(); ++i) {
        // Gives 0x80 to 0xB7, a different value for each of the 56 bytes, so a shifted or short
        // copy is noticed.
        model.AutoMix()[i] = static_cast<std::uint8_t>(0x80 + i);
    }
    model.CopyAutoMixToSystem();
    EXPECT_TRUE(std::equal(model.AutoMix().begin(), model.AutoMix().end(),
                           system.begin() + sys::kAutoMix));
    EXPECT_EQ(system[sys::kAutoMix - 1], before);
    EXPECT_EQ(system[sys::kAutoMix + automix::kSize], after);

    // 0x3C lies outside the values written above, so a byte the copy back misses would still show
    // its old value.
    std::fill_n(system.begin() + sys::kAutoMix, automix::kSize, std::uint8_t{0x3C});
    model.CopyAutoMixToImage();
    EXPECT_TRUE(std::all_of(model.AutoMix().begin(), model.AutoMix().end(),
                            [](std::uint8_t b) { return b == 0x3C; }));
}

// Program numbers and name entries come from the device and from files: an index outside
// 0..12 neither reads nor writes the system block (entries 13..27 would be GPIO and meeting
// bytes, 28 and up past the block's end).
TEST_F(ParamModelTest, ProgramIndexOutsideTheTableIsRefused) {
    model.SetProgramName(12, "Last");
    // Plain auto takes a copy here. A reference would compare the block with itself below and
    // prove nothing.
    const auto system = model.System();
    for (int entry : {-1, 13, 20, 27, 28, 255, 100000}) {
        EXPECT_EQ(model.ProgramName(entry), "") << entry;
        EXPECT_FALSE(model.SetProgramName(entry, "Bogus")) << entry;
        EXPECT_FALSE(model.SetProgramNumber(entry)) << entry;
    }
    EXPECT_EQ(model.System(), system);
    EXPECT_EQ(model.ProgramNumber(), 0);
    EXPECT_TRUE(model.SetProgramNumber(12));
    EXPECT_EQ(model.ProgramName(12), "Last");
}

// Inputs 1 and 2 linked; input 3 alone.
class LinkCopyTest : public ParamModelTest {
protected:
    // Entry 1 starts as 1; setting it to 0 puts the second channel into the first one's group.
    // Outputs 1 and 2 are linked in the same way.
    void SetUp() override {
        model.Links(Side::Input)[1] = 0;
        model.Links(Side::Output)[1] = 0;
    }
};

// The linked input gets the new value in both live and shadow, so it shows no difference. The
// edited input's shadow keeps the old 1, which leaves its change to be sent.
TEST_F(LinkCopyTest, InputPieceReachesLinkedChannelWithoutMakingItSend) {
    model.Input(0)[in::kOn] = 0;
    model.CopyInputPieceToLinked(0, 1);
    EXPECT_EQ(model.Input(1)[in::kOn], 0);
    EXPECT_EQ(model.InputShadow(1)[in::kOn], 0);  // the linked channel sends nothing
    EXPECT_EQ(model.InputShadow(0)[in::kOn], 1);  // the edited channel still sends
    EXPECT_EQ(model.Input(2)[in::kOn], 1);
}

// For these pieces only the live byte of the linked output changes. Its shadow keeps the old
// value, so that output sends the piece as well.
TEST_F(LinkCopyTest, UnlinkedOutputPiecesAreSentByEveryLinkedOutput) {
    struct Case {
        int piece;
        std::size_t offset;
    } cases[] = {{2, out::kLimiterThreshold}, {14, out::kCrosspoints + 0}, {15, out::kCrosspoints + 10},
                 {16, out::kCrosspoints + 17}};
    for (const auto& c : cases) {
        const std::uint8_t before = model.OutputShadow(0)[c.offset];
        // Flipping one bit guarantees a value unlike the old one, whatever the default is: a
        // crosspoint goes from 0x8F to 0xCF.
        model.Output(0)[c.offset] = static_cast<std::uint8_t>(before ^ 0x40);
        model.CopyOutputPieceToLinked(0, c.piece);
        EXPECT_EQ(model.Output(1)[c.offset], model.Output(0)[c.offset]) << "piece " << c.piece;
        EXPECT_EQ(model.OutputShadow(1)[c.offset], before) << "piece " << c.piece;
    }
    model.Output(0)[out::kGain] = 20;  // piece 1 is linked in the device
    model.CopyOutputPieceToLinked(0, 1);
    EXPECT_EQ(model.OutputShadow(1)[out::kGain], 20);
}

// Copying record bytes alone would leave the linked channel's filter objects with their old
// response, so both the bytes and the filters are checked.
TEST_F(LinkCopyTest, CrossoverAndBandPiecesAlsoCopyFilters) {
    auto& hp = model.FilterSet(Side::Input, 0).HighPass();
    hp.SetFrequency(250);
    hp.Recompute(true);
    model.CopyInputPieceToLinked(0, in::kCrossoverPiece);
    const auto& linkedHp = model.FilterSet(Side::Input, 1).HighPass();
    EXPECT_EQ(linkedHp.SlotFrequency(), 250);
    EXPECT_EQ(ReadU16(model.InputShadow(1), in::kHighPass), 250);
    EXPECT_DOUBLE_EQ(linkedHp.Response()[0], hp.Response()[0]);
    // Equal responses would also be found if neither filter had changed; this shows that the
    // high-pass really cuts at the first point.
    EXPECT_LT(linkedHp.Response()[0], -3.0);

    auto& band = model.FilterSet(Side::Output, 0).Filter(2);
    // Raw 260 is 60 steps above 200, hence the 6.0 dB expected below.
    band.SetGainRaw(260);
    band.Recompute(true);
    model.CopyOutputPieceToLinked(0, out::kFirstBandPiece + 2);
    const auto& linkedBand = model.FilterSet(Side::Output, 1).Filter(2);
    EXPECT_FALSE(linkedBand.IsNeutral());
    EXPECT_DOUBLE_EQ(linkedBand.GainDb(), 6.0);
    EXPECT_EQ(ReadU16(model.OutputShadow(1), out::kBands + 2 * 8 + 2), 260);
    EXPECT_TRUE(model.FilterSet(Side::Output, 2).Filter(2).IsNeutral());
}

TEST_F(LinkCopyTest, ResetChannelEqResetsLinkedBandsInLiveAndShadow) {
    // Input 3 gets the same gain but is outside the group, so it shows that the reset stops at
    // linked channels.
    for (int ch : {0, 1, 2}) {
        WriteU16(model.Input(ch), in::kBands + 2, 300);
        WriteU16(model.InputShadow(ch), in::kBands + 2, 300);
        // The gain was written straight into the record, so the filters have to take up the bytes
        // again.
        model.FilterSet(Side::Input, ch).Rebind();
    }
    model.ResetChannelEq(Side::Input, 0);
    EXPECT_EQ(ReadU16(model.Input(0), in::kBands + 2), 200);
    EXPECT_EQ(ReadU16(model.InputShadow(0), in::kBands + 2), 300);  // the edited channel sends
    EXPECT_EQ(ReadU16(model.Input(1), in::kBands + 2), 200);
    EXPECT_EQ(ReadU16(model.InputShadow(1), in::kBands + 2), 200);
    EXPECT_TRUE(model.FilterSet(Side::Input, 1).AllBandsNeutral());
    EXPECT_EQ(ReadU16(model.Input(2), in::kBands + 2), 300);
}

// The target takes the source's settings in live and shadow together but keeps its own name. The
// raw gain of 150 is 50 steps below 200, so band 2 must read -5.0 dB.
TEST_F(ParamModelTest, ChannelCopyKeepsNameAndLeavesNothingToSend) {
    model.Input(4)[in::kPolarity] = 1;
    WriteU16(model.Input(4), in::kBands + 8 + 2, 150);
    model.FilterSet(Side::Input, 4).Rebind();
    model.CopyInputChannel(4, 9);
    EXPECT_EQ(model.ChannelName(Side::Input, 9), "IN10");
    EXPECT_EQ(model.Input(9)[in::kPolarity], 1);
    EXPECT_TRUE(std::ranges::equal(model.Input(9), model.InputShadow(9)));
    EXPECT_DOUBLE_EQ(model.FilterSet(Side::Input, 9).Filter(1).GainDb(), -5.0);
}

// Only the shadow is written, so the values can reach the live record and its filters through the
// load alone.
TEST_F(ParamModelTest, LoadShadowIntoLiveRebuildsFilterSets) {
    WriteU16(model.OutputShadow(3), out::kBands + 4 * 8 + 2, 260);
    WriteU16(model.OutputShadow(3), out::kLowPass, 1000);
    model.LoadShadowIntoLive();
    EXPECT_EQ(ReadU16(model.Output(3), out::kLowPass), 1000);
    EXPECT_DOUBLE_EQ(model.FilterSet(Side::Output, 3).Filter(4).GainDb(), 6.0);
    EXPECT_EQ(model.FilterSet(Side::Output, 3).LowPass().SlotFrequency(), 1000);
}

TEST_F(ParamModelTest, NamesAreCutToTheirFields) {
    model.SetChannelName(Side::Input, 0, "LECTERN-MIC");
    EXPECT_EQ(model.ChannelName(Side::Input, 0), "LECTERN");
    // Seven characters are kept and byte 7 stays zero to end the name.
    EXPECT_EQ(model.Input(0)[7], 0);
    model.SetProgramName(12, "A very long program name");
    EXPECT_EQ(model.ProgramName(12), "A very long prog");
    // Program names may fill all 16 bytes with no closing zero. Entry 12 covers bytes 392 to 407,
    // so the last one holds the 'g' of "prog".
    EXPECT_EQ(model.System()[407], 'g');
}

}  // namespace
}  // namespace korvo::model
