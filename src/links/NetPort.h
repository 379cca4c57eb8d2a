#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

#include "links/LinkUrl.h"
#include "links/Pinger.h"
#include "links/Transport.h"

namespace korvo::links {

// The network link: one TCP connection to the device (port 8080), preceded by the ICMP
// reachability check. The check never stops the connect (a device may block echo requests): "no
// answer to two echo requests" is only named in the failure when the connection fails too.
class NetPort : public Transport {
    Q_OBJECT

public:
    enum class PingPolicy {
        Always,
        SkipLoopback,  // the default: the own host needs no check
        Never,
    };
    // Runs a reachability check and calls done(result) once, with Pinger's result values.
    using ReachabilityProbe = std::function<void(const QHostAddress&, std::function<void(int)>)>;

    static constexpr int kDefaultConnectTimeoutMs = 12000;

    explicit NetPort(QObject* parent = nullptr);
    ~NetPort() override;

    // Host name or IPv4 address; names are connected without the reachability check.
    void SetAddress(const QString& host) { m_host = host; }
    QString Address() const { return m_host; }
    void SetPort(quint16 port) { m_port = port; }
    quint16 Port() const { return m_port; }
    void SetPingPolicy(PingPolicy policy) { m_pingPolicy = policy; }
    // Replaces the ICMP check (tests); an empty probe restores it.
    void SetReachabilityProbe(ReachabilityProbe probe) { m_probe = std::move(probe); }
    void SetConnectTimeout(int ms) { m_connectTimer.setInterval(ms); }

    LinkKind Kind() const override { return LinkKind::Network; }
    void Open() override;
    void Close() override;
    bool IsOpen() const override { return m_state == State::Open; }
    bool Write(const QByteArray& bytes) override;

private:
    enum class State { Closed, Checking, Connecting, Open };

    bool NeedsCheck(const QHostAddress& address) const;
    void OnCheckResult(int result);
    void StartConnect();
    void OnConnected();
    void OnSocketError(QAbstractSocket::SocketError error);
    void OnDisconnected();
    void OnConnectTimeout();
    static LinkFailure FailureOf(QAbstractSocket::SocketError error, const QString& reason);
    void FailOpen(LinkFailure failure);
    void EndOpenLink(const LinkFailure& failure);

    QString m_host;
    quint16 m_port = kDeviceTcpPort;
    PingPolicy m_pingPolicy = PingPolicy::SkipLoopback;
    ReachabilityProbe m_probe;
    State m_state = State::Closed;
    int m_run = 0;  // results of an abandoned open are dropped
    LinkFailure m_lastError;
    bool m_echoUnanswered = false;  // the check of this open got no echo answer
    QTcpSocket m_socket;
    Pinger m_pinger;
    QTimer m_connectTimer;
};

}  // namespace korvo::links
