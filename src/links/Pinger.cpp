/*
 * Sends ICMP echo requests to one IPv4 address and reports the outcome through Finished: the
 * answer time in milliseconds or a code for what went wrong. Start opens a socket and sends; after
 * that the notifier and the answer timer drive the work from the event loop. Each ending goes
 * through Finish, which closes the socket and queues the signal. Start and Cancel raise m_run,
 * which discards a result still queued. On systems other than Unix an IPv4 target gets
 * SocketLibrary.
 */
#include "links/Pinger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "links/EchoPacket.h"

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace korvo::links {

namespace {

constexpr int kMaxAnswer = 1024;

#ifdef Q_OS_UNIX
int ResultForSocketError(int error) {
    if (error == EPERM || error == EACCES) {
        return Pinger::NoRights;
    }
    if (error == ENOMEM || error == ENOBUFS) {
        return Pinger::NoMemory;
    }
    return Pinger::RawSocketError;
}

sockaddr_in SocketAddress(const QHostAddress& address) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // toIPv4Address() gives host order and the socket wants network order: 0x7F000001 is stored as
    // the bytes 7F 00 00 01.
    to.sin_addr.s_addr = htonl(address.toIPv4Address());
    return to;
}
#endif

}  // namespace

Pinger::Pinger(QObject* parent) : QObject(parent) {
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(kAnswerWaitMs);
    connect(&m_answerTimer, &QTimer::timeout, this, &Pinger::OnAnswerTimeout);
}

Pinger::~Pinger() {
    CloseSocket();
}

void Pinger::Start(const QHostAddress& target) {
    CloseSocket();
    ++m_run;
    m_target = target;
    m_sent = 0;
    // Keeps the low 16 bits, the size of the identifier field in an echo packet: process 70000
    // gives 4464.
    m_identifier = static_cast<quint16>(QCoreApplication::applicationPid() & 0xFFFF);
    if (target.protocol() != QAbstractSocket::IPv4Protocol) {
        Finish(SendError);
        return;
    }
    OpenSocket();
    // Without a socket, OpenSocket() has already reported the reason.
    if (m_fd >= 0) {
        SendRequest();
    }
}

void Pinger::Cancel() {
    CloseSocket();
    ++m_run;
}

void Pinger::OpenSocket() {
#ifdef Q_OS_UNIX
    constexpr int kFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;
    m_raw = false;
    // An ICMP datagram socket needs no root rights where the system allows it. The raw socket is
    // the fallback, and its errno is the one reported below.
    m_fd = ::socket(AF_INET, SOCK_DGRAM | kFlags, IPPROTO_ICMP);
    if (m_fd < 0) {
        m_raw = true;
        m_fd = ::socket(AF_INET, SOCK_RAW | kFlags, IPPROTO_ICMP);
    }
    if (m_fd < 0) {
        Finish(ResultForSocketError(errno));
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &Pinger::OnReadable);
#else
    Finish(SocketLibrary);
#endif
}

void Pinger::SendRequest() {
#ifdef Q_OS_UNIX
    const quint16 sequence = static_cast<quint16>(m_sent++);
    m_sendTime.start();
    const QByteArray request = BuildEchoRequest(
        m_identifier, sequence, static_cast<quint32>(m_sendTime.msecsSinceReference()));
    const sockaddr_in to = SocketAddress(m_target);
    const ssize_t sent = ::sendto(m_fd, request.constData(), static_cast<size_t>(request.size()), 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    if (sent != request.size()) {
        Finish(SendError);
        return;
    }
    m_answerTimer.start();
#endif
}

void Pinger::OnReadable() {
#ifdef Q_OS_UNIX
    char buffer[kMaxAnswer];
    // Reads until nothing is waiting, which relies on SOCK_NONBLOCK; a blocking socket would stall
    // the event loop here.
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof(from);
        const ssize_t got = ::recvfrom(m_fd, buffer, sizeof(buffer), 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                Finish(ReadError);
            }
            return;
        }
        const bool fromTarget = ntohl(from.sin_addr.s_addr) == m_target.toIPv4Address();
        // A raw socket also sees echo answers meant for other processes, so the identifier must
        // match. On a datagram socket the kernel sets its own identifier and sorts the answers, so
        // none is compared.
        const auto identifier = m_raw ? std::optional<quint16>(m_identifier) : std::nullopt;
        if (fromTarget && IsEchoAnswer(QByteArrayView(buffer, got), m_raw, identifier)) {
            // The time runs from the latest request, as each send restarts m_sendTime.
            Finish(static_cast<int>(m_sendTime.elapsed()));
            return;
        }
    }
#endif
}

void Pinger::OnAnswerTimeout() {
    if (m_sent < kRequests) {
        SendRequest();
    } else {
        Finish(NoAnswer);
    }
}

void Pinger::Finish(int result) {
    CloseSocket();
    // Queued, so the result never arrives inside Start().
    QMetaObject::invokeMethod(
        this,
        [this, result, run = m_run] {
            if (run == m_run) {
                emit Finished(result);
            }
        },
        Qt::QueuedConnection);
}

void Pinger::CloseSocket() {
    m_answerTimer.stop();
    // The notifier goes before the descriptor is closed, because the system may reuse the number
    // at once.
    m_notifier.reset();
#ifdef Q_OS_UNIX
    if (m_fd >= 0) {
        ::close(m_fd);
    }
#endif
    m_fd = -1;
}

}  // namespace korvo::links
