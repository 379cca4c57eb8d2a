#include <gtest/gtest.h>

#include <algorithm>

#include "ProtocolFixture.h"
#include "model/ByteOrder.h"
#include "model/Layout.h"

namespace korvo::protocol::test {
namespace {

using model::Side;
namespace image = model::image;

class DispatchTest : public ProtocolFixture {
protected:
    void SetUp() override { Open(LinkKind::Network); }

    // A full image whose every byte is `fill`, with high-pass 120 Hz on input 4 and output 6.
    static Bytes Image(std::uint8_t fill) {
        Bytes bytes(image::kSize, fill);
        model::WriteU16(bytes, image::kInputs + 4 * model::kInputRecordSize + model::in::kHighPass,
                        120);
        model::WriteU16(
            bytes, image::kOutputs + 6 * model::kOutputRecordSize + model::out::kHighPass, 120);
        return bytes;
    }
    bool LiveEqualsShadow() const {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            if (model.Input(ch) != model.InputShadow(ch) ||
                model.Output(ch) != model.OutputShadow(ch)) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(DispatchTest, FullImageOfCurrentSettingsKeepsTheSystemAutoMix) {
    model.Input(3)[20] = 0x99;  // an unsent edit is replaced by the device's copy
    const auto systemAutoMix = Bytes(model.System().begin() + 144, model.System().begin() + 200);
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xA6, 0, 0, 0, 0, Image(0x21))));

    EXPECT_EQ(Bytes(model.System().begin() + 144, model.System().begin() + 200), systemAutoMix);
    EXPECT_TRUE(std::all_of(model.AutoMix().begin(), model.AutoMix().end(),
                            [](auto b) { return b == 0x21; }));
    EXPECT_TRUE(std::all_of(model.Camera().begin(), model.Camera().end(),
                            [](auto b) { return b == 0x21; }));
    EXPECT_EQ(model.SysExtra()[15], 0x21);
    EXPECT_EQ(model.Input(3)[20], 0x21);
    EXPECT_TRUE(LiveEqualsShadow());
    EXPECT_EQ(model.ProgramNumber(), 0);
    EXPECT_EQ(listener.events, std::vector<std::string>{"ImageLoaded 3 0"});
}

TEST_F(DispatchTest, FullImageOfAProgramBringsItsAutoMixAndRebuildsFilters) {
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xA6, 0, 3, 0, 0, Image(0x22))));

    EXPECT_TRUE(std::all_of(model.System().begin() + 144, model.System().begin() + 200,
                            [](auto b) { return b == 0x22; }));
    EXPECT_TRUE(LiveEqualsShadow());
    EXPECT_EQ(model.ProgramNumber(), 3);
    EXPECT_EQ(model.FilterSet(Side::Input, 4).HighPass().SlotFrequency(), 120);
    EXPECT_EQ(model.FilterSet(Side::Output, 6).HighPass().SlotFrequency(), 120);
    EXPECT_EQ(listener.events, std::vector<std::string>{"ImageLoaded 3 3"});
    // Nothing differs, so the scanner only polls.
    FrameBuffer send;
    command.ScanForChanges(send);
    EXPECT_EQ(HeadOf(send).code, 0xA9);
}

// A short image replaces only what arrived; the rest keeps the model's values rather than
// whatever an earlier, larger frame left in the receive buffer.
TEST_F(DispatchTest, ShortImageCopiesOnlyTheBytesThatArrived) {
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xA2, 6, 0, 0, 0, Bytes(3000, 0x77))));
    const auto outputBefore = model.OutputShadow(0);
    const auto cameraBefore = model.Camera();
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xA6, 0, 0, 0, 0, Bytes(200, 0x31))));

    EXPECT_TRUE(std::all_of(model.InputShadow(0).begin(), model.InputShadow(0).end(),
                            [](auto b) { return b == 0x31; }));
    EXPECT_EQ(model.InputShadow(1)[55], 0x31);  // payload byte 199
    EXPECT_NE(model.InputShadow(1)[56], 0x77);  // payload byte 200 did not arrive
    EXPECT_EQ(model.OutputShadow(0), outputBefore);
    EXPECT_EQ(model.Camera(), cameraBefore);
    EXPECT_TRUE(LiveEqualsShadow());
}

