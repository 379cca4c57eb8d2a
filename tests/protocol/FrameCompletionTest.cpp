#include <gtest/gtest.h>

#include "ProtocolFixture.h"
#include "protocol/FrameBuilders.h"

namespace korvo::protocol::test {
namespace {

// A queued frame's callback hears once how the frame left the queue: answered or refused by the
// device, not confirmed when it went out and no answer came before the link closed or failed, not
// sent when it never went out.
class FrameCompletionTest : public ProtocolFixture {
protected:
    SendData Tracked(const char* name) {
        SendData data = BuildRawFrame(1, Bytes{0x81, 0x01});  // a microphone entry
        data.done = [this, name](FrameOutcome outcome) {
            static const char* const kNames[] = {" answered", " refused", " not confirmed",
                                                 " not sent"};
            outcomes.push_back(std::string(name) + kNames[static_cast<int>(outcome)]);
        };
        return data;
    }
    std::vector<std::string> outcomes;
};

TEST_F(FrameCompletionTest, AnsweredOnlyWhenTheDeviceRepliesToThatFrame) {
    Open(LinkKind::Network);
    command.Append(Tracked("a"));
    command.Append(Tracked("b"));
    Tick();
    ASSERT_EQ(SentFrames().size(), 1u);
    EXPECT_TRUE(outcomes.empty());  // written is not answered
    EXPECT_FALSE(Deliver(LinkKind::Network, ChangeNotice(4, 2, 0)));
    EXPECT_TRUE(outcomes.empty());  // a change notice answers nothing but a level poll
    EXPECT_TRUE(Deliver(LinkKind::Network, Ack()));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"a answered"}));
    Tick();
    EXPECT_TRUE(Deliver(LinkKind::Network, Ack()));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"a answered", "b answered"}));
}

TEST_F(FrameCompletionTest, ClosingTheLinkDropsEveryQueuedFrameInOrder) {
    Open(LinkKind::Serial);
    command.Append(Tracked("a"));
    command.Append(BuildRawFrame(2, Bytes{1}));  // no callback
    command.Append(Tracked("c"));
    Tick();
    command.Detach();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"a not confirmed", "c not sent"}));
    EXPECT_TRUE(command.Queue().Empty());
}

TEST_F(FrameCompletionTest, ExhaustedResendsDropTheFrameBeforeTheLinkFails) {
    Open(LinkKind::Serial);
    command.Append(Tracked("a"));
    for (int i = 0; i < 10000 && listener.events.empty(); ++i) {
        Tick();
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"a not confirmed"}));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"LinkFailed 1"}));
}

// A register write queued with a callback leaves the queue with the device's answer.
TEST_F(FrameCompletionTest, QueuedRegisterWriteIsAnswered) {
    Open(LinkKind::Network);
    model.System()[408] = 0x42;
    SendData data = BuildRegisterWriteFrame(model, 192);
    data.done = [this](FrameOutcome outcome) {
        outcomes.push_back(outcome == FrameOutcome::Answered ? "answered" : "dropped");
    };
    command.Append(std::move(data));
    Tick();
    ASSERT_EQ(SentFrames().size(), 1u);
    EXPECT_EQ(HeadOfBytes(SentFrames()[0]), (FrameHead{0xA1, 0x06, 0, 0, 192}));
    EXPECT_EQ(SentFrames()[0][12], 0x42);
    EXPECT_TRUE(Deliver(LinkKind::Network, Ack()));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"answered"}));
    EXPECT_TRUE(command.Queue().Empty());
}

// A callback that queues the next frame finds the answered one gone.
TEST_F(FrameCompletionTest, CallbackMayQueueTheNextFrame) {
    Open(LinkKind::Network);
    SendData first = BuildRawFrame(2, Bytes{1});
    first.done = [this](FrameOutcome) {
        EXPECT_TRUE(command.Queue().Empty());
        command.Append(Tracked("next"));
    };
    command.Append(std::move(first));
    Tick();
    EXPECT_TRUE(Deliver(LinkKind::Network, Ack()));
    ASSERT_EQ(command.Queue().Size(), 1u);
    Tick();
    EXPECT_TRUE(Deliver(LinkKind::Network, Ack()));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"next answered"}));
}

}  // namespace
}  // namespace korvo::protocol::test
