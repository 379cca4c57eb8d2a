#include "server/RunMarker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace korvo::server {

QString RunMarker::Folder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    return QDir(runtime).filePath(QStringLiteral("korvo"));
}

bool RunMarker::Write(const QString& device, const QString& listenUrl) {
    const QString folder = Folder();
    if (!QDir().mkpath(folder)) {
        return false;
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    const qint64 pid = QCoreApplication::applicationPid();
    const QString path = QDir(folder).filePath(QStringLiteral("korvod-%1.json").arg(pid));
    const QJsonObject marker{{QStringLiteral("pid"), pid},
                             {QStringLiteral("device"), device},
                             {QStringLiteral("listen"), listenUrl}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(marker).toJson(QJsonDocument::Compact) + '\n');
    if (!file.commit()) {
        return false;
    }
    m_path = path;
    return true;
}

void RunMarker::Remove() {
    if (!m_path.isEmpty()) {
        QFile::remove(m_path);
        m_path.clear();
    }
}

RunMarker::~RunMarker() {
    Remove();
}

}  // namespace korvo::server
