/*
 * Drives korvoctl as a child process with random set, store and recall commands, and checks its
 * reports against the virtual device's memory. One command runs at a time: Next starts it, the
 * process's finished signal leads to Finished, which counts the result and schedules Next after a
 * short pause. Values confirmed on the device are kept in m_applied, and CheckStillHeld compares
 * them with the device again before the next command starts. All of it runs on the event loop, so
 * the loop must keep turning for the script to advance.
 */
#include "SoakScript.h"

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "cli/KeyValue.h"

namespace korvo::soak {

namespace {

constexpr int kCommandTimeoutMs = 180000;  // far above korvoctl's own waits (--timeout 10)

// Tells whether a key may be given a random raw value: an input or output field with simple access
// and no extra rule that is also part of a preset. Anything else would make a mismatch on the
// device ambiguous.
bool PlainKey(const cli::Key& key) {
    const cli::FieldDef& def = *key.def;
    const bool record = def.area == cli::Area::Input || def.area == cli::Area::Output;
    const bool plain = def.access == cli::Access::U8 || def.access == cli::Access::U16 ||
                       def.access == cli::Access::Route || def.access == cli::Access::Level;
    // Input on flags are what the device changes at its panel during the run.
    const bool panel = key.name.starts_with("input.") && key.name.ends_with(".on");
    return record && plain && def.rule == cli::Rule::None && def.inPreset && !panel;
}

// The items of one list of korvoctl's failure report ("korvoctl: applied: KEY KEY").
QStringList Items(const QString& text, const QString& heading) {
    static const QString prefix = QStringLiteral("korvoctl: ");
    for (QString line : text.split(u'\n')) {
        if (line.startsWith(prefix)) {
            line = line.mid(prefix.size());
        }
        if (line.startsWith(heading)) {
            const QString rest = line.mid(heading.size()).trimmed();
            return rest == QStringLiteral("-") ? QStringList() : rest.split(u' ', Qt::SkipEmptyParts);
        }
    }
    return {};
}

}  // namespace

Script::Script(sim::VirtualDevice& device, quint16 port, QString korvoctl, unsigned seed)
    : m_device(device), m_port(port), m_korvoctl(std::move(korvoctl)), m_random(seed) {
    for (const cli::Key& key : cli::AllKeys()) {
        if (PlainKey(key)) {
            // Only the address is kept, so the list behind AllKeys must outlive the script.
            m_keys.push_back(&key);
        }
    }
    connect(&m_process, &QProcess::finished, this, [this](int code) { Finished(code); });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that fails to start emits no finished signal, so Finished would not run and no
        // further command would follow; the flag records that the script is over.
        if (error == QProcess::FailedToStart) {
            std::fprintf(stderr, "soak: cannot start %s\n", qPrintable(m_korvoctl));
            m_stopping = true;
        }
    });
    // Changes made at the device's panel now and then, so that notices meet replies.
    auto* panel = new QTimer(this);
    connect(panel, &QTimer::timeout, this, [this] {
        // These draws share m_random with the script's own, so the sequence of edits depends on
        // timing as well as on the seed.
        std::uniform_int_distribution<int> channel(0, 15);
        m_device.PushChange({3, static_cast<std::uint8_t>(channel(m_random)),
                             static_cast<std::uint8_t>(channel(m_random) % 2), 0});
    });
    panel->start(2000);
}

void Script::Start() { Next(); }

QString Script::Summary() const {
    return QStringLiteral("%1 commands, %2 edits: %3 on the device, %4 not confirmed, %5 not applied, %6 lost, %7 overwritten later")
        .arg(m_outcome.commands)
        .arg(m_outcome.made)
        .arg(m_outcome.onDevice)
        .arg(m_outcome.notConfirmed)
        .arg(m_outcome.notApplied)
        .arg(m_outcome.lost)
        .arg(m_outcome.overwritten);
}

// Counts values that were on the device when reported but differ now. A changed entry is erased,
// so one overwrite is counted once and not again at each later check. It has to run before a new
// command starts, or that command's own changes would be counted here.
void Script::CheckStillHeld() {
    for (auto it = m_applied.begin(); it != m_applied.end();) {
        const int held = cli::ReadValue(m_device.Image(), *it->first).raw;
        if (held == it->second) {
            ++it;
            continue;
        }
        ++m_outcome.overwritten;
        std::fprintf(stderr, "soak: OVERWRITTEN %s=%d (device now holds %d)\n", it->first->name.c_str(),
                     it->second, held);
        it = m_applied.erase(it);
    }
}

// Picks one to five distinct keys of a single channel with random values in each field's range,
// both ends included. m_keys must not be empty, since size() - 1 would wrap around. The first key
// is itself among the candidates, so there is at least one edit; a channel with two plain keys
// gives two edits even when the count drawn is 5.
std::vector<Script::Edit> Script::PickEdits() {
    const cli::Key* first = m_keys[std::uniform_int_distribution<std::size_t>(0, m_keys.size() - 1)(m_random)];
    // Keys of one channel only: the device copies a piece to the channels linked with it, so two
    // channels of one group edited in one command would overwrite each other's fields.
    std::vector<const cli::Key*> same;
    for (const cli::Key* key : m_keys) {
        if (key->def->area == first->def->area && key->first == first->first) {
            same.push_back(key);
        }
    }
    // Shuffling and then taking from the front keeps a key from appearing twice in one command.
    std::shuffle(same.begin(), same.end(), m_random);
    const int count = std::uniform_int_distribution<int>(1, 5)(m_random);
    std::vector<Edit> edits;
    for (int i = 0; i < static_cast<int>(same.size()) && static_cast<int>(edits.size()) < count; ++i) {
        const cli::FieldDef& def = *same[static_cast<std::size_t>(i)]->def;
        edits.push_back({same[static_cast<std::size_t>(i)],
                         std::uniform_int_distribution<int>(def.min, def.max)(m_random)});
    }
    return edits;
}

