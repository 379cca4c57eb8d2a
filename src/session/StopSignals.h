#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace korvo::session {

// SIGINT and SIGTERM turned into events on the event loop while one of these lives, so a backup or
// a restore under way can end the safe way and report what it did; the earlier handling returns
// when it goes. Only one lives at a time. Where the platform has no such signals nothing is caught.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // Signals received so far.
    int Count() const { return m_count; }

signals:
    // `name` is "SIGINT" or "SIGTERM"; count is 1 for the first signal received.
    void Stop(const QString& name, int count);

private:
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
    int m_count = 0;
};

}  // namespace korvo::session