TEST_F(DispatchTest, LevelReplyFillsTheMeters) {
    Bytes levels(32);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i] = static_cast<std::uint8_t>(i + 1);
    }
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xA9, 8, 0, 0, 0, levels)));
    EXPECT_EQ(Bytes(model.Levels().begin(), model.Levels().end()), levels);
    EXPECT_EQ(listener.events, std::vector<std::string>{"LevelsUpdated 3"});
}

struct ChangeCase {
    std::uint8_t kind;
    std::uint8_t channel;
    std::uint8_t value;
    std::uint8_t value2;
    Side side;
    std::size_t offset;  // byte of the live record (or SystemBlock for kind 2)
    int expected;
    const char* event;
};

TEST_F(DispatchTest, ChangeNotificationsAreHeldInLiveRecordAndShadow) {
    const std::vector<ChangeCase> cases{
        {2, 0, 0, 0, Side::Input, model::sys::kGlobalOutput, 0, "DeviceChanged 2 0"},
        {3, 5, 0, 0, Side::Input, model::in::kOn, 0, "DeviceChanged 3 5"},
        {4, 15, 0, 0, Side::Output, model::out::kOn, 0, "DeviceChanged 4 15"},
        {5, 1, 30, 0, Side::Input, model::in::kGain, 30, "DeviceChanged 5 1"},
        {6, 2, 7, 0, Side::Output, model::out::kGain, 7, "DeviceChanged 6 2"},
        {7, 2, 5, 0x85, Side::Output, 117, 0x85, "DeviceChanged 7 2"},
    };
    for (const ChangeCase& c : cases) {
        listener.events.clear();
        model.Levels().fill(0xEE);
        ASSERT_TRUE(Answer(LinkKind::Network, ChangeNotice(c.kind, c.channel, c.value, c.value2)));
        EXPECT_EQ(listener.events, std::vector<std::string>{c.event});
        EXPECT_EQ(model.Levels()[0], 0xEE) << "meters untouched";
        if (c.kind == 2) {
            EXPECT_EQ(model.System()[c.offset], c.channel);
            continue;
        }
        const auto live = model.Live(c.side, c.channel);
        const int value =
            (c.kind == 5 || c.kind == 6) ? model::ReadU16(live, c.offset) : live[c.offset];
        EXPECT_EQ(value, c.expected) << "kind " << int(c.kind);
        EXPECT_EQ(model.Shadow(c.side, c.channel)[c.offset], live[c.offset])
            << "kind " << int(c.kind) << ": the device holds it, nothing goes back";
    }
}

