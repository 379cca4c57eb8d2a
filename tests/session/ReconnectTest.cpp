// A session losing its link to the virtual processor and opening it again on its own.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "links/LinkUrl.h"
#include "model/ByteOrder.h"
#include "session/Session.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo {
namespace {

using korvo::testing::Spin;
using korvo::testing::WaitUntil;
using session::Session;

// The delay doubles with each attempt, 1000 ms times 2 to the power of attempt minus 1, until the
// cap: attempt 4 gives 8000, and attempt 5 would give 16000 but gets 10000. Attempt 1000 checks
// that the doubling does not overflow on a long outage.
TEST(ReconnectDelay, GrowsFromOneSecondToTenAtMost) {
    const struct {
        int attempt;
        int ms;
    } cases[] = {{1, 1000},  {2, 2000},   {3, 4000},    {4, 8000},
                 {5, 10000}, {12, 10000}, {1000, 10000}};
    for (const auto& c : cases) {
        EXPECT_EQ(Session::ReconnectDelay(c.attempt), c.ms) << "attempt " << c.attempt;
    }
}

// A device that can be killed and started again on the same port, with its memory lost.
class ReconnectTest : public ::testing::Test {
protected:
    // The port is known only once the server listens, so it is read after StartDevice and kept for
    // restarts. The short delays, 10 ms doubling up to 40 ms, keep the outages brief.
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        StartDevice(0);
        port = server->TcpPort();
        session.SetTickInterval(5);
        session.SetReconnectDelays(10, 40);
        session.SetAutoReconnect(true);
    }

    void StartDevice(quint16 onPort) {
        // The old server goes first: it was built on the old device and still holds the port that
        // the new one may have to listen on.
        server.reset();
        device = std::make_unique<sim::VirtualDevice>();
        device->LoadDemoImage();
        server = std::make_unique<sim::SimServer>(*device);
        ASSERT_TRUE(server->ListenTcp(QHostAddress::LocalHost, onPort))
            << server->ErrorText().toStdString();
    }
    void KillDevice() {
        server.reset();
        device.reset();
    }

    // Returns once the image has loaded, so edits made afterwards are differences from what the
    // device holds.
    void ConnectAndLoad() {
        links::LinkUrl url;
        url.host = QStringLiteral("127.0.0.1");
        url.port = port;
        QSignalSpy loaded(&session, &Session::ImageLoaded);
        session.Connect(url);
        ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }));
    }

    // Members are destroyed in reverse order: the session, then the server, then the device the
    // server refers to.
    std::unique_ptr<sim::VirtualDevice> device;
    std::unique_ptr<sim::SimServer> server;
    quint16 port = 0;
    Session session;
};

TEST_F(ReconnectTest, KilledDeviceIsReconnectedAndTheEditsItMissedAreListedAndSentAgain) {
    ConnectAndLoad();
    QSignalSpy attempts(&session, &Session::Reconnecting);
    QSignalSpy failed(&session, &Session::LinkFailed);
    QSignalSpy unsent(&session, &Session::UnsentEditsFound);
    KillDevice();
    // Each Reconnecting signal carries the attempt number and its delay in milliseconds. Three
    // attempts are enough to see the delay reach its cap, while LinkFailed is emitted once for the
    // whole outage.
    ASSERT_TRUE(WaitUntil([&] { return attempts.count() >= 3; }));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(attempts.at(0).at(0).toInt(), 1);
    EXPECT_EQ(attempts.at(2).at(0).toInt(), 3);
    EXPECT_EQ(attempts.at(2).at(1).toInt(), 40);  // 10, 20, then capped at 40
    EXPECT_TRUE(session.IsReconnecting());

    // Edits while the link is down: a high-pass frequency and the global output switch.
    model::WriteU16(session.Model().Input(2), model::in::kHighPass, 123);
    session.Model().System()[model::sys::kGlobalOutput] = 0;

    // The same port, because the session keeps trying the address it was given. The fresh demo
    // image has neither edit, so both must be listed.
    StartDevice(port);
    ASSERT_TRUE(WaitUntil([&] { return unsent.count() > 0; }));
    EXPECT_FALSE(session.IsReconnecting());
    EXPECT_TRUE(session.IsConnected());
    // The device's image replaced the model; the list holds exactly the two edits.
    EXPECT_EQ(model::ReadU16(session.Model().Input(2), model::in::kHighPass),
              model::ReadU16(device->Image().Input(2), model::in::kHighPass));
    const auto& list = session.UnsentEditList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, session::UnsentEdit::Kind::Piece);
    EXPECT_EQ(list[0].channel, 2);
    EXPECT_EQ(list[0].piece, model::in::kCrossoverPiece);
    EXPECT_EQ(list[1].kind, session::UnsentEdit::Kind::Register);
    EXPECT_EQ(list[1].registerId, 4);

    session.SendUnsentEditsAgain();
    // Checks the device's own image, since the model holding the values would not prove that they
    // were sent.
    ASSERT_TRUE(WaitUntil([&] {
        return model::ReadU16(device->Image().Input(2), model::in::kHighPass) == 123 &&
               device->Image().System()[model::sys::kGlobalOutput] == 0;
    }));
}

