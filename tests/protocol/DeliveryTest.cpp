// Acknowledged delivery: which reply answers which frame, what moves when the device answers or
// refuses, and what every link does when a reply is lost.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProtocolFixture.h"
#include "model/RegisterIds.h"
#include "model/UnackedEdits.h"
#include "protocol/CameraCommands.h"
#include "protocol/CameraFrames.h"
#include "protocol/FrameBuilders.h"
#include "protocol/ReplyRule.h"

namespace korvo::protocol::test {
namespace {

using model::Side;

// A sent frame in a send buffer, waiting for its reply.
FrameBuffer InFlight(const FrameHead& head, int length = 8) {
    FrameBuffer send;
    SetZeroFrame(send, head, length);
    FinishFrame(send);
    send.readyToSend = 0;
    send.awaitingReply = 1;
    return send;
}

ReplyKind Classify(const FrameHead& sent, const Bytes& reply) {
    const auto view = DecodeFrame(reply);
    EXPECT_TRUE(view.has_value());
    return ClassifyReply(InFlight(sent), *view);
}

struct ReplyCase {
    const char* name;
    FrameHead sent;
    Bytes reply;
    ReplyKind expected;
};

TEST(ReplyRuleTest, EachCommandIsAnsweredByItsOwnReply) {
    const FrameHead piece{0xA1, 1, 0, 3, 5};      // input 4, piece 5
    const FrameHead reg{0xA1, 6, 0, 2, 136};      // register 136, channel byte 2
    const FrameHead name{0xA1, 5, 4, 0, 0};       // name of program 4
    const FrameHead record{0xA3, 4, 0, 7, 0};     // whole record of output 8
    const FrameHead store{0xA5, 0, 3, 0, 0};
    const FrameHead recall{0xA6, 0, 3, 0, 0};
    const FrameHead poll{0xA9, 8, 0, 0, 0};
    const FrameHead camera{0xA1, 7, 0, 0, 2};
    const Bytes empty;
    const std::vector<ReplyCase> cases{
        {"piece ack repeating its head", piece, Frame(0xA8, 1, 0, 3, 5, empty), ReplyKind::Answer},
        {"piece ack 0xAA", piece, Frame(0xAA, 1, 0, 3, 5, empty), ReplyKind::Answer},
        {"bare ack", piece, Frame(0xA8, 0, 0, 0, 0, empty), ReplyKind::Answer},
        {"ack of another piece", piece, Frame(0xA8, 1, 0, 3, 6, empty), ReplyKind::Unrelated},
        {"ack of another channel", piece, Frame(0xA8, 1, 0, 2, 5, empty), ReplyKind::Unrelated},
        {"ack of an output piece", piece, Frame(0xA8, 4, 0, 3, 5, empty), ReplyKind::Unrelated},
        {"image reply to a piece", piece, Frame(0xA6, 0, 0, 0, 0, Bytes(8, 0)), ReplyKind::Unrelated},
        {"register ack, any channel byte", reg, Frame(0xA8, 6, 0, 0, 136, empty), ReplyKind::Answer},
        {"ack of another register", reg, Frame(0xA8, 6, 0, 2, 137, empty), ReplyKind::Unrelated},
        {"name answer", name, Frame(0xA2, 5, 4, 0, 0, empty), ReplyKind::Answer},
        {"name answer of another program", name, Frame(0xA2, 5, 5, 0, 0, empty), ReplyKind::Unrelated},
        {"system block to a name write", name, Frame(0xA2, 6, 0, 0, 0, Bytes(8, 0)), ReplyKind::Unrelated},
        {"record reply", record, Frame(0xA4, 4, 0, 7, 0, Bytes(136, 0)), ReplyKind::Answer},
        {"record reply of another output", record, Frame(0xA4, 4, 0, 6, 0, Bytes(136, 0)), ReplyKind::Unrelated},
        {"store answer", store, Frame(0xA5, 0, 3, 0, 0, empty), ReplyKind::Answer},
        {"store answer of another program", store, Frame(0xA5, 0, 2, 0, 0, empty), ReplyKind::Unrelated},
        {"recall answer", recall, Frame(0xA6, 0, 3, 0, 0, Bytes(8, 0)), ReplyKind::Answer},
        {"image of another program", recall, Frame(0xA6, 0, 4, 0, 0, Bytes(8, 0)), ReplyKind::Unrelated},
        {"level reply", poll, LevelReply(), ReplyKind::Answer},
        {"notice in place of the meters", poll, ChangeNotice(4, 2, 0), ReplyKind::Answer},
        {"notice to a piece", piece, ChangeNotice(4, 2, 0), ReplyKind::Unrelated},
        {"level reply to a piece", piece, LevelReply(), ReplyKind::Unrelated},
        {"refusal repeating the head", piece, Frame(0xAB, 1, 0, 3, 5, empty), ReplyKind::Refusal},
        {"bare refusal", store, Frame(0xAB, 0, 0, 0, 0, empty), ReplyKind::Refusal},
        {"refusal of another piece", piece, Frame(0xAB, 1, 0, 3, 4, empty), ReplyKind::Unrelated},
        {"refusal of a camera command", camera, Frame(0xAB, 7, 0, 0, 2, empty), ReplyKind::Refusal},
    };
    for (const ReplyCase& c : cases) {
        EXPECT_EQ(Classify(c.sent, c.reply), c.expected) << c.name;
    }
}

TEST(ReplyRuleTest, NothingAnswersAFrameThatIsNotWaiting) {
    FrameBuffer send = InFlight({0xA1, 1, 0, 3, 5});
    send.awaitingReply = 0;
    send.readyToSend = 1;  // its wait ran out and it waits to go again
    const auto ack = DecodeFrame(Frame(0xA8, 1, 0, 3, 5, {}));
    EXPECT_EQ(ClassifyReply(send, *ack), ReplyKind::Unrelated);
}

class DeliveryTest : public ProtocolFixture {
protected:
    const FrameBuffer& Send(LinkKind kind) { return command.SendBuffer(kind); }
    // An acknowledgement repeating the head of the frame in flight.
    Bytes AckOfInFlight(LinkKind kind, std::uint8_t reply = 0xA8) {
        const FrameHead h = HeadOf(Send(kind));
        return Frame(reply, h.sub, h.slot, h.channel, h.item, {});
    }
    Bytes RefusalOfInFlight(LinkKind kind) { return AckOfInFlight(kind, 0xAB); }
    // What a device that takes everything answers to the frame in flight.
    Bytes ReplyToInFlight(LinkKind kind) {
        const FrameHead h = HeadOf(Send(kind));
        switch (h.code) {
            case 0xA1:
                return h.sub == 5 ? Frame(0xA2, 5, h.slot, 0, 0, {}) : AckOfInFlight(kind);
            case 0xA2:
                return Frame(0xA2, 6, 0, 0, 0, Bytes(model::kSystemBlockSize, 0));
            case 0xA6:
                return Frame(0xA6, 0, h.slot, 0, 0, Bytes(model::image::kSize, 0));
            case 0xA9:
                return LevelReply();
            default:
                return AckOfInFlight(kind, h.code);
        }
    }
    // Answers every frame until `stop` holds for the frame in flight (which stays unanswered).
    template <typename Stop>
    void AnswerUntil(LinkKind kind, Stop stop) {
        for (int i = 0; i < 200; ++i) {
            SendNext(kind);
            if (stop(HeadOf(Send(kind)))) {
                return;
            }
            ASSERT_TRUE(Deliver(kind, ReplyToInFlight(kind)));
        }
        FAIL() << "the awaited frame never went out";
    }
    // Ticks until the frame in flight waits for its reply.
    void SendNext(LinkKind kind) {
        for (int i = 0; i < 200 && Send(kind).awaitingReply == 0; ++i) {
            Tick();
        }
        ASSERT_EQ(Send(kind).awaitingReply, 1);
    }
    std::vector<std::string> outcomes;
    SendData Tracked(SendData data, const char* name) {
        data.done = [this, name](FrameOutcome outcome) {
            static const char* const kNames[] = {"answered", "refused", "not confirmed", "not sent"};
            outcomes.push_back(std::string(name) + " " + kNames[static_cast<int>(outcome)]);
        };
        return data;
    }
};

// A reply that comes late, after its frame already went out again and was answered, must not end
// the wait of the next frame: that frame is still unanswered and goes again.
TEST_F(DeliveryTest, LateReplyToAResentFrameDoesNotAnswerTheNextFrame) {
    Open(LinkKind::Network);
    model.Input(2)[model::in::kDelay] = 40;   // piece of input 3
    model.Input(6)[model::in::kDelay] = 41;   // then a piece of input 7
    SendNext(LinkKind::Network);
    const Bytes lateAck = AckOfInFlight(LinkKind::Network);
    Ticks(16);  // 1.5 s without an answer: the same frame goes again
    ASSERT_EQ(SentFrames().size(), 2u);
    EXPECT_EQ(SentFrames()[0], SentFrames()[1]);
    EXPECT_TRUE(Deliver(LinkKind::Network, lateAck));  // answers the resent copy
    SendNext(LinkKind::Network);
    EXPECT_EQ(LastSentHead().channel, 6);
    EXPECT_FALSE(Deliver(LinkKind::Network, lateAck));  // the second answer to input 3
    EXPECT_EQ(Send(LinkKind::Network).awaitingReply, 1);
    EXPECT_NE(model.InputShadow(6)[model::in::kDelay], 41);
    EXPECT_EQ(command.IgnoredFrames(), 1);
    Ticks(16);
    EXPECT_EQ(SentFrames().size(), 4u);
    EXPECT_EQ(SentFrames()[2], SentFrames()[3]);
}

// What the device holds moves when it answers: a piece's shadow and a register's mark stay as they
// were while the frame is in flight, and an edit made meanwhile goes out after the answer.
TEST_F(DeliveryTest, ShadowAndRegisterMarkMoveOnAcknowledgementOnly) {
    Open(LinkKind::Serial);
    const std::uint8_t before = model.InputShadow(3)[model::in::kDelay];
    model.Input(3)[model::in::kDelay] = 77;
    SendNext(LinkKind::Serial);
    EXPECT_EQ(model.InputShadow(3)[model::in::kDelay], before);
    model.Input(3)[model::in::kDelay] = 78;  // the operator goes on while the frame is out
    EXPECT_TRUE(Deliver(LinkKind::Serial, AckOfInFlight(LinkKind::Serial)));
    EXPECT_EQ(model.InputShadow(3)[model::in::kDelay], 77);  // what the device took
    SendNext(LinkKind::Serial);
    EXPECT_EQ(SentFrames().back()[12 + model::in::kDelay % 8], 78);
    EXPECT_TRUE(Deliver(LinkKind::Serial, AckOfInFlight(LinkKind::Serial)));
    EXPECT_FALSE(model::HasUnackedEdits(model));

    ASSERT_TRUE(command.MarkRegister(1));
    SendNext(LinkKind::Serial);
    EXPECT_TRUE(model.Registers().IsMarked(1));
    EXPECT_TRUE(Deliver(LinkKind::Serial, AckOfInFlight(LinkKind::Serial)));
    EXPECT_FALSE(model.Registers().IsMarked(1));
}

// A link table the device acknowledged is where it reports its groups (system bytes 48-63 and
// 64-79): the model's copy follows the answer, and a refused table leaves it as the device holds it.
TEST_F(DeliveryTest, AnAcknowledgedLinkTableIsWhatTheSystemBlockReports) {
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "answered");
        Open(LinkKind::Network);
        const auto before = model.System();
        model.ResetLinks(Side::Output);
        model.Links(Side::Output)[5] = 2;  // output 6 joins output 3's group
        ASSERT_TRUE(command.MarkRegister(model::reg::kOutputLinks));
        SendNext(LinkKind::Network);
        EXPECT_EQ(model.System(), before) << "moved before the device answered";
        ASSERT_TRUE(Deliver(LinkKind::Network, refuse ? RefusalOfInFlight(LinkKind::Network)
                                                       : AckOfInFlight(LinkKind::Network)));
        for (int ch = 0; ch < model::kChannels; ++ch) {
            const auto at = static_cast<std::size_t>(model::sys::kOutputLinks + ch);
            const int expected = refuse ? before[at] : (ch == 5 ? 2 : ch);
            EXPECT_EQ(model.System()[at], expected) << "output " << ch + 1;
        }
        EXPECT_TRUE(std::equal(model.System().begin(), model.System().begin() + model::sys::kOutputLinks,
                               before.begin()));
        command.Detach();
    }
}

