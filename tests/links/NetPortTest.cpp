/*
 * Drives a NetPort against a real TCP server on the loopback address, then checks the Pinger and
 * the echo packet helpers on their own. The fixture starts the server and points the port at it;
 * OpenLink() opens the link and hands back the server's socket, through which a test plays the
 * device. Results come as signals from the event loop, so a spy has to be in place before the loop
 * next runs, or the signal is missed. The refused-connect tests close the server first and aim at
 * the port number it had.
 */
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

#include "links/EchoPacket.h"
#include "links/NetPort.h"
#include "links/Pinger.h"

namespace korvo::links {
namespace {

// An upper limit only: a wait ends as soon as its signal arrives, so a passing test does not spend
// this time.
constexpr int kWaitMs = 5000;

// A device stand-in: a TCP server on 127.0.0.1 that keeps its first connection.
class NetPortTest : public testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port. The real number exists only after listen(), so
        // the link's port is set after it.
        ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        m_port.SetAddress(QStringLiteral("127.0.0.1"));
        m_port.SetPort(m_server.serverPort());
    }

    // Opens the link and returns the server's side of the connection.
    QTcpSocket* OpenLink() {
        QSignalSpy opened(&m_port, &Transport::Opened);
        m_port.Open();
        EXPECT_FALSE(m_port.IsOpen());  // never inside Open()
        EXPECT_TRUE(opened.wait(kWaitMs));
        // The client can see its connect succeed before the server has accepted it, so the
        // connection may not be pending yet; only then is there a wait.
        EXPECT_TRUE(m_server.hasPendingConnections() || m_server.waitForNewConnection(kWaitMs));
        // The socket is a child of the server, which deletes it, so tests must not. It is null
        // when no connection came, hence the check in each caller.
        return m_server.nextPendingConnection();
    }

    // Declared before the port, so destroyed after it: the server and its sockets outlive the
    // link.
    QTcpServer m_server;
    NetPort m_port;
};

TEST_F(NetPortTest, BytesFlowBothWays) {
    QTcpSocket* peer = OpenLink();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(m_port.IsOpen());

    const QByteArray frame = QByteArray::fromHex("5a5a5a0000a9080000000008");
    ASSERT_TRUE(m_port.Write(frame));
    // Creating this spy after Write() loses nothing, because the peer socket can only signal once
    // wait() runs the event loop.
    QSignalSpy readable(peer, &QTcpSocket::readyRead);
    QByteArray atPeer;
    // TCP keeps no message borders, so the 12 bytes may come in several pieces. A wait that times
    // out ends the loop, and the comparison below then shows what was missing.
    while (atPeer.size() < frame.size() && readable.wait(kWaitMs)) {  // the loop keeps running
        atPeer += peer->readAll();
    }
    EXPECT_EQ(atPeer, frame);

    QSignalSpy arrived(&m_port, &Transport::BytesArrived);
    const QByteArray reply = QByteArray::fromHex("5a5a5a0000a908aa");
    peer->write(reply);
    peer->flush();
    QByteArray atLink;
    while (atLink.size() < reply.size() && arrived.wait(kWaitMs)) {
        for (const auto& args : arrived) {
            atLink += args.at(0).toByteArray();
        }
        // Without this the next round would append the same bytes again. Nothing is lost, as no
        // event loop runs between the reading and the clearing.
        arrived.clear();
    }
    EXPECT_EQ(atLink, reply);
}

TEST_F(NetPortTest, PeerCloseEndsTheLink) {
    QTcpSocket* peer = OpenLink();
    ASSERT_NE(peer, nullptr);
    QSignalSpy closed(&m_port, &Transport::Closed);
    peer->close();
    ASSERT_TRUE(closed.wait(kWaitMs));
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_FALSE(m_port.Write("x"));
}

TEST_F(NetPortTest, OwnCloseIsSilent) {
    ASSERT_NE(OpenLink(), nullptr);
    QSignalSpy closed(&m_port, &Transport::Closed);
    m_port.Close();
    EXPECT_FALSE(m_port.IsOpen());
    // Silence can only be shown by letting time pass, so this test spends the full 200 ms whenever
    // it passes.
    EXPECT_FALSE(closed.wait(200));
}

