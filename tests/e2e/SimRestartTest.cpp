// Rebooting the virtual processor cuts every client off, however many are connected.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <memory>
#include <vector>

#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo {
namespace {

using korvo::testing::WaitUntil;

TEST(SimRestart, CutsEveryClientOff) {
    korvo::testing::EnsureCoreApp();
    // Each count gets its own device and server, so ConnectionCount starts from zero.
    for (const int clients : {1, 2, 3}) {
        sim::VirtualDevice device;
        device.LoadDemoImage();
        sim::SimServer server(device);
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < clients; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QHostAddress::LocalHost, server.TcpPort());
        }
        // A client can look connected before the server has accepted it. Restarting earlier could
        // miss such a client, and the test would not cover the intended count.
        ASSERT_TRUE(WaitUntil([&] { return server.ConnectionCount() == clients; }));

        server.Restart(50);

        // Both ends must agree: the sockets learn of the cut only while the event loop runs, so
        // their state is polled together with the server's count.
        EXPECT_TRUE(WaitUntil([&] {
            for (const auto& socket : sockets) {
                if (socket->state() != QAbstractSocket::UnconnectedState) {
                    return false;
                }
            }
            return server.ConnectionCount() == 0;
        })) << clients << " clients";
    }
}

}  // namespace
}  // namespace korvo