// Lost link: an edit whose frame was in flight is still pending (its shadow never moved).
TEST_F(DeliveryTest, EditInFlightWhenTheLinkFailsStaysUnacknowledged) {
    Open(LinkKind::Network);
    model.Output(9)[model::out::kLimiterThreshold] = 9;
    SendNext(LinkKind::Network);
    for (int i = 0; i < 200 && command.LinkActive(); ++i) {
        Tick();
    }
    ASSERT_FALSE(command.LinkActive());
    EXPECT_NE(model.OutputShadow(9)[model::out::kLimiterThreshold], 9);
    EXPECT_TRUE(model::HasUnackedEdits(model));
}

// A refusal is a failure of that frame: the refused bytes go back to what the device holds, a
// newer edit of the same piece stays, the queued frame hears Refused, and the device's settings are
// read again (the operator's other unacknowledged edits kept over them).
TEST_F(DeliveryTest, RefusedPieceGoesBackAndTheDeviceIsReadAgain) {
    Open(LinkKind::Usb);
    const std::uint8_t delay = model.InputShadow(0)[model::in::kDelay];
    model.Input(0)[model::in::kDelay] = 90;
    model.Output(4)[model::out::kLimiterThreshold] = 5;  // an edit of another channel
    SendNext(LinkKind::Usb);
    ASSERT_EQ(LastSentHead(), (FrameHead{0xA1, 1, 0, 0, model::in::kDelay / 8}));
    EXPECT_TRUE(Deliver(LinkKind::Usb, RefusalOfInFlight(LinkKind::Usb)));
    EXPECT_EQ(model.Input(0)[model::in::kDelay], delay);
    EXPECT_EQ(model.Output(4)[model::out::kLimiterThreshold], 5);
    ASSERT_EQ(command.Queue().Size(), 2u);
    EXPECT_EQ(HeadOf(command.Queue().At(0).buffer), (FrameHead{0xA2, 6, 0, 0, 0}));
    EXPECT_EQ(HeadOf(command.Queue().At(1).buffer), (FrameHead{0xA6, 0, 0, 0, 0}));
    EXPECT_EQ(std::ranges::count(listener.events, std::string("OperationDone")), 0);

    // The device's image arrives: it replaces the shadows, the other edit stays and still goes.
    model.SetProgramNumber(7);
    SendNext(LinkKind::Usb);
    EXPECT_TRUE(Deliver(LinkKind::Usb, Frame(0xA2, 6, 0, 0, 0, Bytes(644, 0))));
    SendNext(LinkKind::Usb);
    Bytes image(model::image::kSize, 0);
    image[model::image::kInputs + model::in::kDelay] = 33;
    EXPECT_TRUE(Deliver(LinkKind::Usb, Frame(0xA6, 0, 0, 0, 0, image)));
    EXPECT_EQ(model.Input(0)[model::in::kDelay], 33);
    EXPECT_EQ(model.Output(4)[model::out::kLimiterThreshold], 5);
    EXPECT_EQ(model.OutputShadow(4)[model::out::kLimiterThreshold], 0);
    EXPECT_EQ(model.ProgramNumber(), 7);  // a read to show the device, not a recall
}