TEST_F(NetPortTest, RefusedConnectFailsTheOpen) {
    // Read before close(), since a server that no longer listens reports port 0.
    const quint16 unused = m_server.serverPort();
    m_server.close();  // nothing listens there any more
    m_port.SetPort(unused);
    QSignalSpy failed(&m_port, &Transport::OpenFailed);
    QSignalSpy opened(&m_port, &Transport::Opened);
    m_port.Open();
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_EQ(failed.first().at(0).value<LinkFailure>().error, LinkError::ConnectRefused);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(m_port.IsOpen());
}

// A refused connect names the unanswered echo as well, and only then.
TEST_F(NetPortTest, AnUnansweredEchoIsNamedOnlyWhenTheConnectFailsToo) {
    const quint16 unused = m_server.serverPort();
    m_server.close();
    m_port.SetPort(unused);
    m_port.SetPingPolicy(NetPort::PingPolicy::Always);
    // Both rounds end in ConnectRefused. With NoAnswer the failure also carries noEcho; with 3, an
    // answered check, it does not. The int{} gives both elements one type, which a braced list in
    // a range-for needs.
    for (const int result : {int{Pinger::NoAnswer}, 3}) {
        m_port.SetReachabilityProbe(
            [result](const QHostAddress&, std::function<void(int)> done) { done(result); });
        // A new spy for each round, so at(0) is this round's failure and not the first one's.
        QSignalSpy failed(&m_port, &Transport::OpenFailed);
        m_port.Open();
        ASSERT_TRUE(failed.wait(kWaitMs)) << result;
        const auto failure = failed.at(0).at(0).value<LinkFailure>();
        EXPECT_EQ(failure.error, LinkError::ConnectRefused) << result;
        EXPECT_EQ(failure.noEcho, result == Pinger::NoAnswer) << result;
    }
}

// The reachability check never stops the connect: a device may block echo requests.
class ReachabilityTest : public NetPortTest, public testing::WithParamInterface<int> {};

