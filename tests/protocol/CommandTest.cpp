#include <gtest/gtest.h>

#include <algorithm>

#include "ProtocolFixture.h"
#include "protocol/FrameBuilders.h"

namespace korvo::protocol::test {
namespace {

using model::Side;

class CommandTest : public ProtocolFixture {};

// A change notification that arrives while the queue head was not sent yet must leave that
// command in the queue; it goes out on the next tick.
TEST_F(CommandTest, UnsolicitedFrameKeepsAnUnsentQueuedCommand) {
    Open(LinkKind::Serial);
    command.Append(BuildChannelCopyFrame(model, Side::Input, 0, 3));
    EXPECT_FALSE(Deliver(LinkKind::Serial, ChangeNotice(3, 1, 0)));  // applied, answers nothing
    EXPECT_EQ(model.Input(1)[model::in::kOn], 0);
    ASSERT_EQ(command.Queue().Size(), 1u);
    Tick();
    EXPECT_EQ(LastSentHead(), (FrameHead{0xA3, 1, 0, 3, 0}));
}

// The reply to a scanner frame ends its wait but leaves the queue alone.
TEST_F(CommandTest, ReplyToAScannerFrameDoesNotPopTheQueue) {
    Open(LinkKind::Serial);
    Tick();  // level poll in flight
    command.Append(BuildRawFrame(2, Bytes{0x81, 0x01}));
    EXPECT_TRUE(Deliver(LinkKind::Serial, LevelReply()));
    EXPECT_EQ(command.Queue().Size(), 1u);
    Tick();
    EXPECT_EQ(LastSentHead(), (FrameHead{0xA1, 7, 0, 0, 2}));
    EXPECT_TRUE(Deliver(LinkKind::Serial, Ack()));
    EXPECT_TRUE(command.Queue().Empty());
}

// A notification during a 72-report image write neither aborts the write nor drops it.
TEST_F(CommandTest, UnsolicitedFrameDuringAUsbImageWriteLetsItFinish) {
    Open(LinkKind::Usb);
    command.Append(BuildProgramFrame(model, 0xA7, 0));
    Ticks(30);
    EXPECT_FALSE(Deliver(LinkKind::Usb, ChangeNotice(4, 2, 0)));
    Ticks(42);
    EXPECT_EQ(port.writes.size(), 72u);
    const auto frames = SentFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 4566u);
    EXPECT_EQ(command.Queue().Size(), 1u);
    EXPECT_TRUE(Deliver(LinkKind::Usb, Frame(0xA7, 0, 0, 0, 0, Bytes(8, 0))));
    EXPECT_TRUE(command.Queue().Empty());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"DeviceChanged 4 2", "OperationDone"}));
}

// A reply and a notification in one TCP read: the reply ends the wait and pops its command, the
// notification is applied as well.
TEST_F(CommandTest, CoalescedReplyAndNotificationAreBothHandled) {
    Open(LinkKind::Network);
    command.Append(BuildChannelFrame(model, Side::Output, 5));
    command.Append(BuildSystemReadFrame());
    Tick();
    EXPECT_TRUE(Deliver(LinkKind::Network, Concat({Ack(), ChangeNotice(6, 5, 20)})));
    EXPECT_EQ(command.Queue().Size(), 1u);
    EXPECT_EQ(model.Output(5)[10], 20);
    EXPECT_EQ(listener.events, std::vector<std::string>{"DeviceChanged 6 5"});
    Tick();
    EXPECT_EQ(LastSentHead(), (FrameHead{0xA2, 6, 0, 0, 0}));
}

// The network link never resends: a damaged reply must not keep the good one out.
TEST_F(CommandTest, NetworkReplyAfterADamagedFrameIsAccepted) {
    Open(LinkKind::Network);
    ASSERT_TRUE(command.RequestImage(7));
    Tick();
    Bytes damaged = Frame(0xA6, 0, 7, 0, 0, Bytes(4680, 0x10));
    damaged[100] ^= 0x40;
    EXPECT_FALSE(Deliver(LinkKind::Network, damaged));
    EXPECT_TRUE(Deliver(LinkKind::Network, Frame(0xA6, 0, 7, 0, 0, Bytes(4680, 0x10))));
    EXPECT_TRUE(command.Queue().Empty());
    EXPECT_EQ(listener.events, std::vector<std::string>{"ImageLoaded 3 7"});
}

