// A Session talking to the virtual processor over real loopback TCP.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <memory>

#include "links/NetPort.h"
#include "model/ByteOrder.h"
#include "protocol/Frame.h"
#include "session/Session.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo {
namespace {

using korvo::testing::WaitUntil;
using sim::Bytes;

class SessionSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        device.LoadDemoImage();
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0)) << server.ErrorText().toStdString();
        session.SetTickInterval(5);
    }

    std::unique_ptr<links::NetPort> Port() {
        auto port = std::make_unique<links::NetPort>();
        port->SetAddress("127.0.0.1");
        port->SetPort(server.TcpPort());
        return port;
    }

    void ConnectAndLoad() {
        QSignalSpy loaded(&session, &session::Session::ImageLoaded);
        session.Connect(Port());
        ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; })) << "no image arrived";
        EXPECT_EQ(loaded.first().at(0).toInt(), 0);
    }

    // Command frames the device received with this code and sub since the last clear.
    std::vector<protocol::FrameView> Received(std::uint8_t code, std::uint8_t sub) const {
        return device.ReceivedFrames(code, sub);
    }

    sim::VirtualDevice device;
    sim::SimServer server{device};
    session::Session session;
};

TEST_F(SessionSimTest, ConnectReadsTheDeviceImage) {
    ConnectAndLoad();
    auto& model = session.Model();
    EXPECT_EQ(model.ChannelName(model::Side::Input, 0), "LECTERN");
    EXPECT_EQ(model.ChannelName(model::Side::Output, 11), "HEARING");
    EXPECT_EQ(model.ProgramName(1), "Meeting");
    EXPECT_EQ(model::ReadU16(model.Input(0), model::in::kHighPass), 80);
    EXPECT_TRUE(std::ranges::equal(model.Input(0), model.InputShadow(0)));
    EXPECT_EQ(model.FilterSet(model::Side::Input, 0).HighPass().SlotFrequency(), 80);
    // Idle ticks poll the meters.
    QSignalSpy levels(&session, &session::Session::LevelsUpdated);
    EXPECT_TRUE(WaitUntil([&] { return levels.count() >= 3; }));
    EXPECT_GE(model.Levels()[0], 64);
}

TEST_F(SessionSimTest, AnEditReachesTheDeviceAsOnePieceFrame) {
    ConnectAndLoad();
    device.ClearReceived();
    model::WriteU16(session.Model().Input(2), model::in::kHighPass, 100);
    ASSERT_TRUE(WaitUntil([&] { return model::ReadU16(device.Image().Input(2), model::in::kHighPass) == 100; }));
    WaitUntil([] { return false; }, 100);  // a few more ticks: nothing else may follow
    const auto pieces = Received(0xA1, 1);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].head.channel, 2);
    EXPECT_EQ(pieces[0].head.item, 5);
    const auto& expected = session.Model().Input(2);
    EXPECT_TRUE(std::equal(pieces[0].payload.begin(), pieces[0].payload.end(), expected.begin() + 40));
}

