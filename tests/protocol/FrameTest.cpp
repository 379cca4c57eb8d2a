/*
 * Exercises the frame codec without a link or a model: encoding, decoding, cutting a frame into
 * USB reports, clearing the send buffer and formatting a trace line. Frames are made either in a
 * FrameBuffer, by setting and then finishing them, or directly as bytes with EncodeFrame, and both
 * ways must agree. DecodeFrame serves as the counterpart that accepts whole frames and refuses
 * damaged ones. A frame is always its payload plus 14 bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ProtocolFixture.h"
#include "protocol/FrameBuffer.h"
#include "protocol/FrameBuilders.h"

namespace korvo::protocol::test {
namespace {

TEST(FrameTest, LevelPollGoldenBytes) {
    FrameBuffer send;
    BuildLevelPoll(send);
    const Bytes expected{0x5A, 0x5A, 0x5A, 0x00, 0x00, 0xA9, 0x08, 0x00, 0x00, 0x00, 0x08,
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF3, 0xAA};
    const auto bytes = FrameBytes(send);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(send.readyToSend, 1);
    EXPECT_EQ(send.notFromQueue, 1);
    // The poll built in place and the general encoder must give identical bytes, checksum
    // included.
    EXPECT_EQ(EncodeFrame(0xA9, 8, 0, 0, 0, Bytes(8, 0)), expected);
}

TEST(FrameTest, DecodeRoundTripsAndReportsHeadAndPayload) {
    const Bytes payload{1, 2, 3, 4, 5};
    // The five head values all differ, so two swapped fields would show up in the comparison
    // below.
    const Bytes frame = EncodeFrame(0xA4, 4, 7, 9, 11, payload);
    ASSERT_EQ(frame.size(), payload.size() + 14);
    const auto view = DecodeFrame(frame);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->head, (FrameHead{0xA4, 4, 7, 9, 11}));
    EXPECT_EQ(Bytes(view->payload.begin(), view->payload.end()), payload);
}

TEST(FrameTest, DecodeRejectsDamagedFrames) {
    // With two payload bytes the frame is 16 long: length at 10 and 11, payload at 12 and 13,
    // checksum 0xF0 at 14, terminator at 15. The cases below index into this layout.
    const Bytes good = EncodeFrame(0xA8, 0, 0, 0, 0, Bytes{9, 9});
    struct Case {
        const char* name;
        std::size_t index;
        std::uint8_t value;
    };
    // A high length byte of 0xFF gives 0xFF02, which is negative as a signed 16-bit value, hence
    // that case's name.
    const std::vector<Case> cases{
        {"sync", 1, 0x5B},      {"length too long", 10, 3}, {"length negative", 11, 0xFF},
        {"checksum", 14, 0x00}, {"terminator", 15, 0xAB},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        bad[c.index] = c.value;
        EXPECT_FALSE(DecodeFrame(bad).has_value()) << c.name;
    }
    EXPECT_FALSE(DecodeFrame(Bytes(good.begin(), good.end() - 1)).has_value()) << "truncated";
}

TEST(FrameTest, EncodeCutsPayloadAtTheBufferLimit) {
    // The cut comes before the length and checksum are written, so the shortened frame is still
    // valid and decodes.
    const Bytes frame = EncodeFrame(0xA1, 7, 0, 0, 1, Bytes(9000, 0x11));
    EXPECT_EQ(frame.size(), 8192u + 14u);
    EXPECT_TRUE(DecodeFrame(frame).has_value());
}

// Report count and contents for frames around the 64-byte boundary and the image write.
TEST(FrameTest, UsbChunksCarryTheFrameInOrderWithZeroPadding) {
    // Reports hold 64 frame bytes and a frame adds 14 to its payload: 50 + 14 = 64 fits one
    // report, 51 + 14 = 65 needs two, and 4552 + 14 = 4566 needs 72.
    const std::vector<std::pair<int, int>> cases{{8, 1},   {49, 1},  {50, 1},   {51, 2},
                                                 {114, 2}, {115, 3}, {4552, 72}};
    for (const auto& [payloadLength, reports] : cases) {
        Bytes payload(static_cast<std::size_t>(payloadLength));
        for (std::size_t i = 0; i < payload.size(); ++i) {
            // Steps of 7 make neighbouring 64-byte pieces differ, so a lost or swapped piece
            // breaks the comparison with the frame.
            payload[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        FrameBuffer send;
        SetFrame(send, FrameHead{0xA7, 0, 0, 0, 0}, payload);
        FinishFrame(send);
        const auto frame = FrameBytes(send);
        Bytes stream;
        int count = 0;
        // The send buffer keeps the position between calls and raises lastChunk with the final
        // piece. The cap of 1000 ends the loop if that flag never comes.
        while (send.lastChunk == 0 && count < 1000) {
            UsbReport report{};
            BuildUsbChunk(send, report);
            EXPECT_EQ(report[0], 0);
            // Byte 0 is the report id and not part of the frame, so it is left out of the stream.
            stream.insert(stream.end(), report.begin() + 1, report.end());
            ++count;
        }
        EXPECT_EQ(count, reports) << "payload " << payloadLength;
        ASSERT_GE(stream.size(), frame.size());
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), stream.begin()))
            << "payload " << payloadLength;
        EXPECT_TRUE(std::all_of(stream.begin() + static_cast<std::ptrdiff_t>(frame.size()),
                                stream.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

TEST(FrameTest, ClearSendBufferKeepsTheSyncBytes) {
    FrameBuffer send;
    BuildLevelPoll(send);
    send.awaitingReply = 1;
    send.retries = 5;
    ClearSendBuffer(send);
    EXPECT_EQ(send.frameBytes[0], 0x5A);
    EXPECT_EQ(send.frameBytes[2], 0x5A);
    // Byte 5 holds the frame code; its zero shows that the old frame is gone while the sync bytes
    // before it remain.
    EXPECT_EQ(send.frameBytes[5], 0);
    EXPECT_EQ(send.readyToSend + send.awaitingReply + send.retries + send.notFromQueue, 0);
}

TEST(FrameTest, TraceLineShowsTimeDirectionAndHex) {
    // The time is given in milliseconds and printed as seconds with three decimals, so 12345
    // becomes 12.345.
    EXPECT_EQ(FormatTraceLine(12345, "TX", Bytes{0x5A, 0x0F, 0xAA}), "12.345 TX 5A 0F AA");
}

}  // namespace
}  // namespace korvo::protocol::test