// What the scanner sends after a change notice: nothing for a channel alone, the piece for a
// channel of a link group (the device copies it to the group), except an output's own pieces.
TEST_F(DispatchTest, OnlyALinkedChannelsChangeIsSentBackByTheScanner) {
    struct Case {
        const char* what;
        std::uint8_t kind, channel, value, value2;
        int partner;  // linked with `channel`, or -1
        FrameHead sent;
    };
    const FrameHead poll{0xA9, 8, 0, 0, 0};  // nothing to send: the scanner polls the meters
    const Case cases[] = {
        {"input alone muted", 3, 4, 0, 0, -1, poll},
        {"output alone gain", 6, 4, 9, 0, -1, poll},
        {"crosspoint of an output alone", 7, 2, 5, 0x85, -1, poll},
        {"linked input muted", 3, 6, 0, 0, 7, FrameHead{0xA1, 1, 0, 6, 1}},
        {"linked output gain", 6, 6, 3, 0, 7, FrameHead{0xA1, 4, 0, 6, 1}},
        {"crosspoint of a linked output (its own piece)", 7, 5, 5, 0x86, 3, poll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Side side = c.kind == 3 || c.kind == 5 ? Side::Input : Side::Output;
        model.ResetLinks(Side::Input);
        model.ResetLinks(Side::Output);
        model.CopyLiveToShadow();
        if (c.partner >= 0) {
            model.Links(side)[static_cast<std::size_t>(c.partner)] = c.channel;
        }
        const auto before = model.Live(side, c.channel);
        const std::vector<std::uint8_t> was(before.begin(), before.end());
        ASSERT_TRUE(Answer(LinkKind::Network, ChangeNotice(c.kind, c.channel, c.value, c.value2)));
        ASSERT_FALSE(std::ranges::equal(model.Live(side, c.channel), was)) << "the notice changes a byte";
        FrameBuffer send;
        command.ScanForChanges(send);
        EXPECT_EQ(HeadOf(send), c.sent);
    }
}

TEST_F(DispatchTest, ChangeForAChannelOutOfRangeIsIgnored) {
    const auto before = model.Output(0);
    for (std::uint8_t kind = 3; kind <= 7; ++kind) {
        EXPECT_TRUE(Answer(LinkKind::Network, ChangeNotice(kind, 16, 0, 0)));
        EXPECT_TRUE(Answer(LinkKind::Network, ChangeNotice(kind, 0xFF, 0, 0)));
    }
    EXPECT_TRUE(Answer(LinkKind::Network, ChangeNotice(7, 0, 24, 0)));  // index past the record
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(model.Output(0), before);
}

TEST_F(DispatchTest, OtherChangeKindsOnlyNotify) {
    ASSERT_TRUE(Answer(LinkKind::Network, ChangeNotice(1, 9, 9)));
    ASSERT_TRUE(Answer(LinkKind::Network, ChangeNotice(42, 9, 9)));
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"DeviceChanged 1 0", "DeviceChanged 42 0"}));
}

// A notice shorter than its kind needs is applied with nothing: no model change (so the scanner
// sends nothing back to the device) and no notification. The shortest complete notice of each
// kind is applied.
TEST_F(DispatchTest, ChangeNoticeShorterThanItsKindChangesNothing) {
    const std::vector<Bytes> tooShort = {
        {0xA5}, {0xA5, 2}, {0xA5, 3}, {0xA5, 3, 0}, {0xA5, 4, 0}, {0xA5, 6, 1}, {0xA5, 7, 1, 5},
    };
    const auto input0 = model.Input(0);
    const auto output1 = model.Output(1);
    const auto system = model.System();
    for (const Bytes& payload : tooShort) {
        EXPECT_TRUE(Answer(LinkKind::Network, Frame(0xA9, 8, 0, 0, 0, payload)));
    }
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(model.Input(0), input0);
    EXPECT_EQ(model.Output(1), output1);
    EXPECT_EQ(model.System(), system);
    FrameBuffer send;
    command.ScanForChanges(send);
    EXPECT_EQ(HeadOf(send).code, 0xA9);

    const std::vector<Bytes> complete = {
        {0xA5, 1}, {0xA5, 2, 0}, {0xA5, 3, 0, 0}, {0xA5, 7, 1, 5, 0x85}};
    for (const Bytes& payload : complete) {
        EXPECT_TRUE(Answer(LinkKind::Network, Frame(0xA9, 8, 0, 0, 0, payload)));
    }
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"DeviceChanged 1 0", "DeviceChanged 2 0",
                                        "DeviceChanged 3 0", "DeviceChanged 7 1"}));
    EXPECT_EQ(model.System()[model::sys::kGlobalOutput], 0);
    EXPECT_EQ(model.Input(0)[model::in::kOn], 0);
    EXPECT_EQ(model.Output(1)[model::out::kCrosspoints + 5], 0x85);
}

