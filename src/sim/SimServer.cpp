/*
 * Accepts clients over TCP and a pseudo-terminal, passes their frames to the virtual device and
 * sends the replies back, with deliberate faults if these are set. Each client is a SimConnection
 * owned by m_connections; it calls Handle with a parsed frame, and the replies go through Deliver,
 * which may drop, damage, extend, cut off or split them. Restart imitates a reboot, and frames are
 * ignored while m_rebooting is set. A separate UDP socket answers discovery probes. Signals and
 * timers drive it all, so an event loop must run.
 */
#include "sim/SimServer.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "protocol/Frame.h"
#include "sim/SimConnection.h"

namespace korvo::sim {

namespace {
const QByteArray kDiscoveryProbe = QByteArrayLiteral("QVAUDIO");
constexpr std::size_t kSplitSteps = 50;
constexpr int kSplitStepMs = 3;
}  // namespace

SimServer::SimServer(VirtualDevice& device, QObject* parent) : QObject(parent), m_device(device) {}

SimServer::~SimServer() = default;

bool SimServer::ListenTcp(const QHostAddress& address, quint16 port) {
    delete m_tcp;
    m_tcp = new QTcpServer(this);
    if (!m_tcp->listen(address, port)) {
        m_error = m_tcp->errorString();
        return false;
    }
    // Kept for Restart, which reopens the same endpoint. The port is read back from the listener,
    // so a request for port 0 keeps the port the system picked.
    m_tcpAddress = address;
    m_tcpPort = m_tcp->serverPort();
    connect(m_tcp, &QTcpServer::newConnection, this, &SimServer::OnNewTcpConnection);
    return true;
}

bool SimServer::ListenDiscovery(const QHostAddress& address, quint16 port) {
    m_udp = new QUdpSocket(this);
    if (!m_udp->bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        m_error = m_udp->errorString();
        return false;
    }
    connect(m_udp, &QUdpSocket::readyRead, this, &SimServer::OnDiscoveryDatagram);
    return true;
}

bool SimServer::OpenPty() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        m_error = QStringLiteral("cannot open a pseudo-terminal");
        if (master >= 0) {
            ::close(master);
        }
        return false;
    }
    m_ptyPath = QString::fromLocal8Bit(::ptsname(master));
    // Keep one slave descriptor open so the master never reads end-of-file between clients,
    // and make the line raw so binary frames pass untouched and nothing is echoed.
    const int slave = ::open(m_ptyPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The connection takes over the master descriptor and closes it when destroyed.
    m_connections.push_back(std::make_unique<SimConnection>(*this, master));
    return true;
}

quint16 SimServer::TcpPort() const { return m_tcp != nullptr ? m_tcp->serverPort() : 0; }

quint16 SimServer::DiscoveryPort() const { return m_udp != nullptr ? m_udp->localPort() : 0; }

void SimServer::OnNewTcpConnection() {
    // One signal can stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        m_connections.push_back(std::make_unique<SimConnection>(*this, socket));
        emit ClientConnected();
    }
}

void SimServer::OnDiscoveryDatagram() {
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram(128);
        // Only an exact match is answered, with the same bytes, to the address and port it came
        // from.
        if (datagram.data() == kDiscoveryProbe) {
            m_udp->writeDatagram(kDiscoveryProbe, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
            emit DiscoveryAnswered(datagram.senderAddress().toString());
        }
    }
}

void SimServer::Handle(SimConnection& connection, const protocol::FrameView& frame) {
    if (m_rebooting) {
        return;
    }
    emit FrameHandled(frame.head.code);
    // Frames are counted only while this fault is set, and the equality makes it fire once.
    // Restart sets m_rebooting at once, so the frame that triggers it gets no reply.
    if (m_faults.restartAfter > 0 && ++m_frameCount == m_faults.restartAfter) {
        Restart(m_faults.restartPauseMs);
    }
    if (m_rebooting) {
        return;  // rebooted while handling it (a FrameHandled listener may reboot it too)
    }
    for (auto& reply : m_device.HandleFrame(frame)) {
        Deliver(connection, std::move(reply));
    }
}

