/*
 * Announces a running daemon through one small JSON file, named by its pid, in a per-user folder,
 * and finds the daemon that holds a given link. Writing yields the path that removal later needs;
 * lookup depends on resolving the same folder and file name pattern as the writer. Files left by
 * ended processes are skipped at lookup, not deleted.
 */
#include "session/DaemonMarker.h"

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <limits>

namespace korvo::session {

namespace {

constexpr qint64 kMaxMarkerBytes = 4096;

bool ProcessRuns(qint64 pid) {
    // Zero and negative pids address process groups in kill, and a value above the range of pid_t
    // would be cut to some other pid by the cast.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs
    // to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<DaemonMarker> ReadMarker(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMarkerBytes) {
        return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(kMaxMarkerBytes));
    if (!doc.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = doc.object();
    DaemonMarker marker;
    marker.pid = object.value(QStringLiteral("pid")).toInteger();
    marker.device = object.value(QStringLiteral("device")).toString();
    marker.listen = object.value(QStringLiteral("listen")).toString();
    // A missing or wrongly typed pid reads as 0 and a missing device as empty text, so both end
    // here; listen may be empty.
    if (marker.pid <= 0 || marker.device.isEmpty()) {
        return std::nullopt;
    }
    return marker;
}

}  // namespace

QString DaemonMarkerFolder() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (base.isEmpty()) {
        base = QDir::tempPath();
    }
    return QDir(base).filePath(QStringLiteral("korvo"));
}

QString WriteDaemonMarker(const DaemonMarker& marker) {
    const QString folder = DaemonMarkerFolder();
    if (!QDir().mkpath(folder)) {
        return {};
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    const QString path = QStringLiteral("%1/korvod-%2.json").arg(folder).arg(marker.pid);
    QJsonObject object;
    object.insert(QStringLiteral("pid"), marker.pid);
    object.insert(QStringLiteral("device"), marker.device);
    object.insert(QStringLiteral("listen"), marker.listen);
    // The data goes to a temporary file that commit renames into place, so a lookup does not meet
    // a half-written marker; a failed write makes commit fail.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit() ? path : QString();
}

void RemoveDaemonMarker(const QString& path) {
    if (!path.isEmpty()) {
        QFile::remove(path);
    }
}

std::optional<DaemonMarker> FindDaemonHolding(const links::LinkUrl& url) {
    const QDir folder(DaemonMarkerFolder());
    // Names sort as text, so korvod-10.json is tried before korvod-9.json, and the first live
    // match wins.
    const QStringList names =
        folder.entryList({QStringLiteral("korvod-*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const auto marker = ReadMarker(folder.filePath(name));
        if (!marker || !ProcessRuns(marker->pid)) {
            continue;
        }
        const links::LinkUrlResult held = links::ParseLinkUrl(marker->device);
        if (held.url && *held.url == url) {
            return marker;
        }
    }
    return std::nullopt;
}

}  // namespace korvo::session
