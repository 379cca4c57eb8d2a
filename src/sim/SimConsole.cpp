/*
 * Turns lines typed on standard input into actions on the simulated device. A notifier wakes
 * OnReadable, which splits what it read into lines, runs each through Execute and prints any
 * answer. Execute acts on the device or the server directly, and a line that fits no command, or
 * has bad arguments, falls through to the usage text at its end.
 */
#include "sim/SimConsole.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

#include "sim/SimServer.h"

namespace korvo::sim {

namespace {

// Expects the verb and exactly four numbers. Base 0 lets the prefix choose the notation, so 16 and
// 0x10 are the same value. Each must fit a byte, and the change is left untouched on failure.
bool ParseChange(const QStringList& words, DeviceChange& change) {
    if (words.size() != 5) {
        return false;
    }
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = words[i + 1].toInt(&ok, 0);
        if (!ok || values[i] < 0 || values[i] > 255) {
            return false;
        }
    }
    change = {static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
              static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3])};
    return true;
}

}  // namespace

SimConsole::SimConsole(SimServer& server, QObject* parent) : QObject(parent), m_server(server) {
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

void SimConsole::OnReadable() {
    char line[512];
    // One byte is held back for the terminator written below.
    const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
    if (n <= 0) {
        // A descriptor at end-of-file stays readable, so an enabled notifier would fire without
        // pause.
        m_notifier->setEnabled(false);  // standard input closed: keep serving
        return;
    }
    line[n] = '\0';
    for (const QString& command : QString::fromLocal8Bit(line).split('\n', Qt::SkipEmptyParts)) {
        const QString answer = Execute(command);
        if (!answer.isEmpty()) {
            std::fprintf(stdout, "%s\n", answer.toLocal8Bit().constData());
            std::fflush(stdout);
        }
    }
}

QString SimConsole::Execute(const QString& line) {
    const QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return {};
    }
    const QString verb = words[0];
    DeviceChange change;
    // A push waits in the device until a reply picks it up, while a send goes to the connected
    // clients at once. Malformed numbers fail here and end in the usage text.
    if ((verb == "push" || verb == "send") && ParseChange(words, change)) {
        if (verb == "push") {
            m_server.Device().PushChange(change);
        } else {
            m_server.SendUnsolicited(change);
        }
        return QStringLiteral("ok");
    }
    const bool on = words.size() == 2 && words[1] == "on";
    // Anything but on or off is passed over, so a mistyped switch is reported and not taken as
    // off.
    if (words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
        if (verb == "silent") {
            m_server.Device().SetSilent(on);
            return QStringLiteral("ok");
        }
        if (verb == "lock") {
            m_server.Device().SetPanelLocked(on);
            return QStringLiteral("ok");
        }
        if (verb == "english") {
            m_server.Device().SetEnglish(on);
            return QStringLiteral("ok");
        }
    }
    if (verb == "refuse" && words.size() == 2) {
        bool ok = false;
        // Read as hexadecimal with or without a prefix: a3 gives 0xA3, inside the accepted range.
        const int code = words[1].toInt(&ok, 16);
        if (ok && code >= 0xA1 && code <= 0xA9) {
            m_server.Device().RefuseNext(static_cast<std::uint8_t>(code));
            return QStringLiteral("ok");
        }
    }
    if (verb == "quit") {
        QCoreApplication::quit();
        return {};
    }
    return QStringLiteral("unknown command: %1 (push|send KIND CH V1 V2, silent|lock|english on|off, refuse CODE, quit)").arg(line);
}

}  // namespace korvo::sim
