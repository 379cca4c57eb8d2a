/*
 * Carries bytes between one client and the server, over either a TCP socket or a terminal
 * descriptor. Both kinds of input meet in OnBytes, where the parser turns them into frames for
 * SimServer::Handle. Replies return through Write, which picks the transport by whether m_socket
 * is set.
 */
#include "sim/SimConnection.h"

#include <QSocketNotifier>
#include <QTcpSocket>
#include <array>
#include <cerrno>
#include <unistd.h>

#include "sim/SimServer.h"

namespace korvo::sim {

SimConnection::SimConnection(SimServer& server, QTcpSocket* socket) : m_server(server), m_socket(socket) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = m_socket->readAll();
        OnBytes({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { m_server.Remove(this); });
}

SimConnection::SimConnection(SimServer& server, int ptyMaster) : m_server(server), m_ptyMaster(ptyMaster) {
    m_notifier = new QSocketNotifier(ptyMaster, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnPtyReadable(); });
}

SimConnection::~SimConnection() {
    // Only the terminal constructor sets this descriptor, and the connection owns it from then on.
    // A socket is a child object and goes with its parent.
    if (m_ptyMaster >= 0) {
        ::close(m_ptyMaster);
    }
}

void SimConnection::Drop() {
    if (m_socket != nullptr) {
        m_socket->disconnectFromHost();
    }
}

void SimConnection::OnPtyReadable() {
    std::array<std::uint8_t, 4096> buffer{};
    const ssize_t n = ::read(m_ptyMaster, buffer.data(), buffer.size());
    if (n > 0) {
        OnBytes({buffer.data(), static_cast<std::size_t>(n)});
    }
}

void SimConnection::OnBytes(std::span<const std::uint8_t> bytes) {
    m_parser.Feed(bytes, [this](const protocol::FrameView& frame) { m_server.Handle(*this, frame); });
}

void SimConnection::Write(std::span<const std::uint8_t> bytes) {
    if (m_socket != nullptr) {
        m_socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The server makes the master non-blocking, so a write may take only part of the bytes,
        // and a full terminal buffer returns an error instead of stalling the simulator. The loop
        // carries on from what was taken.
        const ssize_t n = ::write(m_ptyMaster, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // nobody reads the terminal: the reply is lost, as on a cut cable
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace korvo::sim
