#include <gtest/gtest.h>

#include "ProtocolFixture.h"
#include "protocol/FrameBuilders.h"

namespace korvo::protocol::test {
namespace {

using model::Side;

// A queued frame leaves the queue only when it went out whole and the device answered it; a
// change notice the device sends on its own never ends a wait and never cuts a frame short.
class ReplyWaitTest : public ProtocolFixture {
protected:
    // 4566 bytes: 72 USB reports; the bulk wait counts 122 ticks before the frame goes again.
    static constexpr int kImageReports = 72;
    static constexpr int kBulkWaitTicks = 122;
    static constexpr int kSerialWaitTicks = 42;

    const FrameBuffer& Send(LinkKind kind) { return command.SendBuffer(kind); }
    static Bytes ImageWriteReply() { return Frame(0xA7, 0, 0, 0, 0, Bytes(8, 0)); }
};

// The image write is resent after an unanswered first attempt; a wall-panel notice at report 10
// of the second attempt must let all 72 reports go out, keep the frame queued and leave the
// wait to the device's 0xA7 reply.
TEST_F(ReplyWaitTest, UsbNoticeDuringAResentImageWriteLetsItFinish) {
    Open(LinkKind::Usb);
    command.Append(BuildProgramFrame(model, 0xA7, 0));
    Ticks(kImageReports + kBulkWaitTicks);
    ASSERT_EQ(Send(LinkKind::Usb).readyToSend, 1);  // the second attempt is due
    Ticks(10);
    ASSERT_EQ(port.writes.size(), static_cast<std::size_t>(kImageReports + 10));
    EXPECT_FALSE(Deliver(LinkKind::Usb, ChangeNotice(4, 2, 0)));  // applied, answers nothing
    EXPECT_EQ(command.Queue().Size(), 1u);
    EXPECT_EQ(Send(LinkKind::Usb).chunkOffset, 10 * 64);

    Ticks(kImageReports - 10);
    const auto frames = SentFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].size(), 4566u);
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_TRUE(Deliver(LinkKind::Usb, ImageWriteReply()));
    EXPECT_TRUE(command.Queue().Empty());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"DeviceChanged 4 2", "OperationDone"}));
}

// Serial: a notice that arrives between the expiry of the wait and the rewrite on the next tick
// leaves the command queued, and the command is written again.
TEST_F(ReplyWaitTest, SerialNoticeBeforeTheRewriteKeepsTheCommand) {
    Open(LinkKind::Serial);
    command.Append(BuildChannelCopyFrame(model, Side::Input, 1, 2));
    Ticks(1 + kSerialWaitTicks);  // written, then the wait runs out
    ASSERT_EQ(Send(LinkKind::Serial).readyToSend, 1);
    EXPECT_FALSE(Deliver(LinkKind::Serial, ChangeNotice(3, 0, 1)));
    EXPECT_EQ(command.Queue().Size(), 1u);
    Tick();
    const auto frames = SentFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_TRUE(Deliver(LinkKind::Serial, Ack()));
    EXPECT_TRUE(command.Queue().Empty());
}

// On every link a notice while a written command waits for its reply is applied but does not end
// the wait; the device's reply then does. In the reply to a level poll the notice is the answer.
TEST_F(ReplyWaitTest, NoticeEndsOnlyTheWaitOfALevelPoll) {
    struct Case {
        const char* name;
        LinkKind kind;
        bool queued;  // a queued command in flight, else the scanner's level poll
        bool noticeEndsTheWait;
    };
    const Case cases[] = {
        {"serial command", LinkKind::Serial, true, false},
        {"usb command", LinkKind::Usb, true, false},
        {"network command", LinkKind::Network, true, false},
        {"serial poll", LinkKind::Serial, false, true},
        {"usb poll", LinkKind::Usb, false, true},
    };
    const auto output5 = model.Output(5);
    for (const Case& c : cases) {
        // The whole-record write of the case before answered after the notice, so its answer
        // moved the shadow back to the gain it carried and output 5's piece would go again: the
        // device may hold that write's gain. Each case starts with nothing left to send.
        model.CopyLiveToShadow();
        Open(c.kind);
        listener.events.clear();
        if (c.queued) {
            command.Append(BuildChannelFrame(model, Side::Output, 5));
        }
        Ticks(c.kind == LinkKind::Usb ? 3 : 1);  // 0xA3/4 is 150 bytes: three USB reports
        ASSERT_EQ(Send(c.kind).awaitingReply, 1) << c.name;
        EXPECT_EQ(Deliver(c.kind, ChangeNotice(6, 5, 20)), c.noticeEndsTheWait) << c.name;
        EXPECT_EQ(model.Output(5)[10], 20) << c.name;
        EXPECT_EQ(Send(c.kind).awaitingReply, c.noticeEndsTheWait ? 0 : 1) << c.name;
        EXPECT_EQ(command.Queue().Size(), c.queued ? 1u : 0u) << c.name;
        if (c.queued) {
            EXPECT_TRUE(Deliver(c.kind, Ack())) << c.name;
            EXPECT_TRUE(command.Queue().Empty()) << c.name;
            EXPECT_EQ(Send(c.kind).awaitingReply, 0) << c.name;
        }
        command.Detach();
        model.Output(5) = output5;
    }
}

}  // namespace
}  // namespace korvo::protocol::test