// Applies the faults in a fixed order to a running count that includes dropped replies. With
// dropEvery at 3, replies 3, 6 and 9 vanish; a dropped reply returns early and meets none of the
// later faults.
void SimServer::Deliver(SimConnection& connection, std::vector<std::uint8_t> reply) {
    ++m_replyCount;
    if (m_faults.dropEvery > 0 && m_replyCount % m_faults.dropEvery == 0) {
        return;
    }
    if (m_faults.corruptEvery > 0 && m_replyCount % m_faults.corruptEvery == 0 && reply.size() >= 2) {
        // Inverting every bit guarantees a changed byte. This happens before a change is appended,
        // so the damage lands in the reply itself.
        reply[reply.size() - 2] ^= 0xFF;
    }
    if (m_faults.coalesce) {
        // Puts a waiting change into the same write as the reply, so the client has to separate
        // two frames. A dropped reply never gets here and leaves the change queued.
        if (auto change = m_device.TakePendingChange()) {
            const auto extra = VirtualDevice::ChangeFrame(*change);
            reply.insert(reply.end(), extra.begin(), extra.end());
        }
    }
    if (m_faults.closeMidFrameEvery > 0 && m_replyCount % m_faults.closeMidFrameEvery == 0) {
        // The client gets the first half and then loses the connection. On the terminal Drop does
        // nothing, so there only the rest of the frame is missing.
        connection.Write(std::span<const std::uint8_t>(reply).first(reply.size() / 2));
        connection.Drop();
        return;
    }
    if (m_faults.splitBytes <= 0) {
        connection.Write(reply);
        return;
    }
    // Pieces leave a few milliseconds apart so the client sees separate reads; a long reply's
    // pieces are spread over about 150 ms, as a slow link delivers them.
    const auto piece = static_cast<std::size_t>(m_faults.splitBytes);
    const std::size_t pieces = (reply.size() + piece - 1) / piece;
    // Pieces share a timer step when there are many. A reply of 1000 bytes in pieces of 3 makes
    // 334 pieces, 6 per step, and the last leaves at step 55, after 165 ms. With 10 bytes in
    // pieces of 4, the three pieces leave at 0, 3 and 6 ms.
    const std::size_t perStep = std::max<std::size_t>(1, pieces / kSplitSteps);
    // The client may be gone before a timer fires; the guarded pointer then reads as null and the
    // piece is discarded.
    QPointer<SimConnection> target(&connection);
    for (std::size_t offset = 0, n = 0; offset < reply.size(); offset += piece, ++n) {
        std::vector<std::uint8_t> part(reply.begin() + static_cast<std::ptrdiff_t>(offset),
                                       reply.begin() + static_cast<std::ptrdiff_t>(std::min(reply.size(), offset + piece)));
        QTimer::singleShot(static_cast<int>(n / perStep) * kSplitStepMs, this, [target, part] {
            if (target) {
                target->Write(part);
            }
        });
    }
}

// Writes straight to each connection, the terminal included, and so bypasses the faults in
// Deliver.
void SimServer::SendUnsolicited(const DeviceChange& change) {
    const auto frame = m_device.UnsolicitedChange(change);
    for (auto& connection : m_connections) {
        connection->Write(frame);
    }
}

void SimServer::DropClients() {
    // A socket with nothing left to write closes at once, and its connection leaves the list
    // (deleted later) while this runs: go through a copy.
    std::vector<SimConnection*> connections;
    for (const auto& connection : m_connections) {
        connections.push_back(connection.get());
    }
    for (SimConnection* connection : connections) {
        connection->Drop();
    }
}

void SimServer::Restart(int pauseMs) {
    ++m_restarts;
    // Set before the clients are dropped, so a frame that arrives during the shutdown is already
    // ignored.
    m_rebooting = true;
    DropClients();
    if (m_tcp != nullptr) {
        m_tcp->close();
    }
    // Changes still queued do not survive the reboot.
    while (m_device.TakePendingChange()) {
    }
    QTimer::singleShot(std::max(0, pauseMs), this, [this] {
        m_rebooting = false;
        // Overlapping restarts each start a timer; a later one finds the port already open and
        // leaves it alone.
        if (m_tcp != nullptr && !m_tcp->isListening()) {
            m_tcp->listen(m_tcpAddress, m_tcpPort);
        }
        emit Restarted();
    });
}

void SimServer::Remove(SimConnection* connection) {
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                 [connection](const auto& c) { return c.get() == connection; });
    if (it != m_connections.end()) {
        // The connection calls this from its own disconnected handler, so deleting it here would
        // destroy an object still in use. Ownership passes to the event loop, and a second call
        // for the same connection finds nothing and emits nothing.
        it->release()->deleteLater();
        m_connections.erase(it);
        emit ClientDisconnected();
    }
}

}  // namespace korvo::sim
