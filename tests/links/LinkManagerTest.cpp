/*
 * Drives LinkManager through opening, closing, losing and failing to open a link, with a local TCP
 * server as the device. The settings tests check start values and the URLs built from them. The
 * others start an open, let the event loop run through a signal spy, then compare the signals with
 * ActiveKind. The kind stays None until LinkOpened, and a failed or lost link returns it to None.
 */
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "links/LinkManager.h"

namespace korvo::links {
namespace {

constexpr int kWaitMs = 5000;

TEST(LinkManagerSettings, StartValues) {
    LinkManager manager;
    EXPECT_TRUE(manager.Settings().deviceAddress.isEmpty());
    // The default is kept apart from deviceAddress, which starts empty.
    EXPECT_EQ(manager.Settings().defaultDeviceAddress, QStringLiteral("192.168.16.254"));
    EXPECT_TRUE(manager.Settings().serialPort.isEmpty());
    EXPECT_EQ(manager.Settings().serialSpeed, 115200);
    EXPECT_EQ(manager.ActiveKind(), LinkKind::None);
}

TEST(LinkManagerSettings, UrlsFromTheKeptSettings) {
    LinkManager manager;
    manager.Settings().deviceAddress = QStringLiteral("192.168..7");
    manager.Settings().serialPort = QStringLiteral("ttyUSB0");
    manager.Settings().serialSpeed = 9600;
    const LinkUrl network = manager.UrlFor(LinkKind::Network);
    EXPECT_EQ(network.scheme, LinkScheme::Tcp);
    // The host is normalised on the way into the URL, so the empty octet becomes 0. The serial
    // name below passes through unchanged.
    EXPECT_EQ(network.host, QStringLiteral("192.168.0.7"));
    EXPECT_EQ(network.port, 8080);
    const LinkUrl serial = manager.UrlFor(LinkKind::Serial);
    EXPECT_EQ(serial.scheme, LinkScheme::Serial);
    EXPECT_EQ(serial.serialPort, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(serial.baud, 9600);
    EXPECT_EQ(manager.UrlFor(LinkKind::Usb).scheme, LinkScheme::Usb);
}

// A network device stand-in on 127.0.0.1.
class LinkManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        m_manager.Settings().deviceAddress = QStringLiteral("127.0.0.1");
        // Listening on port 0 picks a free port, so it has to be copied into the settings before a
        // link is opened.
        m_manager.Settings().devicePort = m_server.serverPort();
    }

    QTcpSocket* Connect() {
        // The spy is attached before OpenLink so that the signal cannot be missed.
        QSignalSpy opened(&m_manager, &LinkManager::LinkOpened);
        m_manager.OpenLink(LinkKind::Network);
        EXPECT_TRUE(m_manager.IsOpening());
        EXPECT_EQ(m_manager.ActiveKind(), LinkKind::None) << "not before the link is open";
        EXPECT_TRUE(opened.wait(kWaitMs));
        // The wait above runs the event loop, so the server may already have accepted the
        // connection; waiting for a new one would then time out.
        EXPECT_TRUE(m_server.hasPendingConnections() || m_server.waitForNewConnection(kWaitMs));
        // The socket belongs to the server, so callers must not delete it. It is null if no
        // connection arrived, which is why the tests check it.
        return m_server.nextPendingConnection();
    }

