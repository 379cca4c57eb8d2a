#include <gtest/gtest.h>

#include "ProtocolFixture.h"
#include "protocol/FrameBuilders.h"

namespace korvo::protocol::test {
namespace {

class SendEngineTest : public ProtocolFixture {
protected:
    // Ticks until the link fails (or `limit` ticks); returns the tick count.
    int TicksUntilFailure(int limit) {
        for (int tick = 1; tick <= limit; ++tick) {
            Tick();
            if (!command.LinkActive()) {
                return tick;
            }
        }
        return -1;
    }
    const FrameBuffer& Send(LinkKind kind) { return command.SendBuffer(kind); }
};

struct SilentDeviceCase {
    const char* name;
    LinkKind kind;
    bool bulk;           // a program read (0xA6) instead of a register write
    std::size_t writes;  // port writes until the link fails
    int ticks;           // 100 ms ticks until the link fails
};

// With a device that never answers, serial and USB make exactly 41 attempts, the network link 5
// (2 for a bulk frame, whose wait is longer), and then report the failure once.
TEST_F(SendEngineTest, SilentDeviceFailsTheLinkAfterItsAttempts) {
    const std::vector<SilentDeviceCase> cases{
        {"serial", LinkKind::Serial, false, 41, 41 * 43},  // write + 42 wait ticks
        {"serial bulk", LinkKind::Serial, true, 41,
         41 * 631},                                       // 42 waits of 1.5 s each + the write
        {"usb", LinkKind::Usb, false, 41, 41 * 33},       // one report + 32 wait ticks
        {"usb bulk", LinkKind::Usb, true, 41, 41 * 123},  // one report + 122 wait ticks
        {"network", LinkKind::Network, false, 5, 5 * 16},       // write + 1.5 s, five times
        {"network bulk", LinkKind::Network, true, 2, 41 + 41},  // write + 4 s, twice
    };
    for (const SilentDeviceCase& c : cases) {
        port.writes.clear();
        listener.events.clear();
        Open(c.kind);
        if (c.bulk) {
            ASSERT_TRUE(command.RequestImage(5));
        } else {
            command.Append(BuildRegisterWriteFrame(model, 1));
        }
        EXPECT_EQ(TicksUntilFailure(30000), c.ticks) << c.name;
        EXPECT_EQ(port.writes.size(), c.writes) << c.name;
        EXPECT_EQ(
            listener.events,
            std::vector<std::string>{"LinkFailed " + std::to_string(static_cast<int>(c.kind))})
            << c.name;
        EXPECT_TRUE(command.Queue().Empty()) << c.name;
        for (std::size_t i = 1; i < port.writes.size(); ++i) {
            ASSERT_EQ(port.writes[i], port.writes[0])
                << c.name << ": every attempt resends the same frame";
        }
    }
}

TEST_F(SendEngineTest, IdleTicksPollTheLevels) {
    Open(LinkKind::Serial);
    for (int i = 0; i < 3; ++i) {
        Tick();
        EXPECT_TRUE(Deliver(LinkKind::Serial, LevelReply(static_cast<std::uint8_t>(i))));
    }
    const auto frames = SentFrames();
    ASSERT_EQ(frames.size(), 3u);
    for (const Bytes& frame : frames) {
        EXPECT_EQ(frame, EncodeFrame(0xA9, 8, 0, 0, 0, Bytes(8, 0)));
    }
}

TEST_F(SendEngineTest, NothingIsSentWhileAReplyIsAwaited) {
    Open(LinkKind::Serial);
    Ticks(10);
    EXPECT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(Send(LinkKind::Serial).awaitingReply, 1);
    EXPECT_EQ(Send(LinkKind::Serial).waitTicks, 9);
}

// Serial and USB resend a queued command unchanged once its wait runs out, clearing the half
// frame in the receive buffer; the queue does not move until a reply is accepted. A 0xA3 reply
// is rejected and does not end the wait.
TEST_F(SendEngineTest, ExpiredWaitResendsTheSameFrameWithTheReceiveBufferCleared) {
    struct Case {
        LinkKind kind;
        int ticksPerAttempt;
    };
    for (const Case& c :
         {Case{LinkKind::Serial, 43}, Case{LinkKind::Usb, 3 + 32}}) {  // 158 bytes: 3 reports
        port.writes.clear();
        Open(c.kind);
        command.Append(BuildChannelCopyFrame(model, model::Side::Input, 1, 2));
        Ticks(c.ticksPerAttempt - 1);  // written, then waiting
        const std::size_t firstWrites = port.writes.size();
        EXPECT_FALSE(Deliver(c.kind, Frame(0xA3, 1, 0, 2, 0, Bytes(8, 0))));
        const Bytes reply = LevelReply();
        EXPECT_FALSE(Deliver(c.kind, Bytes(reply.begin(), reply.begin() + 20)));  // half a reply
        EXPECT_GT(command.ReceiveBuffer(c.kind).rxCount, 0);
        Tick();  // the wait runs out
        EXPECT_EQ(command.ReceiveBuffer(c.kind).rxCount, 0);
        EXPECT_EQ(port.writes.size(), firstWrites);
        Ticks(c.ticksPerAttempt - 1);  // written again, waiting
        const auto frames = SentFrames();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0], frames[1]);
        EXPECT_EQ(HeadOfBytes(frames[0]), (FrameHead{0xA3, 1, 0, 2, 0}));
        EXPECT_EQ(command.Queue().Size(), 1u);
        EXPECT_TRUE(Deliver(c.kind, Ack()));
        EXPECT_TRUE(command.Queue().Empty());
        command.Detach();
    }
}

