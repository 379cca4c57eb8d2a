// A Session talking to the virtual processor through a real pseudo-terminal, as over a cable.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "links/SerialLink.h"
#include "model/ByteOrder.h"
#include "session/Session.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo {
namespace {

using korvo::testing::WaitUntil;

TEST(SessionSerial, ConnectAndEditOverAPseudoTerminal) {
    korvo::testing::EnsureCoreApp();
    sim::VirtualDevice device;
    device.LoadDemoImage();
    sim::SimServer server(device);
    // The path for the client exists only after the pseudo-terminal is open, so this comes before
    // SerialPath.
    ASSERT_TRUE(server.OpenPty()) << server.ErrorText().toStdString();

    session::Session session;
    session.SetTickInterval(5);
    auto link = std::make_unique<links::SerialLink>();
    link->SetPortName(server.SerialPath());
    link->SetSpeed(115200);
    QSignalSpy loaded(&session, &session::Session::ImageLoaded);
    QSignalSpy failed(&session, &session::Session::ConnectFailed);
    // The session takes ownership and link is null afterwards, so the port name and speed are set
    // first.
    session.Connect(std::move(link));
    // Waits for either outcome, so a failed open ends the test at once instead of after ten
    // seconds.
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0 || failed.count() > 0; }, 10000));
    // The streamed message is evaluated only when the check fails, so first is not called on an
    // empty spy.
    ASSERT_EQ(failed.count(), 0)
        << failed.first().at(1).value<links::LinkFailure>().detail.toStdString();
    EXPECT_EQ(session.Model().ChannelName(model::Side::Input, 1), "CHAIR");
    EXPECT_EQ(session.ActiveKind(), links::LinkKind::Serial);

    // Only the model is written; the session's ticks find the change and send it to the device.
    session.Model().Output(3)[model::out::kPolarity] = 1;
    ASSERT_TRUE(WaitUntil([&] { return device.Image().Output(3)[model::out::kPolarity] == 1; }, 5000));
    session.Disconnect();
    EXPECT_FALSE(session.IsConnected());
}

}  // namespace
}  // namespace korvo
