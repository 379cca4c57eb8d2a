// Device search against virtual processors, on loopback addresses only.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "links/DeviceDiscovery.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo {
namespace {

TEST(DiscoveryAgainstSimulators, EachInterfaceGetsOneDatagramAndEveryAnswerIsListed) {
    korvo::testing::EnsureCoreApp();
    // Two "interfaces" with a /32 mask: their directed broadcast address is the address itself,
    // where a simulator listens.
    sim::VirtualDevice first;
    sim::VirtualDevice second;
    sim::SimServer firstServer(first);
    sim::SimServer secondServer(second);
    ASSERT_TRUE(firstServer.ListenDiscovery(QHostAddress("127.0.0.5"), 0)) << firstServer.ErrorText().toStdString();
    const quint16 port = firstServer.DiscoveryPort();
    ASSERT_TRUE(secondServer.ListenDiscovery(QHostAddress("127.0.0.6"), port)) << secondServer.ErrorText().toStdString();
    QSignalSpy firstHeard(&firstServer, &sim::SimServer::DiscoveryAnswered);
    QSignalSpy secondHeard(&secondServer, &sim::SimServer::DiscoveryAnswered);

    links::DeviceDiscovery discovery;
    const QHostAddress mask("255.255.255.255");
    discovery.SetInterfaces({{QHostAddress("127.0.0.5"), mask}, {QHostAddress("127.0.0.6"), mask},
                             {QHostAddress("127.0.0.1"), QHostAddress("255.0.0.0")}});
    discovery.SetPort(port);
    discovery.SetSilenceMs(300);
    QSignalSpy finished(&discovery, &links::DeviceDiscovery::Finished);
    discovery.Start();
    ASSERT_TRUE(korvo::testing::WaitUntil([&] { return finished.count() > 0; }));
    QStringList devices = finished.first().at(0).toStringList();
    devices.sort();
    EXPECT_EQ(devices, (QStringList{"127.0.0.5", "127.0.0.6"}));
    EXPECT_EQ(firstHeard.count(), 1);  // one datagram per interface; 127.0.0.1 is skipped
    EXPECT_EQ(secondHeard.count(), 1);
}

}  // namespace
}  // namespace korvo