TEST_F(DeliveryTest, RefusedQueuedFramesFailWithoutASuccess) {
    Open(LinkKind::Network);
    command.Append(Tracked(BuildRegisterWriteFrame(model, 192), "gpio"));
    SendNext(LinkKind::Network);
    EXPECT_TRUE(Deliver(LinkKind::Network, RefusalOfInFlight(LinkKind::Network)));
    EXPECT_EQ(outcomes, std::vector<std::string>{"gpio refused"});

    // A refused name frame stops its store: the program frame never goes and the refusal is the
    // store's.
    ASSERT_TRUE(command.StartProgramTransfer(0xA5, 3));
    AnswerUntil(LinkKind::Network, [](const FrameHead& h) { return h.code == 0xA1 && h.sub == 5; });
    EXPECT_TRUE(Deliver(LinkKind::Network, RefusalOfInFlight(LinkKind::Network)));
    EXPECT_FALSE(command.TransferPending());
    AnswerUntil(LinkKind::Network, [](const FrameHead& h) { return h.code == 0xA9; });
    for (const Bytes& frame : SentFrames()) {
        EXPECT_NE(frame[5], 0xA5) << "the store went out after its name was refused";
    }
}

// A camera movement is not sent twice: without an answer it is given up as not confirmed.
TEST_F(DeliveryTest, CameraCommandIsNeverResent) {
    for (LinkKind kind : {LinkKind::Network, LinkKind::Serial, LinkKind::Usb}) {
        port.writes.clear();
        outcomes.clear();
        Open(kind);
        command.Append(Tracked(BuildCameraCommandFrame({0x81, 0x01, 0x06, 0x01}), "camera"));
        SendNext(kind);
        for (int i = 0; i < 100 && outcomes.empty(); ++i) {
            Tick();
        }
        Tick();
        const auto frames = SentFrames();
        EXPECT_EQ(std::ranges::count_if(frames, [](const Bytes& f) { return f[5] == 0xA1 && f[6] == 7; }),
                  1);
        EXPECT_EQ(outcomes, std::vector<std::string>{"camera not confirmed"});
        EXPECT_TRUE(command.LinkActive());
        command.Detach();
    }
}

