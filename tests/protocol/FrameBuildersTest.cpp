/*
 * Pins down the command frames built from the parameter model, byte for byte or by head, payload
 * and flags. A test puts marks in the model where the frame draws on it, calls a builder and
 * inspects the returned SendData; no link is opened, so nothing is queued or sent. On the wire a
 * frame is twelve head bytes, the payload, an XOR checksum and the terminator 0xAA. The head ends
 * with the payload length, low byte first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ProtocolFixture.h"
#include "model/Layout.h"
#include "protocol/FrameBuilders.h"

namespace korvo::protocol::test {
namespace {

using model::Side;

class FrameBuildersTest : public ProtocolFixture {};

TEST_F(FrameBuildersTest, SystemReadGoldenBytes) {
    // The checksum takes in the sync bytes: three 0x5A leave 0x5A, then ^A2 gives F8, ^06 gives FE
    // and the length ^08 gives F6. The read has no data of its own but still carries eight zero
    // bytes.
    const Bytes expected{0x5A, 0x5A, 0x5A, 0, 0, 0xA2, 0x06, 0, 0, 0,    0x08,
                         0,    0,    0,    0, 0, 0,    0,    0, 0, 0xF6, 0xAA};
    EXPECT_EQ(Wire(BuildSystemReadFrame()), expected);
}

TEST_F(FrameBuildersTest, ImageReadAndStoreAreBulkReads) {
    const SendData read = BuildProgramFrame(model, 0xA6, 3);
    const Bytes expected{0x5A, 0x5A, 0x5A, 0, 0, 0xA6, 0, 0x03, 0, 0,    0x08,
                         0,    0,    0,    0, 0, 0,    0, 0,    0, 0xF7, 0xAA};
    EXPECT_EQ(Wire(read), expected);
    EXPECT_EQ(read.buffer.bulkRead, 1);
    EXPECT_EQ(read.buffer.bulkWrite, 0);
    // The store request takes the same bulk read route as the read, with the program number in the
    // slot byte. notFromQueue stays 0 here, whereas a level poll sets it to 1.
    const SendData store = BuildProgramFrame(model, 0xA5, 12);
    EXPECT_EQ(HeadOf(store.buffer), (FrameHead{0xA5, 0, 12, 0, 0}));
    EXPECT_EQ(store.buffer.bulkRead, 1);
    EXPECT_EQ(store.buffer.notFromQueue, 0);
}

TEST_F(FrameBuildersTest, NameFrameCarriesSevenNameBytesAndNineZeros) {
    // The name has eight characters, and the trailing space must not reach the wire: seven letters
    // plus nine zeros make the 0x10 payload bytes announced in the head.
    model.SetProgramName(4, "Meeting ");
    const Bytes expected =
        Concat({Bytes{0x5A, 0x5A, 0x5A, 0, 0, 0xA1, 0x05, 0x04, 0, 0, 0x10, 0},
                Bytes{'M', 'e', 'e', 't', 'i', 'n', 'g', 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    Bytes frame = Wire(BuildNameFrame(model, 4));
    ASSERT_EQ(frame.size(), expected.size() + 2);
    EXPECT_EQ(Bytes(frame.begin(), frame.end() - 2), expected);
    EXPECT_EQ(frame[frame.size() - 2], XorChecksum(expected));
    EXPECT_EQ(frame.back(), 0xAA);
}

TEST_F(FrameBuildersTest, ImageWriteCarriesLiveRecordsAutoMixAndSysExtra) {
    // The marks sit at the edges of their blocks, so a block that is shifted or has the wrong size
    // moves at least one of them.
    model.Input(0)[9] = 0x61;
    model.Output(15)[135] = 0x62;
    model.AutoMix()[0] = 0x63;
    model.SysExtra()[15] = 0x64;
    model.Camera()[0] = 0x65;  // the camera block is never written as a block
    const SendData write = BuildProgramFrame(model, 0xA7, 0);
    EXPECT_EQ(HeadOf(write.buffer), (FrameHead{0xA7, 0, 0, 0, 0}));
    EXPECT_EQ(write.buffer.bulkWrite, 1);
    const auto payload = Payload(write.buffer);
    ASSERT_EQ(payload.size(), 4552u);
    EXPECT_EQ(payload[9], 0x61);
    // Sixteen input records of 144 bytes fill 0 to 2303, and sixteen output records of 136 bytes
    // follow. Output 15 therefore ends at 2304 + 2040 + 135 = 4479, right before the auto-mix
    // block at 4480.
    EXPECT_EQ(payload[2304 + 15 * 136 + 135], 0x62);
    EXPECT_EQ(payload[4480], 0x63);
    EXPECT_EQ(payload[4551], 0x64);
    EXPECT_EQ(FrameBytes(write.buffer).size(), 4566u);
}

TEST_F(FrameBuildersTest, ChannelFramesCarryAWholeRecord) {
    model.SetChannelName(Side::Output, 2, "SPK");
    model.Output(2)[12] = 0x21;
    const SendData own = BuildChannelFrame(model, Side::Output, 2);
    EXPECT_EQ(HeadOf(own.buffer), (FrameHead{0xA3, 4, 0, 2, 0}));
    EXPECT_EQ(Payload(own.buffer).size(), 136u);

    // A copy takes the record from channel 2 but puts the target, 9, in the head. The payload is
    // the source's record unchanged.
    const SendData copy = BuildChannelCopyFrame(model, Side::Output, 2, 9);
    EXPECT_EQ(HeadOf(copy.buffer), (FrameHead{0xA3, 4, 0, 9, 0}));
    const auto payload = Payload(copy.buffer);
    EXPECT_EQ(std::memcmp(payload.data(), "SPK", 3), 0);  // the source's name goes too
    EXPECT_EQ(payload[12], 0x21);
    // The sub code tells the sides apart, 1 for inputs and 4 for outputs, and the record length
    // follows the side: 144 or 136 bytes.
    EXPECT_EQ(HeadOf(BuildChannelFrame(model, Side::Input, 15).buffer),
              (FrameHead{0xA3, 1, 0, 15, 0}));
    EXPECT_EQ(Payload(BuildChannelFrame(model, Side::Input, 15).buffer).size(), 144u);
}

TEST_F(FrameBuildersTest, RawFrameGoldenBytes) {
    // The first argument lands in the item byte, and the payload keeps its own length of 3 without
    // being padded to eight bytes.
    const Bytes expected =
        Concat({Bytes{0x5A, 0x5A, 0x5A, 0, 0, 0xA1, 0x07, 0, 0, 0x02, 0x03, 0, 0x81, 0x01, 0x06},
                Bytes{0x7B, 0xAA}});
    EXPECT_EQ(Wire(BuildRawFrame(2, Bytes{0x81, 0x01, 0x06})), expected);
}

}  // namespace
}  // namespace korvo::protocol::test