    QTcpServer m_server;
    LinkManager m_manager;
};

TEST_F(LinkManagerTest, ConnectAndCloseShowTheirStates) {
    // CloseLink returns whether there was a link, open or still opening, to close.
    EXPECT_FALSE(m_manager.CloseLink()) << "nothing to close";
    ASSERT_NE(Connect(), nullptr);
    EXPECT_EQ(m_manager.ActiveKind(), LinkKind::Network);
    ASSERT_NE(m_manager.ActiveTransport(), nullptr);

    QSignalSpy closed(&m_manager, &LinkManager::LinkClosed);
    QSignalSpy failed(&m_manager, &LinkManager::LinkFailed);
    EXPECT_TRUE(m_manager.CloseLink());
    // No wait comes before this check, so LinkClosed must be emitted inside CloseLink. A requested
    // close is not a failure and emits no LinkFailed.
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(m_manager.ActiveKind(), LinkKind::None);
    EXPECT_EQ(m_manager.ActiveTransport(), nullptr);
    EXPECT_FALSE(m_manager.CloseLink());
}

TEST_F(LinkManagerTest, LostLinkClosesThenReportsTheFailure) {
    QTcpSocket* peer = Connect();
    ASSERT_NE(peer, nullptr);
    QList<QString> order;
    QObject::connect(&m_manager, &LinkManager::LinkClosed, [&] { order.append("closed"); });
    QObject::connect(&m_manager, &LinkManager::LinkFailed,
                     [&](LinkKind kind, const LinkFailure& failure) {
                         EXPECT_EQ(kind, LinkKind::Network);
                         EXPECT_EQ(failure.error, LinkError::PeerClosed);
                         order.append("failed");
                     });
    // LinkFailed is the later of the two signals, so once it has arrived the recorded order is
    // complete.
    QSignalSpy failed(&m_manager, &LinkManager::LinkFailed);
    // Closing the server's end is seen by the manager as PeerClosed.
    peer->close();
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_EQ(order, (QList<QString>{"closed", "failed"}));
    EXPECT_EQ(m_manager.ActiveKind(), LinkKind::None);
}

TEST_F(LinkManagerTest, RefusedConnectReportsTheNetworkFailure) {
    // The settings still hold the port that has just stopped listening, so the connection is
    // refused.
    m_server.close();
    QSignalSpy failed(&m_manager, &LinkManager::LinkFailed);
    m_manager.OpenLink(LinkKind::Network);
    // The wait counts only later emissions, so even an immediate refusal must be reported after
    // OpenLink has returned.
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_EQ(failed.first().at(0).value<LinkKind>(), LinkKind::Network);
    EXPECT_EQ(failed.first().at(1).value<LinkFailure>().error, LinkError::ConnectRefused);
    EXPECT_EQ(m_manager.ActiveKind(), LinkKind::None);
    EXPECT_FALSE(m_manager.IsOpening());
}

TEST_F(LinkManagerTest, MissingSerialPortReportsTheSerialFailure) {
    // An ordinary string that names no existing port, not a null value.
    m_manager.Settings().serialPort = QStringLiteral("NULL");
    QSignalSpy failed(&m_manager, &LinkManager::LinkFailed);
    m_manager.OpenLink(LinkKind::Serial);
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_EQ(failed.first().at(0).value<LinkKind>(), LinkKind::Serial);
    EXPECT_EQ(failed.first().at(1).value<LinkFailure>().error, LinkError::SerialPortUnavailable);
}

TEST_F(LinkManagerTest, ClosingWhileOpeningCancelsTheOpen) {
    QSignalSpy opened(&m_manager, &LinkManager::LinkOpened);
    QSignalSpy failed(&m_manager, &LinkManager::LinkFailed);
    m_manager.OpenLink(LinkKind::Network);
    EXPECT_TRUE(m_manager.CloseLink());
    // Gives an open that was not really cancelled 300 ms to show itself. Cancelling must not be
    // reported as a failure either.
    EXPECT_FALSE(opened.wait(300));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(m_manager.ActiveKind(), LinkKind::None);
}

TEST_F(LinkManagerTest, UnresolvedSimulatorUrlFails) {
    QSignalSpy failed(&m_manager, &LinkManager::LinkFailed);
    // An empty simulator name parses correctly, so the error comes from opening the link and not
    // from the URL. It is reported under Network, the kind that sim URLs map to.
    m_manager.OpenUrl(*ParseLinkUrl(u"sim://").url);
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_EQ(failed.first().at(0).value<LinkKind>(), LinkKind::Network);
    EXPECT_EQ(failed.first().at(1).value<LinkFailure>().error, LinkError::NoTransport);
}

}  // namespace
}  // namespace korvo::links