// A lost level reply may have carried a change made at the device: the device's settings are
// read again instead of polling, with the operator's unacknowledged edits kept.
TEST_F(DeliveryTest, LostLevelReplyReadsTheDeviceAgain) {
    Open(LinkKind::Network);
    SendNext(LinkKind::Network);
    ASSERT_EQ(LastSentHead(), (FrameHead{0xA9, 8, 0, 0, 0}));
    Ticks(16);
    EXPECT_EQ(LastSentHead(), (FrameHead{0xA2, 6, 0, 0, 0}));
    EXPECT_EQ(Send(LinkKind::Network).retries, 1);  // the count goes on across the reads
}

// Network: a lost reply is sent again after 1.5 s; a device that stays silent fails the link
// after five attempts (two for a program frame, which waits 4 s), about 8 s in all.
TEST_F(DeliveryTest, NetworkResendsAndFailsWithinAboutEightSeconds) {
    struct Case {
        const char* name;
        SendData frame;
        std::size_t writes;
        int failedAfterMs;
    };
    std::vector<Case> cases;
    cases.push_back({"register write", BuildRegisterWriteFrame(model, 1), 5, 8100});
    cases.push_back({"image read", BuildProgramFrame(model, 0xA6, 2), 2, 8300});
    for (Case& c : cases) {
        port.writes.clear();
        listener.events.clear();
        Open(LinkKind::Network);
        command.Append(std::move(c.frame));
        const std::int64_t start = clock.now;
        while (command.LinkActive() && clock.now - start < 60000) {
            Tick();
        }
        EXPECT_EQ(port.writes.size(), c.writes) << c.name;
        EXPECT_LE(clock.now - start, c.failedAfterMs) << c.name;
        for (const Bytes& write : port.writes) {
            EXPECT_EQ(write, port.writes[0]) << c.name;
        }
        EXPECT_EQ(listener.events, std::vector<std::string>{"LinkFailed 3"}) << c.name;
    }
}

