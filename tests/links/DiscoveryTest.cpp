/*
 * Runs the device search against UDP sockets on loopback addresses, after first checking how
 * broadcast targets are computed from an interface table. The fixture binds one responder to a
 * free port and points the search at that port; further responders use the same port on other
 * addresses. Search starts a run and waits for Finished. Sockets, timers and search share one
 * thread, so answers flow only while a QSignalSpy wait runs the event loop.
 */
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "links/DeviceDiscovery.h"

// Every address here is in 127.0.0.0/8: the search never leaves the machine.

namespace korvo::links {
namespace {

// An upper limit for a wait that should end sooner; it is not a delay.
constexpr int kWaitMs = 5000;

InterfaceAddress Entry(const char* address, const char* netmask) {
    return {QHostAddress(QString::fromLatin1(address)), QHostAddress(QString::fromLatin1(netmask))};
}

TEST(BroadcastTargetsTest, DirectedBroadcastOfEveryUsableEntryInOrder) {
    const QList<InterfaceAddress> interfaces = {
        Entry("192.168.1.10", "255.255.255.0"), Entry("127.0.0.1", "255.0.0.0"),
        Entry("10.1.2.3", "255.0.0.0"),         Entry("0.0.0.0", "0.0.0.0"),
        Entry("172.16.5.4", "255.255.240.0"),   Entry("127.0.0.2", "255.0.0.0"),
        Entry("10.9.9.9", "255.255.255.255"),   Entry("192.168.1.20", "255.255.255.0"),
    };
    const QList<QHostAddress> expected = {
        QHostAddress("192.168.1.255"), QHostAddress("10.255.255.255"),
        QHostAddress("172.16.15.255"), QHostAddress("127.255.255.255"),
        QHostAddress("10.9.9.9"),      QHostAddress("192.168.1.255"),  // same subnet twice
    };
    EXPECT_EQ(BroadcastTargets(interfaces), expected);
}

TEST(BroadcastTargetsTest, IPv6AndEmptyTablesGiveNoTarget) {
    EXPECT_TRUE(BroadcastTargets({}).isEmpty());
    EXPECT_TRUE(BroadcastTargets({{QHostAddress("::1"), QHostAddress("ffff::")}}).isEmpty());
}

// A device stand-in listening for the search datagram on a loopback address.
class Responder {
public:
    Responder(const QHostAddress& address, quint16 port) {
        // Port 0 lets the system choose a free port, which Port() then reports.
        m_bound = m_socket.bind(address, port);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            // One readyRead can stand for several datagrams, so the queue is drained completely.
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_socket.receiveDatagram();
                // Recorded before the handler runs, so tests without a handler can still see what
                // arrived.
                received.append(datagram.data());
                if (onDatagram) {
                    onDatagram(datagram);
                }
            }
        });
    }
    bool Bound() const { return m_bound; }
    quint16 Port() const { return m_socket.localPort(); }
    void Answer(const QNetworkDatagram& to, const QByteArray& bytes) {
        // Replying through the bound socket makes this responder's own address the sender, which
        // is what the search lists.
        m_socket.writeDatagram(bytes, to.senderAddress(), static_cast<quint16>(to.senderPort()));
    }

    QList<QByteArray> received;
    std::function<void(const QNetworkDatagram&)> onDatagram;

private:
    QUdpSocket m_socket;
    // A constructor cannot return the bind result, so it is kept for the test to check.
    bool m_bound = false;
};

// Answers from another loopback address, as a second device would.
class OtherDevice {
public:
    // The port is a free one and differs from the searched port; answers are listed by address
    // alone.
    explicit OtherDevice(const char* address) { m_socket.bind(QHostAddress(address), 0); }
    void Answer(const QNetworkDatagram& to, const QByteArray& bytes) {
        m_socket.writeDatagram(bytes, to.senderAddress(), static_cast<quint16>(to.senderPort()));
    }

private:
    QUdpSocket m_socket;
};

class DiscoveryTest : public testing::Test {
protected:
    void SetUp() override {
        m_first = std::make_unique<Responder>(QHostAddress("127.0.0.5"), 0);
        ASSERT_TRUE(m_first->Bound());
        // This must follow the bind, since the port is unknown before it.
        m_discovery.SetPort(m_first->Port());
        m_discovery.SetSilenceMs(300);
    }

    QStringList Search() {
        // The spy exists before Start so that no emission is missed. The wait counts only signals
        // that arrive after it begins, so Finished must not be emitted from within Start.
        QSignalSpy finished(&m_discovery, &DeviceDiscovery::Finished);
        m_discovery.Start();
        EXPECT_TRUE(finished.wait(kWaitMs));
        EXPECT_FALSE(m_discovery.IsRunning());
        return finished.isEmpty() ? QStringList() : finished.first().at(0).toStringList();
    }

    std::unique_ptr<Responder> m_first;
    DeviceDiscovery m_discovery;
};