// A frame that does not answer the frame in flight is traced and ignored: it changes nothing and
// the wait goes on.
TEST_F(CommandTest, ReplyThatDoesNotMatchIsIgnored) {
    Open(LinkKind::Serial);
    ASSERT_TRUE(command.RequestImage(4));
    Tick();
    std::vector<std::string> lines;
    command.SetTraceSink([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(Deliver(LinkKind::Serial, LevelReply(0x44)));
    EXPECT_FALSE(Deliver(LinkKind::Serial, Frame(0xA6, 0, 5, 0, 0, Bytes(4680, 0x10))));
    EXPECT_EQ(model.Levels()[0], 0);
    EXPECT_NE(model.Input(0)[20], 0x10);
    EXPECT_EQ(command.Queue().Size(), 1u);
    EXPECT_EQ(command.SendBuffer(LinkKind::Serial).awaitingReply, 1);
    EXPECT_EQ(command.IgnoredFrames(), 2);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& l) { return l.starts_with("RX ignored"); }));
    EXPECT_TRUE(Deliver(LinkKind::Serial, Frame(0xA6, 0, 4, 0, 0, Bytes(4680, 0x10))));
    EXPECT_TRUE(command.Queue().Empty());
}

TEST_F(CommandTest, ConnectSequenceReadsSystemBlockThenImageThenPolls) {
    Open(LinkKind::Serial);
    model.Input(0)[8] = 0;  // an edit made while offline does not count as a change
    model.Registers().Mark(4);
    ASSERT_TRUE(command.StartConnectSequence());
    EXPECT_FALSE(model.Registers().IsMarked(4));
    Tick();
    EXPECT_TRUE(Deliver(LinkKind::Serial, Frame(0xA2, 6, 0, 0, 0, Bytes(644, 0))));
    Tick();
    EXPECT_TRUE(Deliver(LinkKind::Serial, Frame(0xA6, 0, 0, 0, 0, Bytes(4680, 0))));
    Tick();
    const auto frames = SentFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Wire(BuildSystemReadFrame()));
    EXPECT_EQ(frames[1], EncodeFrame(0xA6, 0, 0, 0, 0, Bytes(8, 0)));
    EXPECT_EQ(frames[2], EncodeFrame(0xA9, 8, 0, 0, 0, Bytes(8, 0)));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"SystemBlockLoaded", "ImageLoaded 1 0"}));
}

TEST_F(CommandTest, RequestImageQueuesByProgram) {
    EXPECT_FALSE(command.RequestImage(0));
    Open(LinkKind::Usb);
    EXPECT_FALSE(command.RequestImage(13));
    ASSERT_TRUE(command.RequestImage(0));
    ASSERT_EQ(command.Queue().Size(), 2u);
    EXPECT_EQ(HeadOf(command.Queue().At(0).buffer), (FrameHead{0xA2, 6, 0, 0, 0}));
    EXPECT_EQ(HeadOf(command.Queue().At(1).buffer), (FrameHead{0xA6, 0, 0, 0, 0}));
    ASSERT_TRUE(command.RequestImage(9));
    EXPECT_EQ(HeadOf(command.Queue().At(2).buffer), (FrameHead{0xA6, 0, 9, 0, 0}));
    EXPECT_EQ(model.ProgramNumber(), 9);
}

TEST_F(CommandTest, ProgramStoreSendsTheNameThenTheProgramFrame200msLater) {
    Open(LinkKind::Serial);
    model.SetProgramName(6, "Lecture");
    clock.now = 1000;
    ASSERT_TRUE(command.StartProgramTransfer(0xA5, 6));
    EXPECT_EQ(model.ProgramNumber(), 6);
    EXPECT_EQ(command.PendingProgramCode(), 0xA5);
    ASSERT_EQ(command.Queue().Size(), 1u);
    EXPECT_EQ(HeadOf(command.Queue().At(0).buffer), (FrameHead{0xA1, 5, 6, 0, 0}));

    Tick();  // 1.1 s: the name frame goes out
    EXPECT_TRUE(Deliver(LinkKind::Serial, Frame(0xA2, 5, 6, 0, 0, {})));
    clock.now = 1199;
    command.OnSendTimer();
    EXPECT_EQ(LastSentHead().code, 0xA9);  // not due yet: the idle link polls
    EXPECT_TRUE(Deliver(LinkKind::Serial, LevelReply()));
    clock.now = 1200;
    command.OnSendTimer();
    EXPECT_EQ(LastSentHead(), (FrameHead{0xA5, 0, 6, 0, 0}));
    EXPECT_EQ(command.SendBuffer(LinkKind::Serial).bulkRead, 1);
    EXPECT_FALSE(command.TransferPending());
}

TEST_F(CommandTest, PresetImportWritesTheNameThenTheImage) {
    Open(LinkKind::Network);
    ASSERT_TRUE(command.StartProgramTransfer(0xA7, 0));
    Ticks(2);
    ASSERT_EQ(command.Queue().Size(), 2u);
    EXPECT_EQ(HeadOf(command.Queue().At(1).buffer), (FrameHead{0xA7, 0, 0, 0, 0}));
    EXPECT_EQ(command.Queue().At(1).buffer.bulkWrite, 1);
}

TEST_F(CommandTest, ProgramTransferWithoutALinkOnlySetsTheNumbers) {
    EXPECT_FALSE(command.StartProgramTransfer(0xA5, 3));
    EXPECT_EQ(model.ProgramNumber(), 3);
    EXPECT_EQ(command.PendingProgramCode(), 0xA5);
    EXPECT_TRUE(command.Queue().Empty());
    EXPECT_FALSE(command.StartProgramTransfer(0xA6, 3));
}

