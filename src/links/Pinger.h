#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <memory>

class QSocketNotifier;

namespace korvo::links {

// The reachability check before a network connect: up to two ICMP echo requests, each given
// 100 ms for its answer. Runs on the event loop (socket notifier and timer); nothing blocks.
//
// It uses an unprivileged datagram ICMP socket where the system allows one, else a raw socket.
// Packets that are not our echo reply are ignored; the request's 100 ms still run out.
class Pinger : public QObject {
    Q_OBJECT

public:
    // Negative results. Only NoAnswer says the address is unreachable; the others say the
    // check could not be made.
    enum Result : int {
        SocketLibrary = -1,  // no ICMP sockets on this platform
        NoRights = -2,       // raw socket refused for lack of rights
        RawSocketError = -3,
        TimeoutOption = -4,  // the socket could not be made non-blocking
        NoMemory = -5,
        SendError = -6,
        ReadError = -7,
        NoAnswer = -8,  // no echo reply to two requests
    };

    static constexpr int kRequests = 2;
    static constexpr int kAnswerWaitMs = 100;

    explicit Pinger(QObject* parent = nullptr);
    ~Pinger() override;

    // Starts a check of an IPv4 address; Finished follows from the event loop. A running
    // check is abandoned.
    void Start(const QHostAddress& target);
    // Abandons a running check; no result follows.
    void Cancel();

signals:
    // Elapsed milliseconds of the answered request, or a negative Result.
    void Finished(int result);

private:
    void OpenSocket();
    void SendRequest();
    void OnReadable();
    void OnAnswerTimeout();
    void Finish(int result);
    void CloseSocket();

    QHostAddress m_target;
    int m_fd = -1;
    bool m_raw = false;
    quint16 m_identifier = 0;
    int m_sent = 0;
    int m_run = 0;  // a new Start() drops the pending result of the previous one
    QElapsedTimer m_sendTime;
    QTimer m_answerTimer;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace korvo::links