TEST_F(DiscoveryTest, OneDatagramPerInterface) {
    Responder second(QHostAddress("127.0.0.6"), m_first->Port());
    ASSERT_TRUE(second.Bound());
    // A /32 netmask makes the directed broadcast address the address itself.
    m_discovery.SetInterfaces(
        {Entry("127.0.0.5", "255.255.255.255"), Entry("127.0.0.6", "255.255.255.255")});
    EXPECT_TRUE(Search().isEmpty());
    // Comparing with a one-element list also proves that the datagram was sent just once.
    EXPECT_EQ(m_first->received, QList<QByteArray>{QByteArrayLiteral("QVAUDIO")});
    EXPECT_EQ(second.received, QList<QByteArray>{QByteArrayLiteral("QVAUDIO")});
}

TEST_F(DiscoveryTest, DirectedBroadcastOnLoopbackReachesTheDevice) {
    // 127.0.0.2/8 broadcasts to 127.255.255.255 (127.0.0.1 itself is never searched).
    Responder broadcast(QHostAddress("127.255.255.255"), m_first->Port());
    if (!broadcast.Bound()) {
        GTEST_SKIP() << "this system does not bind the loopback broadcast address";
    }
    broadcast.onDatagram = [&](const QNetworkDatagram& d) { broadcast.Answer(d, "here"); };
    m_discovery.SetInterfaces({Entry("127.0.0.2", "255.0.0.0")});
    const QStringList devices = Search();
    EXPECT_EQ(broadcast.received, QList<QByteArray>{QByteArrayLiteral("QVAUDIO")});
    // Only the number of answers is checked, not the address they came from.
    EXPECT_EQ(devices.size(), 1);
}

TEST_F(DiscoveryTest, AnswersInOrderWithRepeatsAndOnlyShortOnes) {
    OtherDevice seventh("127.0.0.7");
    OtherDevice eighth("127.0.0.8");
    m_first->onDatagram = [&](const QNetworkDatagram& d) {
        seventh.Answer(d, "a");
        m_first->Answer(d, "b");
        seventh.Answer(d, "c");                  // a device answering twice is listed twice
        eighth.Answer(d, QByteArray(100, 'x'));  // too long: not an answer
        // 99 bytes is the longest reply that still counts, so four of the five replies are
        // expected.
        eighth.Answer(d, QByteArray(99, 'y'));
    };
    m_discovery.SetInterfaces({Entry("127.0.0.5", "255.255.255.255")});
    QSignalSpy answered(&m_discovery, &DeviceDiscovery::DeviceAnswered);
    const QStringList expected = {"127.0.0.7", "127.0.0.5", "127.0.0.7", "127.0.0.8"};
    EXPECT_EQ(Search(), expected);
    EXPECT_EQ(m_discovery.Devices(), expected);
    EXPECT_EQ(answered.size(), expected.size());
}

TEST_F(DiscoveryTest, SearchEndsAtTheFirstSilence) {
    m_discovery.SetSilenceMs(600);
    OtherDevice late("127.0.0.9");
    QNetworkDatagram probe;
    m_first->onDatagram = [&](const QNetworkDatagram& d) {
        // Copied because the timers reply after the handler has returned, when its reference
        // argument is gone.
        probe = d;
        m_first->Answer(d, "now");
        // Within the silence: counted, and it restarts the wait.
        QTimer::singleShot(200, [&] { m_first->Answer(probe, "soon"); });
        // Long after the silence ended the search: ignored.
        QTimer::singleShot(2500, [&] { late.Answer(probe, "late"); });
    };
    m_discovery.SetInterfaces({Entry("127.0.0.5", "255.255.255.255")});
    const QStringList expected = {"127.0.0.5", "127.0.0.5"};
    EXPECT_EQ(Search(), expected);
    QSignalSpy answered(&m_discovery, &DeviceDiscovery::DeviceAnswered);
    // The search ends about 800 ms after the first answer, 200 until "soon" plus 600 of silence.
    // Waiting 2800 ms more therefore covers the late reply at 2500. It also lets that timer fire
    // while the locals it captured by reference still exist.
    EXPECT_FALSE(answered.wait(2800));
    EXPECT_EQ(m_discovery.Devices(), expected);
}

TEST_F(DiscoveryTest, LocalHostAndUnsetEntriesAreNotSearched) {
    Responder localHost(QHostAddress::LocalHost, m_first->Port());
    ASSERT_TRUE(localHost.Bound());
    m_discovery.SetInterfaces(
        {Entry("127.0.0.1", "255.255.255.255"), Entry("0.0.0.0", "255.255.255.255")});
    EXPECT_TRUE(Search().isEmpty());
    QSignalSpy none(&m_discovery, &DeviceDiscovery::DeviceAnswered);
    // Keeps the event loop running a little longer so that a stray datagram could still arrive.
    EXPECT_FALSE(none.wait(200));
    EXPECT_TRUE(localHost.received.isEmpty());
}

TEST_F(DiscoveryTest, NewSearchEmptiesTheList) {
    m_first->onDatagram = [&](const QNetworkDatagram& d) { m_first->Answer(d, "hi"); };
    m_discovery.SetInterfaces({Entry("127.0.0.5", "255.255.255.255")});
    EXPECT_EQ(Search().size(), 1);
    // The responder still records the second search but no longer answers it.
    m_first->onDatagram = nullptr;
    EXPECT_TRUE(Search().isEmpty());
    EXPECT_TRUE(m_discovery.Devices().isEmpty());
}

}  // namespace
}  // namespace korvo::links
