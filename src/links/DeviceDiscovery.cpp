/*
 * Finds devices by sending one probe to each broadcast target and collecting the senders of the
 * answers until no valid answer arrives for the silence interval. Start sends and arms the timer,
 * OnReadyRead records answers and rearms it, and Finish reports the list. Cancel resets the shared
 * socket, timer and running flag, and both Start and Finish go through it.
 */
#include "links/DeviceDiscovery.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace korvo::links {

QList<InterfaceAddress> SystemInterfaceAddresses() {
    QList<InterfaceAddress> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                result.append({entry.ip(), entry.netmask()});
            }
        }
    }
    return result;
}

QList<QHostAddress> BroadcastTargets(const QList<InterfaceAddress>& interfaces) {
    QList<QHostAddress> targets;
    for (const InterfaceAddress& entry : interfaces) {
        bool ipv4 = false;
        const quint32 address = entry.address.toIPv4Address(&ipv4);
        bool maskIpv4 = false;
        const quint32 mask = entry.netmask.toIPv4Address(&maskIpv4);
        if (!ipv4 || !maskIpv4 || address == 0 || entry.address == QHostAddress::LocalHost) {
            continue;
        }
        targets.append(QHostAddress(address | ~mask));
    }
    return targets;
}

DeviceDiscovery::DeviceDiscovery(QObject* parent) : QObject(parent) {
    m_silence.setSingleShot(true);
    m_silence.setInterval(kDefaultSilenceMs);
    connect(&m_silence, &QTimer::timeout, this, &DeviceDiscovery::Finish);
    connect(&m_socket, &QUdpSocket::readyRead, this, &DeviceDiscovery::OnReadyRead);
}

void DeviceDiscovery::Start() {
    // Releases the socket of an earlier search, which must be unbound before the bind below, and
    // outdates any end still queued.
    Cancel();
    m_devices.clear();
    m_running = true;
    const auto targets =
        BroadcastTargets(m_interfaces ? *m_interfaces : SystemInterfaceAddresses());
    if (targets.isEmpty() || !m_socket.bind(QHostAddress::AnyIPv4, 0)) {
        // Queued so that Finished never fires inside Start. The captured run number must still
        // match: if Start is called again first, m_run has moved on and the old call does nothing.
        QMetaObject::invokeMethod(
            this,
            [this, run = m_run] {
                if (run == m_run) {
                    Finish();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    for (const QHostAddress& target : targets) {
        m_socket.writeDatagram(Probe(), target, m_port);  // a refused target does not stop it
    }
    m_silence.start();
}

void DeviceDiscovery::Cancel() {
    ++m_run;
    m_running = false;
    m_silence.stop();
    m_socket.abort();
}

void DeviceDiscovery::OnReadyRead() {
    // Reads until the queue is empty, since readyRead may not be emitted again while datagrams are
    // left unread.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        bool ipv4 = false;
        const quint32 sender = datagram.senderAddress().toIPv4Address(&ipv4);
        const auto size = datagram.data().size();
        // Rejected datagrams are consumed but do not extend the wait. The running flag is tested
        // for each one because a receiver of DeviceAnswered may cancel during the loop.
        if (!m_running || !ipv4 || size < 1 || size > kMaxAnswerSize) {
            continue;
        }
        const QString address = QHostAddress(sender).toString();
        m_devices.append(address);
        m_silence.start();  // each answer gives the next one a full wait
        emit DeviceAnswered(address);
    }
}

void DeviceDiscovery::Finish() {
    if (!m_running) {
        return;
    }
    // Stops the search before the signal, so receivers already see IsRunning as false; the device
    // list stays, as only Start empties it.
    Cancel();
    emit Finished(m_devices);
}

}  // namespace korvo::links
