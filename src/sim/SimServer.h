#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "protocol/Frame.h"
#include "sim/VirtualDevice.h"

class QTcpServer;
class QUdpSocket;

namespace korvo::sim {

class SimConnection;

// How the simulator misbehaves on the wire, for tests and training.
struct DeliveryFaults {
    int dropEvery = 0;     // drop every Nth reply (0: never)
    int corruptEvery = 0;  // spoil the checksum of every Nth reply (0: never)
    int splitBytes = 0;    // write replies in pieces of this many bytes (0: whole)
    bool coalesce = false; // send a queued change notification right behind the next reply
    int closeMidFrameEvery = 0;  // write half of every Nth reply, then close the connection
    int restartAfter = 0;        // reboot once, at the Nth command frame (left unanswered)
    int restartPauseMs = 500;    // how long the reboot takes: TCP refused, terminal silent
};

// Serves a VirtualDevice over TCP, answers the discovery datagram over UDP and can serve a
// pseudo-terminal for the serial link. Binds to loopback unless told otherwise.
class SimServer : public QObject {
    Q_OBJECT
public:
    explicit SimServer(VirtualDevice& device, QObject* parent = nullptr);
    ~SimServer() override;

    // TCP on address:port (port 0 picks a free one); false with ErrorText() on failure.
    bool ListenTcp(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 8080);
    // UDP discovery answers on address:port.
    bool ListenDiscovery(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 6000);
    // A pseudo-terminal; SerialPath() names the side the application opens.
    bool OpenPty();

    quint16 TcpPort() const;
    quint16 DiscoveryPort() const;
    QString SerialPath() const { return m_ptyPath; }
    QString ErrorText() const { return m_error; }

    void SetFaults(const DeliveryFaults& faults) { m_faults = faults; }
    // Reboots now: clients cut off, the frame being handled and the queued change notices lost,
    // nothing answered and no TCP connection taken for the pause. The settings stay, as the
    // device's flash keeps them.
    void Restart(int pauseMs);
    int Restarts() const { return m_restarts; }
    const DeliveryFaults& Faults() const { return m_faults; }
    // Sends a change notification on its own to every connected client.
    void SendUnsolicited(const DeviceChange& change);
    // Cuts every TCP client off, as a pulled network cable or a rebooting device would.
    void DropClients();
    int ConnectionCount() const { return static_cast<int>(m_connections.size()); }

    VirtualDevice& Device() { return m_device; }

signals:
    void FrameHandled(int code);
    void Restarted();
    void DiscoveryAnswered(const QString& sender);
    void ClientConnected();
    void ClientDisconnected();

private:
    friend class SimConnection;
    void OnNewTcpConnection();
    void OnDiscoveryDatagram();
    void Handle(SimConnection& connection, const protocol::FrameView& frame);
    void Deliver(SimConnection& connection, std::vector<std::uint8_t> reply);
    void Remove(SimConnection* connection);

    VirtualDevice& m_device;
    DeliveryFaults m_faults;
    QTcpServer* m_tcp = nullptr;
    QUdpSocket* m_udp = nullptr;
    std::vector<std::unique_ptr<SimConnection>> m_connections;
    QString m_ptyPath;
    QString m_error;
    int m_replyCount = 0;
    int m_frameCount = 0;
    int m_restarts = 0;
    QHostAddress m_tcpAddress;
    quint16 m_tcpPort = 0;
    bool m_rebooting = false;

};

}  // namespace korvo::sim