// A change made at the device's panel is what the device holds: the model takes it and sends
// nothing back, so the rest of that piece, which another client may have changed since this
// session read it, stays as the device holds it. Only a channel of a link group sends its piece
// again, which is how the device carries the change to the group's other channels.
TEST_F(SessionSimTest, AChangeAtTheDeviceIsTakenWithoutWritingOverAnotherClientsWork) {
    ConnectAndLoad();
    // Another client sets input 3's gain and delay (this session still holds the old ones).
    session::Session other;
    other.SetTickInterval(5);
    QSignalSpy otherLoaded(&other, &session::Session::ImageLoaded);
    other.Connect(Port());
    ASSERT_TRUE(WaitUntil([&] { return otherLoaded.count() > 0; }));
    model::WriteU16(other.Model().Input(2), model::in::kGain, 17);
    model::WriteU16(other.Model().Input(2), model::in::kDelay, 605);
    ASSERT_TRUE(WaitUntil([&] { return model::ReadU16(device.Image().Input(2), model::in::kDelay) == 605; }));
    other.Disconnect();  // so the panel's notices below reach this session
    ASSERT_NE(model::ReadU16(session.Model().Input(2), model::in::kGain), 17);

    struct Case {
        const char* what;
        sim::DeviceChange change;
        model::Side side;
        int channel;
        std::size_t offset;
        int value;
    };
    const Case cases[] = {
        {"input 3 muted", {3, 2, 0, 0}, model::Side::Input, 2, model::in::kOn, 0},
        {"input 3 on again", {3, 2, 1, 0}, model::Side::Input, 2, model::in::kOn, 1},
        {"output 2 muted", {4, 1, 0, 0}, model::Side::Output, 1, model::out::kOn, 0},
        {"crosspoint 6 of output 2", {7, 1, 5, 0x85}, model::Side::Output, 1, 117, 0x85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy changed(&session, &session::Session::DeviceChanged);
        device.ClearReceived();
        device.PushChange(c.change);
        ASSERT_TRUE(WaitUntil([&] { return changed.count() > 0; }));
        EXPECT_EQ(session.Model().Live(c.side, c.channel)[c.offset], c.value);
        WaitUntil([] { return false; }, 150);  // many ticks: a piece sent back would be out
        EXPECT_TRUE(Received(0xA1, 1).empty()) << "an input piece went back";
        EXPECT_TRUE(Received(0xA1, 4).empty()) << "an output piece went back";
        EXPECT_EQ(model::ReadU16(device.Image().Input(2), model::in::kGain), 17);
        EXPECT_EQ(model::ReadU16(device.Image().Input(2), model::in::kDelay), 605);
    }

    // Inputs 3 and 4 linked, in the device and in the model: the muted input's piece goes back,
    // and the device gives input 4 the same.
    device.Image().System()[model::sys::kInputLinks + 3] = device.Image().System()[model::sys::kInputLinks + 2];
    session.Model().Links(model::Side::Input)[3] = session.Model().Links(model::Side::Input)[2];
    device.ClearReceived();
    device.PushChange({3, 2, 0, 0});
    ASSERT_TRUE(WaitUntil([&] { return !Received(0xA1, 1).empty(); }));
    const auto back = Received(0xA1, 1).front();
    EXPECT_EQ(back.head.channel, 2);
    EXPECT_EQ(back.head.item, model::in::kOn / 8);
    EXPECT_EQ(device.Image().Input(3)[model::in::kOn], 0);
}

TEST_F(SessionSimTest, StoreAndRecallAProgram) {
    ConnectAndLoad();
    auto& model = session.Model();
    model.SetProgramName(4, "Confrnc ");  // seven letters padded to eight, as the save dialog stores them
    model::WriteU16(model.Output(0), model::out::kGain, 33);
    QSignalSpy done(&session, &session::Session::OperationDone);
    ASSERT_TRUE(session.StartProgramTransfer(0xA5, 4));
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }));
    EXPECT_EQ(device.Image().ProgramName(4), "Confrnc");  // the name frame carries seven bytes
    EXPECT_EQ(model::ReadU16(device.Program(4).outputs[0], model::out::kGain), 33);

    model::WriteU16(model.Output(0), model::out::kGain, 20);
    QSignalSpy loaded(&session, &session::Session::ImageLoaded);
    ASSERT_TRUE(session.RequestImage(4));
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }));
    EXPECT_EQ(loaded.first().at(0).toInt(), 4);
    EXPECT_EQ(model::ReadU16(model.Output(0), model::out::kGain), 33);
    EXPECT_EQ(model.ProgramNumber(), 4);
}

TEST_F(SessionSimTest, ImageWriteReplacesTheDeviceSettings) {
    ConnectAndLoad();
    auto& model = session.Model();
    model.SetChannelName(model::Side::Input, 5, "GUEST");
    model.CopyLiveToShadow();  // as after a preset import: nothing left for the scanner
    QSignalSpy done(&session, &session::Session::OperationDone);
    ASSERT_TRUE(session.StartProgramTransfer(0xA7, 0));
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 8000));
    EXPECT_EQ(device.Image().ChannelName(model::Side::Input, 5), "GUEST");
    EXPECT_EQ(Received(0xA1, 5).size(), 1u);  // the name frame went first
}

TEST_F(SessionSimTest, ProgramCommandsNeedALink) {
    EXPECT_FALSE(session.RequestImage(3));
    EXPECT_FALSE(session.StartProgramTransfer(0xA5, 3));
    EXPECT_FALSE(session.MarkRegister(4));
}

// A silent device: the network step never resends; 41 failed reads of 12 s close the link.
TEST(SessionSilentDevice, LinkFailsAfterTheRetryLimitWithoutBlocking) {
    korvo::testing::EnsureCoreApp();
    sim::VirtualDevice device;
    sim::SimServer server(device);
    ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
    std::int64_t now = 0;
    session::Session session(nullptr, [&now] { return now; });
    session.SetTickInterval(60 * 60 * 1000);  // ticks are driven by hand below
    auto port = std::make_unique<links::NetPort>();
    port->SetAddress("127.0.0.1");
    port->SetPort(server.TcpPort());
    QSignalSpy connected(&session, &session::Session::Connected);
    QSignalSpy failed(&session, &session::Session::LinkFailed);
    session.Connect(std::move(port));
    ASSERT_TRUE(WaitUntil([&] { return connected.count() > 0; }));
    device.SetSilent(true);

    int ticks = 0;
    while (failed.isEmpty() && ticks < 200) {
        session.Tick();
        now += 12001;
        ++ticks;
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().at(0).value<links::LinkKind>(), links::LinkKind::Network);
    EXPECT_FALSE(session.IsConnected());
    // The level poll goes unanswered, so the device is read again: the system block read goes
    // four times more, and the fifth unanswered attempt fails the link. Each tick here is 12 s,
    // far past the 1.5 s wait, so every other tick sends and the next one gives up.
    EXPECT_EQ(device.Received().size(), 5u);
    EXPECT_EQ(ticks, 10);
}

}  // namespace
}  // namespace korvo
