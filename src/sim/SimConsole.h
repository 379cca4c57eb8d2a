#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace korvo::sim {

class SimServer;

// Reads commands from standard input while korvosim runs, so a trainer can make the device
// change things at its panel:
//   push KIND CH V1 V2         queue a change for the reply to the next level poll
//   send KIND CH V1 V2         send a change notification on its own
//   silent on|off, lock on|off, english on|off, quit
class SimConsole : public QObject {
    Q_OBJECT
public:
    explicit SimConsole(SimServer& server, QObject* parent = nullptr);

    // One command line; returns the answer text (empty for none).
    QString Execute(const QString& line);

private:
    void OnReadable();

    SimServer& m_server;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace korvo::sim