TEST_F(ReconnectTest, AnEditInFlightWhenTheLinkDropsIsListedUnlessTheDeviceHasIt) {
    ConnectAndLoad();
    QSignalSpy unsent(&session, &Session::UnsentEditsFound);
    QSignalSpy loaded(&session, &Session::ImageLoaded);
    // The edit leaves but the device drops before the reply: it sees nothing, and comes back
    // with its own image. The shadow never moved, since nothing answered.
    device->SetSilent(true);
    device->ClearReceived();
    model::WriteU16(session.Model().Output(5), model::out::kDelay, 700);
    ASSERT_TRUE(WaitUntil([&] { return !device->ReceivedFrames(0xA1, 4).empty(); }));
    EXPECT_FALSE(std::ranges::equal(session.Model().Output(5), session.Model().OutputShadow(5)));
    KillDevice();
    StartDevice(port);
    ASSERT_TRUE(WaitUntil([&] { return unsent.count() > 0; }));
    ASSERT_EQ(session.UnsentEditList().size(), 1u);
    EXPECT_EQ(session.UnsentEditList()[0].side, model::Side::Output);
    EXPECT_EQ(session.UnsentEditList()[0].channel, 5);

    // Lost again with an edit the device did take: nothing is listed after the next resync.
    session.DiscardUnsentEdits();
    model::WriteU16(session.Model().Output(6), model::out::kDelay, 600);
    ASSERT_TRUE(WaitUntil(
        [&] { return model::ReadU16(device->Image().Output(6), model::out::kDelay) == 600; }));
    // The spy has already counted the reload after the restart; without clearing it the wait below
    // would end at once.
    loaded.clear();
    // Unlike KillDevice, this cuts only the connection: the device keeps its memory, and with it
    // the delay of 600.
    server->DropClients();
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0 && session.IsConnected(); }));
    // A signal that should not come cannot be waited for, so the loop runs a little longer to let
    // a late one show.
    Spin(50);
    EXPECT_EQ(unsent.count(), 1);
}

// One spy serves all three parts, so its count must still be 0 when the last part begins.
TEST_F(ReconnectTest, NoAttemptsAfterDisconnectOrWithTheSettingOffAndDisconnectCancelsThem) {
    QSignalSpy attempts(&session, &Session::Reconnecting);
    ConnectAndLoad();
    session.Disconnect();
    // Ten times the first delay of 10 ms, so a scheduled attempt would have shown by now.
    Spin(100);
    EXPECT_EQ(attempts.count(), 0);

    session.SetAutoReconnect(false);
    ConnectAndLoad();
    server->DropClients();
    Spin(100);
    EXPECT_EQ(attempts.count(), 0);
    EXPECT_FALSE(session.IsConnected());

    session.SetAutoReconnect(true);
    ConnectAndLoad();
    KillDevice();
    ASSERT_TRUE(WaitUntil([&] { return attempts.count() > 0; }));
    session.Disconnect();
    EXPECT_FALSE(session.IsReconnecting());
    // With the device listening again, an attempt left over from before Disconnect would succeed
    // and emit Connected. The 150 ms below outlast the longest delay of 40 ms.
    StartDevice(port);
    QSignalSpy connected(&session, &Session::Connected);
    Spin(150);
    EXPECT_EQ(connected.count(), 0);
}

TEST_F(ReconnectTest, AttemptLimitEndsWithConnectFailed) {
    // The second argument is the attempt limit. Nothing listens after KillDevice, so both attempts
    // fail and ConnectFailed marks the end.
    session.SetAutoReconnect(true, 2);
    ConnectAndLoad();
    QSignalSpy attempts(&session, &Session::Reconnecting);
    QSignalSpy gaveUp(&session, &Session::ConnectFailed);
    KillDevice();
    ASSERT_TRUE(WaitUntil([&] { return gaveUp.count() > 0; }));
    EXPECT_EQ(attempts.count(), 2);
    EXPECT_FALSE(session.IsReconnecting());
}

}  // namespace
}  // namespace korvo
