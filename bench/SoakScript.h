#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <random>
#include <vector>

#include "cli/KeyValue.h"
#include "sim/VirtualDevice.h"

namespace korvo::soak {

// What the script's korvoctl commands came to.
struct Outcome {
    int commands = 0;
    int sets = 0;
    int stores = 0;
    int recalls = 0;
    int setsFailed = 0;
    int storesFailed = 0;
    int recallsFailed = 0;
    int made = 0;          // keys given to `set`
    int onDevice = 0;      // reported applied and held by the device when the command ended
    int notConfirmed = 0;  // listed as not confirmed
    int notApplied = 0;    // listed as not applied
    int lost = 0;          // reported applied, not held by the device
    int unreported = 0;    // in no list of a failed command's report
    int overwritten = 0;   // held when its command ended, changed later by nothing the script did
    int hung = 0;          // commands killed after 180 s
};

// Runs korvoctl against the device, one command at a time with a short random pause between:
// mostly `set --raw` of one to five keys of one channel, now and then a store or a recall.
// After each set it checks the device's memory for every key reported applied, and before each
// command that every value applied since the last recall is still held (nothing else in the run
// may change them: the window makes no edits and the panel changes only input on flags).
class Script : public QObject {
public:
    Script(sim::VirtualDevice& device, quint16 port, QString korvoctl, unsigned seed);

    void Start();
    void Stop() { m_stopping = true; }
    bool Idle() const { return m_process.state() == QProcess::NotRunning; }
    const Outcome& Totals() const { return m_outcome; }
    QString Summary() const;
    // Counts and forgets every value applied since the last recall that the device no longer holds.
    void CheckStillHeld();

private:
    struct Edit {
        const cli::Key* key;
        int value;
    };
    void Next();
    void Finished(int exitCode);
    std::vector<Edit> PickEdits();
    void CountSet(int exitCode, const QString& out, const QString& err);
    bool Held(const Edit& edit) const;

    sim::VirtualDevice& m_device;
    quint16 m_port;
    QString m_korvoctl;
    std::mt19937 m_random;
    std::vector<const cli::Key*> m_keys;  // keys with plain values and no rule
    QProcess m_process;
    enum class Kind { Set, Store, Recall } m_kind = Kind::Set;
    std::vector<Edit> m_edits;
    std::map<const cli::Key*, int> m_applied;  // last value applied per key since the last recall
    Outcome m_outcome;
    bool m_stopping = false;
    int m_started = 0;  // commands started so far
};

}  // namespace korvo::soak
