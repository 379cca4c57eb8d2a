#pragma once

#include <QObject>
#include <cstdint>
#include <span>

#include "protocol/ReceiveAssembler.h"

class QTcpSocket;
class QSocketNotifier;

namespace korvo::sim {

class SimServer;

// One client of the simulator: a TCP socket or the master side of a pseudo-terminal. Incoming
// bytes are cut into frames and handed to the server; replies are written back.
class SimConnection : public QObject {
    Q_OBJECT
public:
    SimConnection(SimServer& server, QTcpSocket* socket);
    SimConnection(SimServer& server, int ptyMaster);
    ~SimConnection() override;

    void Write(std::span<const std::uint8_t> bytes);
    bool IsPty() const { return m_ptyMaster >= 0; }
    // Closes a TCP client's connection (the terminal stays).
    void Drop();

private:
    void OnBytes(std::span<const std::uint8_t> bytes);
    void OnPtyReadable();

    SimServer& m_server;
    QTcpSocket* m_socket = nullptr;
    int m_ptyMaster = -1;
    QSocketNotifier* m_notifier = nullptr;
    protocol::FrameParser m_parser;
};

}  // namespace korvo::sim
