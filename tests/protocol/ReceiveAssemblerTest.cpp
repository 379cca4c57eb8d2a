/*
 * Feeds received bytes to a command on an open USB link and checks how they become frames, model
 * contents and listener events. The usual path is to put a matching request in flight, deliver the
 * bytes whole, torn, joined or damaged, and then look at the return value, the model and the count
 * of rejected frames. Deliver returns true here when the bytes complete the awaited reply. The
 * request must be in flight before its reply arrives, and an accepted reply uses it up. The last
 * test drives FrameParser alone, which needs no request.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ProtocolFixture.h"
#include "model/Layout.h"

namespace korvo::protocol::test {
namespace {

using model::kInputRecordSize;

class ReceiveAssemblerTest : public ProtocolFixture {
protected:
    // Every fixture test below runs on the USB link, which appears as the 2 in the listener's
    // event texts.
    void SetUp() override { Open(LinkKind::Usb); }

    // Splits a byte stream into 64-byte USB chunks, the last one zero-padded.
    static std::vector<Bytes> UsbChunks(const Bytes& stream) {
        // The chunks carry no report id in front, unlike the reports that are sent. Zero padding
        // can never look like a sync byte, so the receiver skips it while hunting.
        std::vector<Bytes> chunks;
        for (std::size_t at = 0; at < stream.size(); at += 64) {
            Bytes chunk(64, 0);
            std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at),
                        std::min<std::size_t>(64, stream.size() - at), chunk.begin());
            chunks.push_back(chunk);
        }
        return chunks;
    }
};

TEST_F(ReceiveAssemblerTest, FullImageSplitOverUsbReportsAssembles) {
    Bytes image(model::image::kSize);
    // The period 251 shares no factor with 64, so no two of the image's chunks hold the same bytes
    // and a misplaced chunk would be noticed.
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i % 251);
    }
    const Bytes reply = Frame(0xA6, 0, 0, 0, 0, image);
    const auto chunks = UsbChunks(reply);
    // The frame is longer than 73 * 64 = 4672 bytes, so a 74th chunk carries the rest. No earlier
    // chunk may report completion.
    ASSERT_EQ(chunks.size(), 74u);
    AwaitReplyTo(LinkKind::Usb, reply);
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
        ASSERT_FALSE(Deliver(LinkKind::Usb, chunks[i])) << "chunk " << i;
    }
    EXPECT_TRUE(Deliver(LinkKind::Usb, chunks.back()));
    EXPECT_EQ(listener.events, std::vector<std::string>{"ImageLoaded 2 0"});
    // A received image lands in the shadow records. Input 0 is the first 144 bytes of the image
    // and, after the twelve head bytes, spans the first three chunks.
    EXPECT_TRUE(
        std::equal(model.InputShadow(0).begin(), model.InputShadow(0).end(), image.begin()));
    // The padding after the frame left the buffer hunting, ready for the next reply.
    AwaitReplyTo(LinkKind::Usb, Ack());
    EXPECT_TRUE(Deliver(LinkKind::Usb, UsbChunks(Ack())[0]));
}

TEST_F(ReceiveAssemblerTest, SynchronisesOnTheThirdSyncByteAfterAStrayByte) {
    const Bytes reply = LevelReply(0x33);
    // The stray 0x17 does not reset the sync count: the two 0x5A before it still count, and the
    // next 0x5A completes the three. The reply's own checksum still matches, so the stray byte is
    // not part of the frame.
    Bytes stream{0x5A, 0x5A, 0x17};
    stream.insert(stream.end(), reply.begin() + 2, reply.end());  // 5A 5A 17 5A 00 00 A9 ...
    AwaitReplyTo(LinkKind::Usb, reply);
    EXPECT_TRUE(Deliver(LinkKind::Usb, stream));
    EXPECT_EQ(model.Levels()[0], 0x33);
}

TEST_F(ReceiveAssemblerTest, ZeroLengthFrameCompletesAtItsChecksum) {
    const Bytes ack = Ack();
    ASSERT_EQ(ack.size(), 14u);
    AwaitReplyTo(LinkKind::Usb, ack);
    // Twelve head bytes and the checksum make 13, and with no payload that already completes the
    // frame. The receiver does not wait for the terminator.
    EXPECT_TRUE(Deliver(LinkKind::Usb, Bytes(ack.begin(), ack.begin() + 13)));
    // The terminator arrives on its own and is skipped by the sync hunt.
    EXPECT_FALSE(Deliver(LinkKind::Usb, Bytes{0xAA}));
    // A count of 0 shows that the late terminator was not stored as the start of a new frame.
    EXPECT_EQ(command.ReceiveBuffer(LinkKind::Usb).rxCount, 0);
}

TEST_F(ReceiveAssemblerTest, EmptyChunkIsNothing) {
    EXPECT_FALSE(command.ReceiveBytes(LinkKind::Usb, nullptr, 0));
    EXPECT_FALSE(Deliver(LinkKind::Usb, {}));
}

// A rejected frame clears the buffer at once, so the next good frame is taken whether it comes
// in the same chunk or a later one.
TEST_F(ReceiveAssemblerTest, BadChecksumDoesNotWedgeTheBuffer) {
    Bytes bad = LevelReply(0x44);
    // The second byte from the end is the checksum; flipping one bit leaves the head and payload
    // intact, so it is the sole reason for the rejection.
    bad[bad.size() - 2] ^= 0x01;
    AwaitReplyTo(LinkKind::Usb, LevelReply());
    EXPECT_FALSE(Deliver(LinkKind::Usb, bad));
    EXPECT_EQ(command.RejectedFrames(), 1);
    EXPECT_EQ(model.Levels()[0], 0);
    EXPECT_TRUE(listener.events.empty());

    // No new request is needed here, because the rejected frame left the poll waiting for its
    // reply.
    EXPECT_TRUE(Deliver(LinkKind::Usb, LevelReply(0x55)));
    EXPECT_EQ(model.Levels()[0], 0x55);

    // The reply just accepted used up the poll, so another one must be in flight before the next
    // delivery.
    AwaitReplyTo(LinkKind::Usb, LevelReply());
    EXPECT_TRUE(Deliver(LinkKind::Usb, Concat({bad, LevelReply(0x66)})));
    EXPECT_EQ(model.Levels()[0], 0x66);
}

// A checksum error stays visible after ReceiveBytes returns, through later rejected frames, until
// a frame is accepted; every rejected frame is counted in the trace with its reason.
TEST_F(ReceiveAssemblerTest, ChecksumErrorStaysUntilTheNextAcceptedFrame) {
    std::vector<std::string> lines;
    command.SetTraceSink([&](std::string_view line) {
        if (line.starts_with("RX rejected")) {
            lines.emplace_back(line);
        }
    });
    // Held as a reference, so the checks below see the live state of the buffer after each
    // delivery.
    const FrameBuffer& receive = command.ReceiveBuffer(LinkKind::Usb);
    AwaitReplyTo(LinkKind::Usb, LevelReply());
    Bytes bad = LevelReply(0x44);
    bad[bad.size() - 2] ^= 0x01;
    EXPECT_FALSE(Deliver(LinkKind::Usb, bad));
    EXPECT_EQ(receive.checksumError, 1);
    // This frame has a correct checksum but a code the receiver does not take, so it is rejected
    // for another reason and must leave the earlier checksum error standing.
    EXPECT_FALSE(Deliver(LinkKind::Usb, Frame(0xA3, 1, 0, 0, 0, Bytes(8, 1))));
    EXPECT_EQ(receive.checksumError, 1);
    EXPECT_TRUE(Deliver(LinkKind::Usb, LevelReply(0x55)));
    EXPECT_EQ(receive.checksumError, 0);
    // The trace prints codes in decimal: 0xA9 is 169 and 0xA3 is 163. The number after # is the
    // running count of rejected frames.
    EXPECT_EQ(lines, (std::vector<std::string>{"RX rejected #1 (bad checksum): code 169 sub 8\n",
                                               "RX rejected #2 (unknown code): code 163 sub 1\n"}));
}

TEST_F(ReceiveAssemblerTest, UnknownCodeIsRejectedAndTheNextFrameTaken) {
    AwaitReplyTo(LinkKind::Usb, LevelReply());
    // The rejected frame must not swallow the rest of the chunk: the level reply right behind it
    // still answers the poll and makes the call return true.
    EXPECT_TRUE(
        Deliver(LinkKind::Usb, Concat({Frame(0xA3, 1, 0, 0, 0, Bytes(8, 1)), LevelReply(0x21)})));
    EXPECT_EQ(command.RejectedFrames(), 1);
    EXPECT_EQ(model.Levels()[0], 0x21);
}

// Lengths that do not fit the buffer: rejected at the head, nothing written past it, and the
// hunt resumes with the following byte.
TEST_F(ReceiveAssemblerTest, LengthOutsideTheBufferIsRejectedAtTheHead) {
    // 8193 is one above the largest payload and 0x7FFF the largest positive 16-bit length; 0x8000
    // and 0xFFFF are negative when read as signed, so a check against the upper limit alone would
    // let them through.
    for (std::uint16_t length : {std::uint16_t{8193}, std::uint16_t{0x7FFF}, std::uint16_t{0x8000},
                                 std::uint16_t{0xFFFF}}) {
        Bytes head{0x5A,
                   0x5A,
                   0x5A,
                   0,
                   0,
                   0xA2,
                   6,
                   0,
                   0,
                   0,
                   static_cast<std::uint8_t>(length & 0xFF),
                   static_cast<std::uint8_t>(length >> 8)};
        // The filler 0x77 is no sync byte, so the hunt runs over it to the good reply. If the
        // announced length were believed, that reply would be swallowed as payload.
        Bytes stream = Concat({head, Bytes(100, 0x77), LevelReply(0x12)});
        // The counter runs on across the lengths, so each round compares with its own starting
        // value: exactly one rejection, with none caused by the filler.
        const int rejectedBefore = command.RejectedFrames();
        AwaitReplyTo(LinkKind::Usb, LevelReply());
        EXPECT_TRUE(Deliver(LinkKind::Usb, stream)) << length;
        EXPECT_EQ(command.RejectedFrames(), rejectedBefore + 1) << length;
        EXPECT_EQ(model.Levels()[0], 0x12) << length;
        // Clears the levels so that the next length cannot pass on the values left by this one.
        model.Levels().fill(0);
    }
}

TEST_F(ReceiveAssemblerTest, LargestPayloadFitsTheBuffer) {
    // 8192 is the highest length accepted, one below the first value refused in the test above.
    const Bytes big = Frame(0xA2, 6, 0, 0, 0, Bytes(8192, 0x3C));
    EXPECT_TRUE(Answer(LinkKind::Usb, big));
    EXPECT_EQ(model.System()[643], 0x3C);
}

TEST_F(ReceiveAssemblerTest, CoalescedFramesAreAllProcessed) {
    // The first frame answers the poll. The second is a change made at the device, which needs no
    // request and must still be handled after the reply.
    const Bytes stream = Concat({LevelReply(0x01), ChangeNotice(4, 1, 0)});
    AwaitReplyTo(LinkKind::Usb, LevelReply());
    EXPECT_TRUE(Deliver(LinkKind::Usb, stream));
    EXPECT_EQ(model.Levels()[0], 0x01);
    EXPECT_EQ(model.Output(1)[model::out::kOn], 0);
    // The events come in the order of the frames in the chunk.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"LevelsUpdated 2", "DeviceChanged 4 1"}));
}

TEST_F(ReceiveAssemblerTest, FrameTornAcrossChunksAtEveryPoint) {
    // Once the head has been found, 0x5A must count as plain data; a receiver that kept looking
    // for sync bytes would restart inside this payload.
    const Bytes reply =
        Frame(0xA4, 1, 0, 2, 0, Bytes(kInputRecordSize, 0x5A));  // payload full of sync bytes
    // The frame has 144 + 14 = 158 bytes, so the cut runs from 1 to 156. At 157 the first piece
    // would already include the checksum and complete the frame, and the check for false would not
    // hold.
    for (std::size_t cut = 1; cut + 1 < reply.size();
         ++cut) {  // the last cut leaves only the terminator
        // Without clearing the record, the bytes stored for the previous cut would satisfy the
        // check on its last byte, 143.
        model.InputShadow(2).fill(0);
        AwaitReplyTo(LinkKind::Usb, reply);
        EXPECT_FALSE(Deliver(
            LinkKind::Usb, Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(cut))));
        EXPECT_TRUE(Deliver(LinkKind::Usb,
                            Bytes(reply.begin() + static_cast<std::ptrdiff_t>(cut), reply.end())))
            << "cut " << cut;
        EXPECT_EQ(model.InputShadow(2)[143], 0x5A);
    }
}

TEST(FrameParserTest, HandsOverGoodFramesAndSkipsBadOnes) {
    Bytes bad = EncodeFrame(0xA1, 1, 0, 3, 2, Bytes(8, 9));
    // Index 13 is the second payload byte, so the head stays believable and the damage shows only
    // at the checksum.
    bad[13] ^= 0xFF;
    // The two leading bytes are noise to be skipped without counting as a rejected frame; the
    // damaged frame stands between two good ones to show that the parser recovers.
    const Bytes stream = Concat({Bytes{0x00, 0x13}, EncodeFrame(0xA9, 8, 0, 0, 0, Bytes(8, 0)), bad,
                                 EncodeFrame(0xA1, 4, 0, 5, 16, Bytes(8, 1))});
    FrameParser parser;
    std::vector<FrameHead> heads;
    // Byte by byte, as a slow serial line delivers it.
    for (std::uint8_t byte : stream) {
        // Each call brings a single byte, so the parser has to keep its partial frame from one
        // Feed to the next.
        parser.Feed(Bytes{byte}, [&](const FrameView& view) { heads.push_back(view.head); });
    }
    EXPECT_EQ(heads, (std::vector<FrameHead>{{0xA9, 8, 0, 0, 0}, {0xA1, 4, 0, 5, 16}}));
    EXPECT_EQ(parser.RejectedFrames(), 1);
}

}  // namespace
}  // namespace korvo::protocol::test
