/*
 * Drives one TCP connection through the states Closed, Checking, Connecting and Open, with the
 * echo check as an optional first step. Results of the check, the connect and the timer count only
 * in the state that waits for them. A path that ends the link sets Closed before it aborts the
 * socket, which keeps the abort from being reported as a second failure. m_run does the same for
 * probe results still queued from an earlier open.
 */
#include "links/NetPort.h"

namespace korvo::links {

NetPort::NetPort(QObject* parent) : Transport(parent) {
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(kDefaultConnectTimeoutMs);
    connect(&m_connectTimer, &QTimer::timeout, this, &NetPort::OnConnectTimeout);
    connect(&m_pinger, &Pinger::Finished, this, &NetPort::OnCheckResult);
    connect(&m_socket, &QTcpSocket::connected, this, &NetPort::OnConnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &NetPort::OnSocketError);
    connect(&m_socket, &QTcpSocket::disconnected, this, &NetPort::OnDisconnected);
    connect(&m_socket, &QTcpSocket::readyRead, this,
            [this] { emit BytesArrived(m_socket.readAll()); });
}

NetPort::~NetPort() {
    Close();
}

bool NetPort::NeedsCheck(const QHostAddress& address) const {
    // A host name does not parse as an address and so has no IPv4 protocol; names and IPv6
    // addresses skip the check.
    if (address.protocol() != QAbstractSocket::IPv4Protocol) {
        return false;
    }
    switch (m_pingPolicy) {
        case PingPolicy::Always:
            return true;
        case PingPolicy::SkipLoopback:
            return !address.isLoopback();
        case PingPolicy::Never:
            return false;
    }
    return false;
}

// The socket's error as the links layer names it; its own English reason stays as detail.
LinkFailure NetPort::FailureOf(QAbstractSocket::SocketError error, const QString& reason) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return {LinkError::ConnectRefused, reason};
        case QAbstractSocket::HostNotFoundError:
            return {LinkError::HostNotFound, reason};
        case QAbstractSocket::RemoteHostClosedError:
            return {LinkError::PeerClosed, reason};
        case QAbstractSocket::SocketTimeoutError:
            return {LinkError::ConnectTimeout, reason};
        default:
            return {LinkError::NetworkError, reason};
    }
}

void NetPort::Open() {
    Close();
    ++m_run;
    m_lastError = {};
    m_echoUnanswered = false;
    const QHostAddress address(m_host);
    if (!NeedsCheck(address)) {
        StartConnect();
        return;
    }
    m_state = State::Checking;
    if (!m_probe) {
        m_pinger.Start(address);
        return;
    }
    // The run number is taken now, so an answer that comes after Close() or another Open() is
    // dropped.
    m_probe(address, [this, run = m_run](int result) {
        // Queued: a probe that answers at once must not reach back into Open().
        QMetaObject::invokeMethod(
            this,
            [this, run, result] {
                if (run == m_run) {
                    OnCheckResult(result);
                }
            },
            Qt::QueuedConnection);
    });
}

void NetPort::OnCheckResult(int result) {
    if (m_state != State::Checking) {
        return;
    }
    // A device may block echo requests or answer them late: the connection is tried all the
    // same, and the missing echo is only mentioned when it fails too.
    m_echoUnanswered = result == Pinger::NoAnswer;
    // Only NoAnswer sets the flag; a result such as NoRights says nothing about the device.
    StartConnect();
}

void NetPort::StartConnect() {
    m_state = State::Connecting;
    // The wait covers the name lookup and the connect, not the check before them.
    m_connectTimer.start();
    m_socket.connectToHost(m_host, m_port);
}

void NetPort::OnConnected() {
    if (m_state != State::Connecting) {
        return;
    }
    m_connectTimer.stop();
    // Switches off Nagle's algorithm, so small writes are not held back to be joined.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Set before the signal, so a slot of Opened can already write.
    m_state = State::Open;
    emit Opened();
}

void NetPort::OnSocketError(QAbstractSocket::SocketError error) {
    // On an open link, an error that comes before the socket is unconnected is only kept;
    // OnDisconnected() then passes it on as the reason for the end.
    m_lastError = FailureOf(error, m_socket.errorString());
    if (m_state == State::Connecting) {
        FailOpen(m_lastError);
    } else if (m_state == State::Open && m_socket.state() == QAbstractSocket::UnconnectedState) {
        EndOpenLink(m_lastError);
    }
}

void NetPort::OnDisconnected() {
    if (m_state == State::Open) {
        // Without a recorded error the end counts as a close by the device.
        EndOpenLink(m_lastError.error == LinkError::None ? LinkFailure{LinkError::PeerClosed, {}}
                                                         : m_lastError);
    }
}

void NetPort::OnConnectTimeout() {
    if (m_state == State::Connecting) {
        FailOpen({LinkError::ConnectTimeout, QStringLiteral("%1:%2").arg(m_host).arg(m_port)});
    }
}

void NetPort::FailOpen(LinkFailure failure) {
    m_state = State::Closed;
    m_connectTimer.stop();
    m_socket.abort();
    failure.noEcho = m_echoUnanswered;
    emit OpenFailed(failure);
}

void NetPort::EndOpenLink(const LinkFailure& failure) {
    m_state = State::Closed;
    m_socket.abort();
    emit Closed(failure);
}

// May be called in any state, also when nothing is open; emits neither Closed nor OpenFailed.
void NetPort::Close() {
    m_state = State::Closed;  // first, so the abort below reports nothing
    ++m_run;
    m_connectTimer.stop();
    m_pinger.Cancel();
    m_socket.abort();
}

bool NetPort::Write(const QByteArray& bytes) {
    if (m_state != State::Open) {
        return false;
    }
    // True means the socket has accepted all the bytes, not that the device has received them.
    return m_socket.write(bytes) == bytes.size();
}

}  // namespace korvo::links