TEST_F(CommandTest, ClosingTheLinkDropsQueueAndPendingTransfer) {
    Open(LinkKind::Serial);
    ASSERT_TRUE(command.StartProgramTransfer(0xA5, 2));
    Tick();
    command.Detach();
    EXPECT_TRUE(command.Queue().Empty());
    EXPECT_FALSE(command.TransferPending());
    EXPECT_EQ(command.SendBuffer(LinkKind::Serial).awaitingReply, 0);
    Open(LinkKind::Serial);
    Ticks(5);
    EXPECT_EQ(LastSentHead().code, 0xA9);
}

TEST_F(CommandTest, BytesOfAnotherLinkKindUseTheirOwnBuffer) {
    Open(LinkKind::Serial);
    const Bytes reply = LevelReply();
    EXPECT_FALSE(Deliver(LinkKind::Serial, Bytes(reply.begin(), reply.begin() + 10)));
    EXPECT_FALSE(Deliver(LinkKind::Usb, reply));  // nothing waits on USB
    EXPECT_EQ(command.ReceiveBuffer(LinkKind::Serial).rxCount, 10);
    EXPECT_EQ(command.ReceiveBuffer(LinkKind::Usb).rxCount, 0);
    EXPECT_FALSE(Deliver(LinkKind::None, reply));
}

// The bookkeeping of a frame buffer, flag by flag.
std::vector<int> Flags(const FrameBuffer& b) {
    return {b.rxChecksum,    b.rxTerminator, b.rxCount,      b.synced,    b.checksumError,
            b.awaitingReply, b.readyToSend,  b.bulkWrite,    b.waitTicks, b.retries,
            b.chunkOffset,   b.lastChunk,    b.notFromQueue, b.bulkRead,  b.keepEdits};
}

void ExpectSameBuffer(const FrameBuffer& a, const FrameBuffer& b) {
    EXPECT_TRUE(a.frameBytes == b.frameBytes);
    EXPECT_EQ(Flags(a), Flags(b));
}

// A command used on every link kind, once reset, is a new one: nothing queued or pending, no
// link, every buffer and counter as new, and the next link starts clean (a network link whose
// connection was lost before the reset does not fail).
TEST_F(CommandTest, ResetGivesBackANewCommand) {
    std::vector<FrameOutcome> heard;
    const auto noted = [&heard](FrameOutcome outcome) { heard.push_back(outcome); };
    Open(LinkKind::Usb);
    SendData write = BuildProgramFrame(model, 0xA7, 0);
    write.done = noted;
    command.Append(std::move(write));
    Ticks(5);  // the image write is five reports out
    const Bytes level = LevelReply();
    const Bytes ack = Ack();
    Bytes damaged = LevelReply();
    damaged[20] ^= 0x01;
    Open(LinkKind::Serial);
    Deliver(LinkKind::Serial, Bytes(level.begin(), level.begin() + 9));
    Open(LinkKind::Network);
    ASSERT_TRUE(command.StartProgramTransfer(0xA5, 3));
    ASSERT_TRUE(command.RequestImage(5));
    Tick();
    Deliver(LinkKind::Network, damaged);
    Deliver(LinkKind::Network, level);  // answers nothing in flight
    Deliver(LinkKind::Usb, Bytes(ack.begin(), ack.begin() + 7));
    command.OnConnectionLost(LinkKind::Network);
    ASSERT_GT(command.RejectedFrames(), 0);
    ASSERT_GT(command.IgnoredFrames(), 0);

    command.Reset();
    // The image write went out again on the network link and was never answered.
    EXPECT_EQ(heard, std::vector<FrameOutcome>{FrameOutcome::NotConfirmed});
    EXPECT_EQ(command.ActiveLink(), LinkKind::None);
    EXPECT_TRUE(command.Queue().Empty());
    EXPECT_FALSE(command.TransferPending());
    EXPECT_EQ(command.PendingProgramCode(), 0);
    EXPECT_EQ(command.RejectedFrames(), 0);
    EXPECT_EQ(command.IgnoredFrames(), 0);
    FakeClock otherClock;
    Command fresh(model, otherClock.AsClock());
    for (const LinkKind kind : {LinkKind::Serial, LinkKind::Usb, LinkKind::Network}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ExpectSameBuffer(command.SendBuffer(kind), fresh.SendBuffer(kind));
        ExpectSameBuffer(command.ReceiveBuffer(kind), fresh.ReceiveBuffer(kind));
    }

    port.writes.clear();
    listener.events.clear();
    Open(LinkKind::Network);
    ASSERT_TRUE(command.RequestImage(0));
    Tick();
    EXPECT_EQ(SentFrames(), std::vector<Bytes>{Wire(BuildSystemReadFrame())});
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(command.ActiveLink(), LinkKind::Network);
}

}  // namespace
}  // namespace korvo::protocol::test