// A store waits until the device acknowledged the edits made before it, so the program holds
// what the operator saw; an image write carries every edit, so none goes out on its own.
TEST_F(DeliveryTest, StoreFollowsTheEditsAndAnImageWriteCarriesThem) {
    Open(LinkKind::Serial);
    model.Input(5)[model::in::kDelay] = 12;
    ASSERT_TRUE(command.StartProgramTransfer(0xA5, 2));
    std::vector<FrameHead> order;
    AnswerUntil(LinkKind::Serial, [&order](const FrameHead& h) {
        order.push_back(h);
        return h.code == 0xA5;
    });
    EXPECT_EQ(order, (std::vector<FrameHead>{{0xA1, 5, 2, 0, 0}, {0xA1, 1, 0, 5, model::in::kDelay / 8}, {0xA5, 0, 2, 0, 0}}));
    ASSERT_TRUE(Deliver(LinkKind::Serial, ReplyToInFlight(LinkKind::Serial)));

    model.Input(6)[model::in::kDelay] = 13;
    ASSERT_TRUE(command.StartProgramTransfer(0xA7, 0));
    AnswerUntil(LinkKind::Serial, [](const FrameHead& h) {
        EXPECT_FALSE(h.code == 0xA1 && h.sub == 1) << "a piece went out beside the image write";
        return h.code == 0xA7;
    });
    EXPECT_NE(model.InputShadow(6)[model::in::kDelay], 13);
    ASSERT_TRUE(Deliver(LinkKind::Serial, ReplyToInFlight(LinkKind::Serial)));
    EXPECT_EQ(model.InputShadow(6)[model::in::kDelay], 13);  // the image write's answer moved it
    EXPECT_FALSE(model::HasUnackedEdits(model));
}

}  // namespace
}  // namespace korvo::protocol::test
