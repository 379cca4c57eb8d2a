/*
 * Sends command frames to a simulated device and checks both the reply and what the request did to
 * the device's image. Most requests go through Ask, which covers encoding, decoding, HandleFrame
 * and the decoding of the reply. Some tests also change the image directly, to tell live state
 * from stored state. The fixture is built anew for each test and loads the demo image first, so no
 * write carries over to another test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/ByteOrder.h"
#include "protocol/Frame.h"
#include "sim/VirtualDevice.h"

namespace korvo::sim {
namespace {

using protocol::DecodeFrame;
using protocol::EncodeFrame;

class VirtualDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { device.LoadDemoImage(); }

    // Sends one command frame and returns the single reply, decoded into code and payload.
    struct Answer {
        protocol::FrameHead head;
        Bytes payload;
    };
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning
    // void. The payload is copied out, since the replies are local and end with this call. A
    // request that gets no reply is reported here and yields an empty Answer, so the caller's own
    // checks still run.
    Answer Ask(std::uint8_t code, std::uint8_t sub, std::uint8_t slot, std::uint8_t channel, std::uint8_t item,
               const Bytes& payload) {
        const Bytes frame = EncodeFrame(code, sub, slot, channel, item, payload);
        const auto view = DecodeFrame(frame);
        EXPECT_TRUE(view.has_value());
        const auto replies = device.HandleFrame(*view);
        EXPECT_EQ(replies.size(), 1u);
        if (replies.empty()) {
            return {};
        }
        const auto reply = DecodeFrame(replies[0]);
        EXPECT_TRUE(reply.has_value());
        return {reply->head, Bytes(reply->payload.begin(), reply->payload.end())};
    }

    VirtualDevice device;
};

TEST_F(VirtualDeviceTest, AnswersReadsWithItsImage) {
    const auto system = Ask(0xA2, 6, 0, 0, 0, Bytes(8, 0));
    EXPECT_EQ(system.head.code, 0xA2);
    // Fatal on purpose: the iterators below would run past the end of a shorter payload.
    ASSERT_EQ(system.payload.size(), 644u);
    EXPECT_EQ(std::string(system.payload.begin() + 216, system.payload.begin() + 223), "Meeting");

    const auto image = Ask(0xA6, 0, 0, 0, 0, Bytes(8, 0));
    EXPECT_EQ(image.head.code, 0xA6);
    ASSERT_EQ(image.payload.size(), 4680u);
    EXPECT_EQ(std::string(image.payload.begin(), image.payload.begin() + 7), "LECTERN");
    // Output records start at 2304, which is 16 input records of 144 bytes. They end at 4480,
    // where the automixer block begins: 2176 bytes, or 16 records of 17 eight-byte pieces.
    EXPECT_EQ(std::string(image.payload.begin() + 2304, image.payload.begin() + 2310), "MAIN-L");
}

TEST_F(VirtualDeviceTest, AppliesWritesAndRejectsMalformedOnes) {
    Bytes piece = {0, 1, 40, 0, 0, 0, 0, 0};  // on = 0, polarity 1, gain 40
    // Channels count from zero on the wire, so channel 2 is Input(2). The gain goes low byte
    // first: 40, 0 reads back as 40.
    EXPECT_EQ(Ask(0xA1, 1, 0, 2, 1, piece).head.code, 0xA8);
    EXPECT_EQ(device.Image().Input(2)[model::in::kOn], 0);
    EXPECT_EQ(model::ReadU16(device.Image().Input(2), model::in::kGain), 40);

    EXPECT_EQ(Ask(0xA1, 6, 0, 0, 131, {0x03}).head.code, 0xA8);
    EXPECT_EQ(device.Image().System()[135], 0x03);  // register 131 lives at offset 135
    EXPECT_EQ(device.Image().System()[131], 0x0F);  // high byte of the phantom mask, untouched

    // A rejected request still gets one reply, with code 0xAB; Ask would fail on silence. Channels
    // and pieces count from zero, so 16 and 17 are each the first number out of range.
    EXPECT_EQ(Ask(0xA1, 1, 0, 16, 1, piece).head.code, 0xAB);   // no channel 17
    EXPECT_EQ(Ask(0xA1, 4, 0, 0, 17, piece).head.code, 0xAB);   // output records have 17 pieces
    EXPECT_EQ(Ask(0xA1, 1, 0, 0, 1, {1, 2}).head.code, 0xAB);    // short piece
    EXPECT_EQ(Ask(0xA7, 0, 0, 0, 0, Bytes(100, 0)).head.code, 0xAB);  // short image
    // Accepted, unlike its neighbours: 144 bytes are one whole input record.
    EXPECT_EQ(Ask(0xA3, 1, 0, 0, 0, Bytes(144, 0)).head.code, 0xA4);
    EXPECT_EQ(Ask(0xB0, 0, 0, 0, 0, {}).head.code, 0xAB);
}

TEST_F(VirtualDeviceTest, StoresAndRecallsPrograms) {
    Bytes name(16, 0);
    // Six letters in a zero-filled field of 16; ProgramName() must return them without the
    // padding.
    std::copy_n("Confer", 6, name.begin());
    EXPECT_EQ(Ask(0xA1, 5, 4, 0, 0, name).head.code, 0xA2);
    model::WriteU16(device.Image().Output(0), model::out::kGain, 30);
    EXPECT_EQ(Ask(0xA5, 0, 4, 0, 0, Bytes(8, 0)).head.code, 0xA5);

    // Changes the live gain after the store. Recalling slot 4 must bring back 30, not 12, which
    // shows that the stored program is a copy apart from the live image.
    model::WriteU16(device.Image().Output(0), model::out::kGain, 12);
    const auto recalled = Ask(0xA6, 0, 4, 0, 0, Bytes(8, 0));
    EXPECT_EQ(recalled.head.slot, 4);
    EXPECT_EQ(model::ReadU16(recalled.payload, 2304 + model::out::kGain), 30);
    EXPECT_EQ(device.Image().ProgramName(4), "Confer");
    EXPECT_EQ(device.Image().ProgramNumber(), 4);
    EXPECT_EQ(Ask(0xA5, 0, 13, 0, 0, Bytes(8, 0)).head.code, 0xAB);
}

TEST_F(VirtualDeviceTest, ImageWriteReplacesChannelsAndAutomixer) {
    // An image write is 128 bytes shorter than the 4680 bytes of an image read. It ends with the
    // 72 bytes from 4480 on, which the device puts into its system block at kAutoMix.
    Bytes image(4552, 0);
    std::copy_n("NEWIN", 5, image.begin());
    image[4480 + model::automix::kOn] = 0;
    image[4480 + model::automix::kSlope] = 77;
    EXPECT_EQ(Ask(0xA7, 0, 0, 0, 0, image).head.code, 0xA7);
    EXPECT_EQ(device.Image().ChannelName(model::Side::Input, 0), "NEWIN");
    EXPECT_EQ(device.Image().System()[model::sys::kAutoMix + model::automix::kSlope], 77);
}

TEST_F(VirtualDeviceTest, LevelPollsCarryMetersOrAQueuedChange) {
    for (int i = 0; i < 5; ++i) {
        const auto levels = Ask(0xA9, 8, 0, 0, 0, Bytes(8, 0));
        ASSERT_EQ(levels.payload.size(), 32u);
        EXPECT_TRUE(std::all_of(levels.payload.begin(), levels.payload.end(),
                                [](std::uint8_t b) { return b >= 64 && b <= 112; }));
        // 0xA5 is 165, above the meter range of 64 to 112, so the first byte alone tells a change
        // from meters.
        EXPECT_NE(levels.payload[0], 0xA5);
    }
    device.PushChange({4, 2, 0, 0});  // output 3 muted at the wall panel
    EXPECT_EQ(device.Image().Output(2)[model::out::kOn], 0);
    // The queued change takes the place of the meters for one poll: the marker, the four bytes
    // pushed, then three zeros. The next poll carries meters again.
    const auto change = Ask(0xA9, 8, 0, 0, 0, Bytes(8, 0));
    EXPECT_EQ(change.payload, (Bytes{0xA5, 4, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Ask(0xA9, 8, 0, 0, 0, Bytes(8, 0)).payload.size(), 32u);
}

TEST_F(VirtualDeviceTest, SilentDeviceAnswersNothingButRecordsFrames) {
    device.SetSilent(true);
    const Bytes frame = EncodeFrame(0xA9, 8, 0, 0, 0, Bytes(8, 0));
    // Calls the device directly, because Ask expects exactly one reply.
    EXPECT_TRUE(device.HandleFrame(*DecodeFrame(frame)).empty());
    // The log is on by default; neither this test nor SetUp() asks for it.
    ASSERT_EQ(device.Received().size(), 1u);
    EXPECT_EQ(device.Received()[0], frame);
}

// korvosim and the window's built-in device run for hours: they answer as before and keep no log.
TEST_F(VirtualDeviceTest, ADeviceThatKeepsNoLogStillAnswers) {
    device.KeepReceived(false);
    const Bytes frame = EncodeFrame(0xA9, 8, 0, 0, 0, Bytes(8, 0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(device.HandleFrame(*DecodeFrame(frame)).empty());
    }
    EXPECT_TRUE(device.Received().empty());
}

}  // namespace
}  // namespace korvo::sim
