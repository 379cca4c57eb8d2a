#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUdpSocket>

#include <optional>

namespace korvo::links {

// One IPv4 address of a network interface with its netmask.
struct InterfaceAddress {
    QHostAddress address;
    QHostAddress netmask;
};

// The IPv4 addresses of the computer's interfaces.
QList<InterfaceAddress> SystemInterfaceAddresses();

// Where the search datagram goes: the directed broadcast address (address | ~netmask) of every
// IPv4 entry, in entry order, except the entries whose address is 127.0.0.1 or 0.0.0.0.
QList<QHostAddress> BroadcastTargets(const QList<InterfaceAddress>& interfaces);

// The device search: "QVAUDIO" to UDP port 6000 of every directed broadcast address; the
// address of every answer is a device, in answer order (a device answering twice is listed
// twice). The search ends after a silence of 3.2 s. Runs on the event loop.
class DeviceDiscovery : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 kDiscoveryPort = 6000;
    static constexpr int kDefaultSilenceMs = 3200;
    static constexpr int kMaxAnswerSize = 99;

    static QByteArray Probe() { return QByteArrayLiteral("QVAUDIO"); }

    explicit DeviceDiscovery(QObject* parent = nullptr);

    // Replaces the system's interface table (tests, or a chosen interface).
    void SetInterfaces(QList<InterfaceAddress> interfaces) { m_interfaces = std::move(interfaces); }
    void SetPort(quint16 port) { m_port = port; }
    void SetSilenceMs(int ms) { m_silence.setInterval(ms); }

    // Empties the device list and starts a search; Finished follows from the event loop. A
    // running search is abandoned.
    void Start();
    void Cancel();
    bool IsRunning() const { return m_running; }
    QStringList Devices() const { return m_devices; }

signals:
    void DeviceAnswered(const QString& address);
    void Finished(const QStringList& addresses);

private:
    void OnReadyRead();
    void Finish();

    std::optional<QList<InterfaceAddress>> m_interfaces;
    quint16 m_port = kDiscoveryPort;
    bool m_running = false;
    int m_run = 0;  // a queued end of an abandoned search is dropped
    QStringList m_devices;
    QUdpSocket m_socket;
    QTimer m_silence;
};

}  // namespace korvo::links