TEST_F(SendEngineTest, NetworkResendsAfterAShortWaitAndTakesTheReply) {
    Open(LinkKind::Network);
    command.Append(BuildChannelFrame(model, model::Side::Output, 0));
    Tick();
    Ticks(14);  // 1.5 s after the write
    EXPECT_EQ(port.writes.size(), 1u);
    Tick();  // the wait ran out
    Tick();  // the frame goes again
    ASSERT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[1], port.writes[0]);
    EXPECT_EQ(Send(LinkKind::Network).retries, 1);
    EXPECT_TRUE(Deliver(LinkKind::Network, Ack()));
    EXPECT_TRUE(command.Queue().Empty());
    EXPECT_EQ(Send(LinkKind::Network).retries, 0);
    Tick();
    EXPECT_EQ(LastSentHead().code, 0xA9);
}

// A bulk reply that is arriving keeps its wait open (up to 12 s); an ordinary frame's wait is not
// stretched by bytes.
TEST_F(SendEngineTest, NetworkBytesOfABulkReplyRestartItsWait) {
    Open(LinkKind::Network);
    ASSERT_TRUE(command.RequestImage(3));
    Tick();  // image read out at 0.1 s
    const Bytes reply = Frame(0xA6, 0, 3, 0, 0, Bytes(4680, 1));
    Ticks(35);  // 3.6 s
    EXPECT_FALSE(Deliver(LinkKind::Network, Bytes(reply.begin(), reply.begin() + 500)));
    Ticks(35);  // 7.1 s: 3.5 s since the last bytes
    EXPECT_EQ(Send(LinkKind::Network).retries, 0);
    Ticks(10);
    EXPECT_EQ(Send(LinkKind::Network).retries, 1);
    command.Detach();

    Open(LinkKind::Network);
    command.Append(BuildRegisterWriteFrame(model, 1));
    Tick();
    Ticks(10);
    EXPECT_FALSE(Deliver(LinkKind::Network, Bytes(reply.begin(), reply.begin() + 20)));
    Ticks(5);
    EXPECT_EQ(Send(LinkKind::Network).retries, 1);
}

TEST_F(SendEngineTest, NetworkSendFailuresCountAndKeepTheFrameReady) {
    Open(LinkKind::Network);
    port.result = false;
    Ticks(4);
    EXPECT_EQ(Send(LinkKind::Network).readyToSend, 1);
    EXPECT_EQ(Send(LinkKind::Network).retries, 4);
    port.result = true;
    Tick();
    EXPECT_EQ(Send(LinkKind::Network).awaitingReply, 1);
    EXPECT_TRUE(command.LinkActive());

    command.Detach();
    Open(LinkKind::Network);
    port.result = false;
    EXPECT_EQ(TicksUntilFailure(100), 5);
}

TEST_F(SendEngineTest, NetworkConnectionLostFailsTheLinkAtTheNextTick) {
    Open(LinkKind::Network);
    Tick();
    command.OnConnectionLost(LinkKind::Network);
    EXPECT_EQ(TicksUntilFailure(100), 1);
    EXPECT_EQ(listener.events, std::vector<std::string>{"LinkFailed 3"});
}

TEST_F(SendEngineTest, UsbImageWriteGoesOutInSeventyTwoReports) {
    Open(LinkKind::Usb);
    command.Append(BuildProgramFrame(model, 0xA7, 0));
    Ticks(71);
    EXPECT_EQ(Send(LinkKind::Usb).readyToSend, 1);
    EXPECT_EQ(Send(LinkKind::Usb).awaitingReply, 0);
    Tick();
    EXPECT_EQ(port.writes.size(), 72u);
    EXPECT_EQ(Send(LinkKind::Usb).awaitingReply, 1);
    for (const Bytes& report : port.writes) {
        ASSERT_EQ(report.size(), 65u);
        EXPECT_EQ(report[0], 0);
    }
    const auto frames = SentFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 4566u);
    Ticks(122);  // the bulk wait
    EXPECT_EQ(port.writes.size(), 72u);
    Tick();  // first report of the second attempt
    EXPECT_EQ(port.writes.size(), 73u);
    EXPECT_EQ(port.writes[72], port.writes[0]);
}

TEST_F(SendEngineTest, SerialBulkWaitCountsOneTickPerBulkPause) {
    Open(LinkKind::Serial);
    ASSERT_TRUE(command.RequestImage(2));
    Tick();  // written at 0.1 s
    Ticks(14);
    EXPECT_EQ(Send(LinkKind::Serial).waitTicks, 0);
    Tick();  // 1.6 s: one pause over
    EXPECT_EQ(Send(LinkKind::Serial).waitTicks, 1);
    Ticks(15);
    EXPECT_EQ(Send(LinkKind::Serial).waitTicks, 2);
}

TEST_F(SendEngineTest, WireTraceShowsTransmittedAndReceivedBytes) {
    std::vector<std::string> lines;
    command.SetTraceSink([&](std::string_view line) {
        if (line.find(" TX ") != std::string_view::npos || line.find(" RX ") != std::string_view::npos) {
            lines.emplace_back(line);
        }
    });
    Open(LinkKind::Serial);
    Tick();
    Deliver(LinkKind::Serial, Ack());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "0.100 TX 5A 5A 5A 00 00 A9 08 00 00 00 08 00 00 00 00 00 00 00 00 00 F3 AA");
    EXPECT_EQ(lines[1], "0.100 RX 5A 5A 5A 00 00 A8 00 00 00 00 00 00 F2 AA");
}

}  // namespace
}  // namespace korvo::protocol::test