void Script::Next() {
    CheckStillHeld();
    if (m_stopping) {
        return;
    }
    QStringList args = {QStringLiteral("--host"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                        QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--retry"),
                        QStringLiteral("3")};
    // Out of 100 rolls, 0 to 83 give a set, 84 to 91 a store and 92 to 99 a recall.
    const int roll = std::uniform_int_distribution<int>(0, 99)(m_random);
    const int program = std::uniform_int_distribution<int>(1, 12)(m_random);
    m_edits.clear();
    if (roll < 84) {
        m_kind = Kind::Set;
        m_edits = PickEdits();
        args << QStringLiteral("set") << QStringLiteral("--raw");
        for (const Edit& edit : m_edits) {
            args << QStringLiteral("%1=%2").arg(QString::fromStdString(edit.key->name)).arg(edit.value);
        }
    } else if (roll < 92) {
        m_kind = Kind::Store;
        args << QStringLiteral("store") << QString::number(program)
             << QStringLiteral("Soak%1").arg(program);
    } else {
        m_kind = Kind::Recall;
        args << QStringLiteral("recall") << QString::number(program);
    }
    m_process.start(m_korvoctl, args);
    // The timer outlives a command that ends in time, and m_process is used again for later ones.
    // Comparing the number captured here with m_started keeps an old timer from killing a newer
    // command.
    const int command = ++m_started;
    QTimer::singleShot(kCommandTimeoutMs, &m_process, [this, command] {
        if (command == m_started && m_process.state() != QProcess::NotRunning) {
            ++m_outcome.hung;
            std::fprintf(stderr, "soak: korvoctl hung, killed: %s\n",
                         qPrintable(m_process.arguments().join(u' ')));
            m_process.kill();
        }
    });
}

void Script::Finished(int exitCode) {
    const QString out = QString::fromUtf8(m_process.readAllStandardOutput());
    const QString err = QString::fromUtf8(m_process.readAllStandardError());
    ++m_outcome.commands;
    switch (m_kind) {
        case Kind::Set:
            CountSet(exitCode, out, err);
            break;
        case Kind::Store:
            ++m_outcome.stores;
            m_outcome.storesFailed += exitCode != 0 ? 1 : 0;
            break;
        case Kind::Recall:
            // Cleared even when the recall failed, because part of the program may have reached
            // the device and would otherwise be counted as overwritten.
            m_applied.clear();  // the program's values replace them (all or, cut off, some)
            ++m_outcome.recalls;
            m_outcome.recallsFailed += exitCode != 0 ? 1 : 0;
            break;
    }
    if (exitCode == 2 || m_process.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "soak: korvoctl %s ended with %d: %s\n",
                     qPrintable(m_process.arguments().join(u' ')), exitCode, qPrintable(err));
    }
    // The pause goes through the event loop, which the window and the virtual device need in order
    // to work between commands.
    QTimer::singleShot(std::uniform_int_distribution<int>(100, 500)(m_random), this, [this] { Next(); });
}

bool Script::Held(const Edit& edit) const {
    return cli::ReadValue(m_device.Image(), *edit.key).raw == edit.value;
}

// Puts each edit of the finished command under exactly one count. Exit code 0 means that all keys
// were applied; otherwise the lists on the error output decide. With edits A, B and C, "applied:
// A" and "not confirmed: B", A is checked on the device and becomes onDevice or lost, B is not
// confirmed and C is unreported.
void Script::CountSet(int exitCode, const QString& out, const QString& err) {
    (void)out;
    ++m_outcome.sets;
    m_outcome.made += static_cast<int>(m_edits.size());
    std::set<QString> applied;
    std::set<QString> notConfirmed;
    std::set<QString> notApplied;
    if (exitCode == 0) {
        for (const Edit& edit : m_edits) {
            applied.insert(QString::fromStdString(edit.key->name));
        }
    } else {
        ++m_outcome.setsFailed;
        for (const QString& item : Items(err, QStringLiteral("applied: "))) {
            applied.insert(item);
        }
        for (const QString& item : Items(err, QStringLiteral("not confirmed: "))) {
            notConfirmed.insert(item);
        }
        for (const QString& item : Items(err, QStringLiteral("not applied: "))) {
            notApplied.insert(item);
        }
    }
    for (const Edit& edit : m_edits) {
        const QString name = QString::fromStdString(edit.key->name);
        if (applied.count(name) != 0) {
            if (Held(edit)) {
                ++m_outcome.onDevice;
                m_applied[edit.key] = edit.value;
            } else {
                ++m_outcome.lost;
                // An older value for this key must go too, or CheckStillHeld would count the same
                // loss again as an overwrite.
                m_applied.erase(edit.key);
                std::fprintf(stderr, "soak: LOST %s=%d (device holds %d; korvoctl exit %d: %s)\n",
                             qPrintable(name), edit.value,
                             cli::ReadValue(m_device.Image(), *edit.key).raw, exitCode,
                             qPrintable(err.trimmed().replace(u'\n', u' ')));
            }
            continue;
        }
        m_applied.erase(edit.key);  // what the device holds for it is not known
        if (notConfirmed.count(name) != 0) {
            ++m_outcome.notConfirmed;
        } else if (notApplied.count(name) != 0) {
            ++m_outcome.notApplied;
        } else {
            ++m_outcome.unreported;
            std::fprintf(stderr, "soak: %s in no list (exit %d): %s\n", qPrintable(name), exitCode,
                         qPrintable(err.trimmed()));
        }
    }
}

}  // namespace korvo::soak