TEST_P(ReachabilityTest, NoResultBlocksTheConnect) {
    int probes = 0;
    m_port.SetPingPolicy(NetPort::PingPolicy::Always);
    m_port.SetReachabilityProbe([&](const QHostAddress& target, std::function<void(int)> done) {
        ++probes;
        EXPECT_EQ(target, QHostAddress(QHostAddress::LocalHost));
        done(GetParam());  // at once: the port must still report from the event loop
    });
    QSignalSpy opened(&m_port, &Transport::Opened);
    m_port.Open();
    // The probe has called done() within its own call, yet Opened must not have been sent by the
    // time Open() returns: callers may attach to the signal after calling Open().
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(opened.wait(kWaitMs));
    EXPECT_EQ(probes, 1);
    EXPECT_TRUE(m_port.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Results, ReachabilityTest,
                         testing::Values(3, Pinger::SocketLibrary, Pinger::NoRights,
                                         Pinger::RawSocketError, Pinger::ReadError,
                                         Pinger::NoAnswer));

TEST_F(NetPortTest, LoopbackSkipsTheCheckByDefault) {
    bool probed = false;
    m_port.SetReachabilityProbe([&](const QHostAddress&, std::function<void(int)> done) {
        probed = true;
        done(Pinger::NoAnswer);
    });
    EXPECT_NE(OpenLink(), nullptr);
    EXPECT_FALSE(probed);
}

// With no probe installed the port makes its own check. The test passes with or without ICMP
// rights, since the connect goes on in both cases.
TEST_F(NetPortTest, RealCheckOfTheLoopbackAddressLetsTheConnectGoOn) {
    m_port.SetPingPolicy(NetPort::PingPolicy::Always);
    EXPECT_NE(OpenLink(), nullptr);
}

TEST(PingerTest, LoopbackAnswersOrTheCheckCannotBeMade) {
    Pinger pinger;
    QSignalSpy finished(&pinger, &Pinger::Finished);
    pinger.Start(QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(finished.wait(kWaitMs));
    const int result = finished.first().at(0).toInt();
    // Without ICMP rights the check reports why it could not be made; never "no answer".
    EXPECT_TRUE(result >= 0 || result == Pinger::NoRights || result == Pinger::RawSocketError)
        << result;
    EXPECT_LE(result, 2 * Pinger::kAnswerWaitMs);
}

TEST(PingerTest, CancelledCheckReportsNothing) {
    Pinger pinger;
    QSignalSpy finished(&pinger, &Pinger::Finished);
    pinger.Start(QHostAddress(QHostAddress::LocalHost));
    // The event loop has had no turn since Start(), so an answer that is already waiting must be
    // dropped as well.
    pinger.Cancel();
    EXPECT_FALSE(finished.wait(400));
}

TEST(EchoPacketTest, RequestLayoutAndChecksum) {
    const QByteArray request = BuildEchoRequest(0x1234, 1, 0xA1B2C3D4);
    ASSERT_EQ(request.size(), kEchoRequestSize);
    // Type 8, code 0 is an echo request. Bytes 2 and 3 hold the checksum and are skipped here; the
    // zero sum below covers them.
    EXPECT_EQ(request.left(2), QByteArray::fromHex("0800"));
    // Identifier, sequence number and the 32-bit value, each with its high byte first. With the 4
    // bytes before them and the 32 filler bytes after, the packet has 44 bytes.
    EXPECT_EQ(request.mid(4, 8), QByteArray::fromHex("12340001a1b2c3d4"));
    EXPECT_EQ(request.mid(12), QByteArray(32, 'E'));
    EXPECT_EQ(InternetChecksum(request), 0) << "a packet with its checksum sums to zero";
    // RFC 1071 example: 00 01 f2 03 f4 f5 f6 f7 sums to ddf2, checksum 220d.
    EXPECT_EQ(InternetChecksum(QByteArray::fromHex("0001f203f4f5f6f7")), 0x220D);
    // An odd last byte counts as the high half of a word: 01 becomes 0100, and its complement is
    // FEFF. The cast drops the upper bits that ~ sets in an int.
    EXPECT_EQ(InternetChecksum(QByteArray::fromHex("01")), static_cast<quint16>(~0x0100));
}

TEST(EchoPacketTest, AnswerRecognition) {
    QByteArray reply = BuildEchoRequest(0x1234, 0, 7);
    // Only the type byte changes and the checksum stays the request's, so the cases below rest on
    // type, length and identifier.
    reply[0] = 0;  // echo reply
    // The low half of 45 gives the header length in 4-byte words: 5 * 4 = 20 bytes, the 10 written
    // out plus 10 zeros.
    const QByteArray ipHeader = QByteArray::fromHex("45000040000000004001") + QByteArray(10, 0);
    EXPECT_TRUE(IsEchoAnswer(ipHeader + reply, true, 0x1234));
    EXPECT_FALSE(IsEchoAnswer(ipHeader + reply, true, 0x4321)) << "someone else's echo";
    // Seven bytes is one short of the 8-byte ICMP header.
    EXPECT_FALSE(IsEchoAnswer(ipHeader + reply.left(7), true, 0x1234)) << "too short";
    EXPECT_FALSE(IsEchoAnswer(ipHeader + BuildEchoRequest(0x1234, 0, 7), true, 0x1234))
        << "our own request seen on a raw socket";
    // Here the data starts at the ICMP header, and nullopt accepts any identifier.
    EXPECT_TRUE(IsEchoAnswer(reply, false, std::nullopt));
    EXPECT_FALSE(IsEchoAnswer(QByteArray(), true, 0x1234));
    // 46 means 6 * 4 = 24 header bytes, 1 + 23 here. Skipping a fixed 20 would read the identifier
    // from the wrong place.
    QByteArray longHeader = QByteArray::fromHex("46") + QByteArray(23, 0) + reply;
    EXPECT_TRUE(IsEchoAnswer(longHeader, true, 0x1234)) << "IP options honoured";
}

}  // namespace
}  // namespace korvo::links
