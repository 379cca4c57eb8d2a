#include "session/BackupTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "files/AtomicFile.h"

namespace korvo::session {

namespace {

QString Reason(const std::error_code& ec) {
    return QString::fromStdString(ec.message());
}

QString Denied() {
    return Reason(std::make_error_code(std::errc::permission_denied));
}

bool HoldsAnything(const QString& folder) {
    return !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                 QDir::System);
}

// A folder that is there: it must be empty and writable, and so must its parent be, where the
// partial folder is made and renamed over it.
FolderReport CheckExisting(const QString& folder) {
    if (HoldsAnything(folder)) {
        return {FolderIssue::TargetNotEmpty, {}, {}};
    }
    if (!QFileInfo(folder).isWritable() ||
        !QFileInfo(QFileInfo(folder).absolutePath()).isWritable()) {
        return {FolderIssue::WriteFailed, {}, Denied()};
    }
    return {};
}

// Where the backup of `given` lands: the path cleaned (no trailing slash) and absolute, its
// symbolic links followed. A path that is not there yet lands below its nearest existing folder,
// which must be a folder.
FolderReport Resolve(const QString& given, QString& final) {
    const QFileInfo info(QDir::cleanPath(given));
    if (info.isSymLink() && !info.exists()) {  // a link to nothing
        return {FolderIssue::NotAFolder, {}, {}};
    }
    if (info.exists()) {
        if (!info.isDir()) {
            return {FolderIssue::NotAFolder, {}, {}};
        }
        final = info.canonicalFilePath();
        return CheckExisting(final);
    }
    QString ancestor = info.absolutePath();
    QString rest = info.fileName();
    while (!QFileInfo(ancestor).exists() && !QFileInfo(ancestor).isSymLink() &&
           !QDir(ancestor).isRoot()) {
        rest = QFileInfo(ancestor).fileName() + QLatin1Char('/') + rest;
        ancestor = QFileInfo(ancestor).absolutePath();
    }
    const QFileInfo at(ancestor);
    if (!at.isDir()) {
        return {FolderIssue::ParentNotAFolder, QDir::cleanPath(ancestor), {}};
    }
    final = QDir(at.canonicalFilePath()).filePath(rest);
    return {};
}

}  // namespace

FolderReport CheckBackupTarget(const QString& dir) {
    QString final;
    return Resolve(dir, final);
}

BackupTarget::BackupTarget(BackupTarget&& other) noexcept {
    *this = std::move(other);
}

BackupTarget& BackupTarget::operator=(BackupTarget&& other) noexcept {
    if (this != &other) {
        RemoveUnused();
        m_dir = std::move(other.m_dir);
        m_final = std::move(other.m_final);
        m_partial = std::move(other.m_partial);
        m_kept = other.m_kept;
        m_recoveryFile = std::move(other.m_recoveryFile);
        other.m_partial.clear();
        other.m_kept = false;
        other.m_recoveryFile.clear();
    }
    return *this;
}

BackupTarget::~BackupTarget() {
    RemoveUnused();
}

// A partial folder that holds nothing worth keeping goes (it holds only files of this backup).
void BackupTarget::RemoveUnused() {
    if (!m_partial.isEmpty() && !m_kept) {
        QDir(m_partial).removeRecursively();
    }
    m_partial.clear();
}

FolderReport BackupTarget::Prepare(const QString& dir, BackupTarget& target) {
    target = BackupTarget{};
    QString final;
    if (FolderReport refused = Resolve(dir, final); !refused.Ok()) {
        return refused;
    }
    const QFileInfo info(final);
    std::error_code ec;
    std::filesystem::create_directories(info.absolutePath().toStdString(), ec);
    if (ec) {
        return {FolderIssue::CannotCreate, {}, Reason(ec)};
    }
    QTemporaryDir partial(
        QDir(info.absolutePath()).filePath(info.fileName() + QStringLiteral(".partial-XXXXXX")));
    if (!partial.isValid()) {
        return {FolderIssue::CannotCreate, {}, partial.errorString()};
    }
    partial.setAutoRemove(false);
    target.m_dir = QDir::cleanPath(dir);
    target.m_final = final;
    target.m_partial = partial.path();
    return {};
}

FolderReport BackupTarget::WriteRecovery(std::span<const std::uint8_t> preset) {
    const QString name = BackupPresetName(0);
    if (!Prepared()) {
        return {FolderIssue::WriteFailed, name, Denied()};
    }
    const QString path = QDir(m_partial).filePath(name);
    const auto written = files::WriteFileAtomically(path.toStdString(), preset);
    if (!written) {
        return {FolderIssue::WriteFailed, name, QString::fromStdString(written.error)};
    }
    m_kept = true;
    m_recoveryFile = path;
    return {};
}

FolderReport BackupTarget::Complete(const BackupImage& image, const BackupManifest& manifest) {
    if (!Prepared()) {
        return {FolderIssue::WriteFailed, {}, Denied()};
    }
    m_kept = true;  // from here on it holds the backup's files
    if (FolderReport written = WriteBackupFiles(m_partial, image, manifest); !written.Ok()) {
        return written;
    }
    // A rename replaces an empty folder of the same name and fails on anything else.
    std::error_code ec;
    std::filesystem::rename(m_partial.toStdString(), m_final.toStdString(), ec);
    if (ec) {
        return {FolderIssue::NotPutInPlace, m_partial, Reason(ec)};
    }
    m_partial.clear();
    m_kept = false;
    if (!m_recoveryFile.isEmpty()) {
        m_recoveryFile = QDir(m_final).filePath(BackupPresetName(0));
    }
    return {};
}

}  // namespace korvo::session
