/*
 * Tests how the scanner picks the next frame to send by comparing the live model with the shadow,
 * the copy of what the device has confirmed. Each scan yields one frame: a marked register first,
 * then a changed input piece, then a changed output piece, and a level poll when nothing is
 * pending. Only an acknowledgement brings the shadow up to date, so the tests choose between
 * answering a frame and leaving it open.
 */
#include <gtest/gtest.h>

#include "ProtocolFixture.h"
#include "model/Layout.h"
#include "protocol/Acknowledgement.h"
#include "protocol/ChangeScanner.h"

namespace korvo::protocol::test {
namespace {

using model::Side;

class ChangeScannerTest : public ProtocolFixture {
protected:
    void SetUp() override { Open(LinkKind::Serial); }
    // The next frame the scanner builds, and the device's acknowledgement of it.
    FrameBuffer Next() {
        // Acknowledging the frame settles its change; without that the next scan would build the
        // same frame again.
        FrameBuffer send = Build();
        ApplyAcknowledged(send, model);
        return send;
    }
    // The next frame, left unanswered.
    FrameBuffer Build() {
        FrameBuffer send;
        ScanForChanges(model, send);
        EXPECT_EQ(send.readyToSend, 1);
        // Marks the frame as the scanner's own, so that its reply does not remove a command from
        // the queue.
        EXPECT_EQ(send.notFromQueue, 1);
        return send;
    }
    static Bytes PayloadBytes(const FrameBuffer& send) {
        const auto payload = Payload(send);
        return Bytes(payload.begin(), payload.end());
    }
};

TEST_F(ChangeScannerTest, IdleModelPollsTheLevels) {
    EXPECT_EQ(HeadOf(Next()), (FrameHead{0xA9, 8, 0, 0, 0}));
    EXPECT_EQ(HeadOf(Next()), (FrameHead{0xA9, 8, 0, 0, 0}));
}

TEST_F(ChangeScannerTest, EditsInOnePieceAreMergedIntoOneFrame) {
    // Pieces are eight bytes long: offsets 20 and 23 both fall into piece 2 (bytes 16 to 23), at
    // positions 4 and 7. The piece is sent whole, unchanged bytes included.
    model.Input(3)[20] = 0x11;
    model.Input(3)[23] = 0x22;
    const FrameBuffer send = Build();
    EXPECT_EQ(HeadOf(send), (FrameHead{0xA1, 1, 0, 3, 2}));
    EXPECT_EQ(PayloadBytes(send), (Bytes{0, 0, 0, 0, 0x11, 0, 0, 0x22}));
    EXPECT_EQ(model.InputShadow(3)[20], 0);  // not before the device answers
    EXPECT_EQ(HeadOf(Build()), HeadOf(send));  // so an unanswered edit is found again
    ApplyAcknowledged(send, model);
    EXPECT_EQ(model.InputShadow(3)[20], 0x11);
    EXPECT_EQ(HeadOf(Next()).code, 0xA9);
}

TEST_F(ChangeScannerTest, RegisterThenInputThenOutputEarliestFirst) {
    // The edits are made in reverse of the expected sending order, so the order below comes from
    // the scan and not from the time of the edit.
    model.Output(0)[model::out::kOn] = 0;
    model.Input(5)[model::in::kPolarity] = 1;
    // Offset 130 is in piece 130 / 8 = 16, so it follows piece 1, where the polarity byte lies.
    model.Input(5)[130] = 9;  // a later piece of the same input
    model.System()[135] = 0x0C;
    ASSERT_TRUE(command.MarkRegister(131));

    const FrameBuffer reg = Next();
    EXPECT_EQ(HeadOf(reg), (FrameHead{0xA1, 6, 0, 0, 131}));
    EXPECT_EQ(PayloadBytes(reg), Bytes{0x0C});  // register 131 lives at offset 135
    EXPECT_FALSE(model.Registers().IsMarked(131));
    EXPECT_EQ(HeadOf(Next()), (FrameHead{0xA1, 1, 0, 5, 1}));
    EXPECT_EQ(HeadOf(Next()), (FrameHead{0xA1, 1, 0, 5, 16}));
    const FrameBuffer out = Next();
    EXPECT_EQ(HeadOf(out), (FrameHead{0xA1, 4, 0, 0, 1}));
    EXPECT_EQ(PayloadBytes(out)[0], 0);
    EXPECT_EQ(HeadOf(Next()).code, 0xA9);
}

TEST_F(ChangeScannerTest, RegistersGoInTableOrderWithTheirChannelByte) {
    // Marked in the order 184, 136, 4 but sent as 4, 136, 184. The second argument is the channel,
    // which appears in the head only for registers that have one.
    ASSERT_TRUE(command.MarkRegister(184, 1));
    ASSERT_TRUE(command.MarkRegister(136, 5));
    ASSERT_TRUE(command.MarkRegister(4, 7));
    EXPECT_EQ(HeadOf(Next()), (FrameHead{0xA1, 6, 0, 0, 4}));  // id 4 carries no channel
    const FrameBuffer automix = Next();
    EXPECT_EQ(HeadOf(automix), (FrameHead{0xA1, 6, 0, 5, 136}));
    EXPECT_EQ(Payload(automix).size(), 16u);
    EXPECT_EQ(HeadOf(Next()), (FrameHead{0xA1, 6, 0, 1, 184}));
}

TEST_F(ChangeScannerTest, LinkGroupRegisterCarriesOneByteForEachChannel) {
    model.Links(Side::Input)[2] = 0;
    model.Links(Side::Input)[3] = 0;
    ASSERT_TRUE(command.MarkRegister(48));
    const FrameBuffer send = Next();
    const Bytes payload = PayloadBytes(send);
    ASSERT_EQ(payload.size(), 16u);
    EXPECT_EQ(payload[2], 0);
    EXPECT_EQ(payload[3], 0);
    // An unlinked channel holds its own index, so entry 4 is still 4 while inputs 3 and 4 now
    // point to input 1.
    EXPECT_EQ(payload[4], 4);
}

TEST_F(ChangeScannerTest, LastPiecesOfBothSidesAreFound) {
    // Byte 143 is the last one of input piece 17 (17 * 8 + 7), and byte 135 the last one of output
    // piece 16. Together with channel index 15 they catch a scan that stops one piece or one
    // channel early.
    model.Input(15)[143] = 1;
    model.Output(15)[135] = 1;
    EXPECT_EQ(HeadOf(Next()), (FrameHead{0xA1, 1, 0, 15, 17}));
    EXPECT_EQ(HeadOf(Next()), (FrameHead{0xA1, 4, 0, 15, 16}));
}

TEST_F(ChangeScannerTest, MarkRegisterNeedsALink) {
    command.Detach();
    // Without a link the call must fail and also leave no mark behind.
    EXPECT_FALSE(command.MarkRegister(4));
    EXPECT_FALSE(model.Registers().IsMarked(4));
}

}  // namespace
}  // namespace korvo::protocol::test