// Only programs 0..12 exist: an image with another slot would become the current program and
// have the program label read a name outside the name table. It is refused whole (nothing
// copied, nobody told, the trace says why) and the image read waits on for its real reply.
TEST_F(DispatchTest, FullImageOfAProgramOutsideTheTableIsRefused) {
    std::vector<std::string> lines;
    command.SetTraceSink([&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(command.RequestImage(2));
    Tick();
    const auto input3 = model.Input(3);
    const auto system = model.System();
    for (int slot : {0, 13, 27, 28, 255}) {
        EXPECT_FALSE(Deliver(LinkKind::Network,
                             Frame(0xA6, 0, static_cast<std::uint8_t>(slot), 0, 0, Image(0x22))))
            << slot;
    }
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(model.ProgramNumber(), 2);
    EXPECT_EQ(model.Input(3), input3);
    EXPECT_EQ(model.System(), system);
    EXPECT_EQ(command.IgnoredFrames(), 5);  // none answers the read of program 2
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("RX ignored") == 0; }),
              5);
    EXPECT_EQ(command.Queue().Size(), 1u);
    EXPECT_TRUE(Deliver(LinkKind::Network, Frame(0xA6, 0, 2, 0, 0, Image(0x22))));
    EXPECT_TRUE(command.Queue().Empty());
    EXPECT_EQ(listener.events, std::vector<std::string>{"ImageLoaded 3 2"});
}

TEST_F(DispatchTest, SystemBlockReplyLongerThanTheBlockIsCut) {
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xA2, 6, 0, 0, 0, Bytes(700, 0x42))));
    EXPECT_TRUE(std::all_of(model.System().begin(), model.System().end(),
                            [](auto b) { return b == 0x42; }));
    EXPECT_EQ(listener.events, std::vector<std::string>{"SystemBlockLoaded"});
}

TEST_F(DispatchTest, ChannelReplyFillsTheShadowOfThatChannel) {
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xA4, 1, 0, 7, 0, Bytes(200, 0x51))));
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xA4, 4, 0, 8, 0, Bytes(10, 0x52))));
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xA4, 4, 0, 16, 0, Bytes(10, 0x53))));
    EXPECT_EQ(model.InputShadow(7)[143], 0x51);
    EXPECT_EQ(model.OutputShadow(8)[9], 0x52);
    EXPECT_NE(model.OutputShadow(8)[10], 0x52);
    EXPECT_EQ(model.Input(7)[143], 0);  // live untouched
}

TEST_F(DispatchTest, CodesTheDeviceNeverSendsAreRejected) {
    for (int code : {0x00, 0x5A, 0xA0, 0xA1, 0xA3, 0xAC, 0xFF}) {
        EXPECT_FALSE(Answer(LinkKind::Network,
                            Frame(static_cast<std::uint8_t>(code), 1, 0, 0, 0, Bytes(8, 0))))
            << std::hex << code;
    }
    EXPECT_EQ(command.RejectedFrames(), 7);
    for (int code : {0xA2, 0xA4, 0xA5, 0xA7, 0xA8, 0xAA, 0xAB}) {
        const std::uint8_t sub = code == 0xA2 ? 6 : (code == 0xA4 ? 1 : 0);
        EXPECT_TRUE(Answer(LinkKind::Network,
                           Frame(static_cast<std::uint8_t>(code), sub, 0, 0, 0, Bytes(8, 0))))
            << std::hex << code;
    }
    // A refusal is no operation done: the sender hears of it as a refusal.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"SystemBlockLoaded", "OperationDone", "OperationDone"}));
}

TEST_F(DispatchTest, DeviceErrorWritesTheDiagnosticLine) {
    std::vector<std::string> lines;
    command.SetTraceSink([&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(Answer(LinkKind::Network, Frame(0xAB, 0, 0, 0, 0, {})));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MCU出错\n"), lines.end());
}

}  // namespace
}  // namespace korvo::protocol::test
