#include "session/BackupFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

#include "files/AtomicFile.h"
#include "files/PresetFile.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::session {

namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;  // far above any file of a backup

using Bytes = std::vector<std::uint8_t>;

QString Sha256(const Bytes& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex());
}

// Every file of a backup with its bytes, in manifest order.
std::vector<std::pair<QString, const Bytes*>> FilesOf(const BackupImage& image,
                                                      const Bytes& blocks) {
    std::vector<std::pair<QString, const Bytes*>> files;
    for (int p = 0; p <= model::kPrograms; ++p) {
        files.emplace_back(BackupPresetName(p), &image.presets[static_cast<std::size_t>(p)]);
    }
    files.emplace_back(QString::fromLatin1(backup::kBlocks), &blocks);
    return files;
}

QByteArray ManifestJson(const BackupManifest& manifest,
                        const std::vector<std::pair<QString, const Bytes*>>& files) {
    QJsonArray list;
    for (const auto& [name, bytes] : files) {
        list.append(QJsonObject{{"name", name},
                                {"size", static_cast<qint64>(bytes->size())},
                                {"sha256", Sha256(*bytes)}});
    }
    const QJsonObject root{{"format", QString::fromLatin1(backup::kFormat)},
                           {"version", backup::kVersion},
                           {"device", manifest.device},
                           {"created", manifest.created.toUTC().toString(Qt::ISODate)},
                           {"files", list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

FolderReport Failed(const QString& file, const QString& detail) {
    return {FolderIssue::WriteFailed, file, detail};
}

FolderReport ReadFile(const QString& dir, const QString& name, Bytes& bytes) {
    const auto read =
        files::ReadFileLimited(QDir(dir).filePath(name).toStdString(), kMaxFileBytes, bytes);
    if (!read) {
        return {FolderIssue::MissingFile, name, QString::fromStdString(read.error)};
    }
    return {};
}

// The files the manifest lists: name -> (size, checksum). Only the names a backup has count.
FolderReport ReadManifest(const QString& dir, std::map<QString, std::pair<qint64, QString>>& listed,
                          BackupManifest& manifest) {
    Bytes bytes;
    if (!ReadFile(dir, QString::fromLatin1(backup::kManifest), bytes).Ok()) {
        return {FolderIssue::NoManifest, QString::fromLatin1(backup::kManifest), {}};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    const QJsonObject root = doc.object();
    if (!doc.isObject() ||
        root.value("format").toString() != QString::fromLatin1(backup::kFormat) ||
        root.value("version").toInt() != backup::kVersion || !root.value("files").isArray()) {
        return {FolderIssue::BadManifest, QString::fromLatin1(backup::kManifest), {}};
    }
    for (const QJsonValue& entry : root.value("files").toArray()) {
        const QJsonObject file = entry.toObject();
        const QString name = file.value("name").toString();
        if (name.isEmpty() || listed.count(name) != 0 || !file.value("size").isDouble()) {
            return {FolderIssue::BadManifest, QString::fromLatin1(backup::kManifest), name};
        }
        listed[name] = {file.value("size").toInteger(-1), file.value("sha256").toString()};
    }
    manifest.device = root.value("device").toString();
    manifest.created = QDateTime::fromString(root.value("created").toString(), Qt::ISODate);
    return {};
}

// One file of the folder, checked against the manifest's size and checksum.
FolderReport ReadListed(const QString& dir,
                        const std::map<QString, std::pair<qint64, QString>>& listed,
                        const QString& name, Bytes& bytes) {
    const auto it = listed.find(name);
    if (it == listed.end()) {
        return {FolderIssue::MissingFile, name, {}};
    }
    if (FolderReport read = ReadFile(dir, name, bytes); !read.Ok()) {
        return read;
    }
    if (static_cast<qint64>(bytes.size()) != it->second.first ||
        Sha256(bytes).compare(it->second.second, Qt::CaseInsensitive) != 0) {
        return {FolderIssue::FileMismatch, name, {}};
    }
    return {};
}

int TextOf(FolderIssue issue) {
    switch (issue) {
        case FolderIssue::TargetNotEmpty:
            return text::kTextBackupTargetNotEmpty;
        case FolderIssue::NotAFolder:
            return text::kTextBackupNotAFolder;
        case FolderIssue::ParentNotAFolder:
            return text::kTextBackupParentNotAFolder;
        case FolderIssue::CannotCreate:
            return text::kTextBackupCannotCreate;
        case FolderIssue::NotPutInPlace:
            return text::kTextBackupNotPutInPlace;
        case FolderIssue::WriteFailed:
            return text::kTextBackupWriteFailed;
        case FolderIssue::NoManifest:
            return text::kTextBackupNoManifest;
        case FolderIssue::BadManifest:
            return text::kTextBackupBadManifest;
        case FolderIssue::MissingFile:
            return text::kTextBackupMissingFile;
        case FolderIssue::FileMismatch:
            return text::kTextBackupFileMismatch;
        case FolderIssue::BadContent:
            return text::kTextBackupBadContent;
        case FolderIssue::None:
            break;
    }
    return 0;
}

}  // namespace

QString BackupPresetName(int program) {
    return program == 0 ? QStringLiteral("current.qv")
                        : QStringLiteral("program-%1.qv").arg(program, 2, 10, QLatin1Char('0'));
}

FolderReport WriteBackupFiles(const QString& folder, const BackupImage& image,
                              const BackupManifest& manifest) {
    const Bytes blocks = files::EncodeDeviceBlocks(image.blocks);
    const auto list = FilesOf(image, blocks);
    for (const auto& [name, bytes] : list) {
        const auto written =
            files::WriteFileAtomically(QDir(folder).filePath(name).toStdString(), *bytes);
        if (!written) {
            return Failed(name, QString::fromStdString(written.error));
        }
    }
    const QByteArray json = ManifestJson(manifest, list);
    const Bytes jsonBytes(json.begin(), json.end());
    const QString name = QString::fromLatin1(backup::kManifest);
    const auto written =
        files::WriteFileAtomically(QDir(folder).filePath(name).toStdString(), jsonBytes);
    return written ? FolderReport{} : Failed(name, QString::fromStdString(written.error));
}

FolderReport ReadBackupFolder(const QString& dir, BackupImage& image, BackupManifest* manifest) {
    std::map<QString, std::pair<qint64, QString>> listed;
    BackupManifest readManifest;
    if (FolderReport read = ReadManifest(dir, listed, readManifest); !read.Ok()) {
        return read;
    }
    BackupImage read;
    for (int p = 0; p <= model::kPrograms; ++p) {
        const QString name = BackupPresetName(p);
        Bytes& bytes = read.presets[static_cast<std::size_t>(p)];
        if (FolderReport file = ReadListed(dir, listed, name, bytes); !file.Ok()) {
            return file;
        }
        if (files::CheckPresetBytes(bytes).issue != files::PresetIssue::None) {
            return {FolderIssue::BadContent, name, {}};
        }
    }
    const QString blocksName = QString::fromLatin1(backup::kBlocks);
    Bytes blocks;
    if (FolderReport file = ReadListed(dir, listed, blocksName, blocks); !file.Ok()) {
        return file;
    }
    if (!files::DecodeDeviceBlocks(blocks, read.blocks)) {
        return {FolderIssue::BadContent, blocksName, {}};
    }
    image = std::move(read);
    if (manifest != nullptr) {
        *manifest = readManifest;
    }
    return {};
}

QString FolderReportText(const FolderReport& report, const QString& dir, text::Language language) {
    if (report.Ok()) {
        return {};
    }
    const QString sentence = QString::fromUtf8(text::Text(TextOf(report.issue), language));
    switch (report.issue) {
        case FolderIssue::TargetNotEmpty:
        case FolderIssue::NotAFolder:
            return sentence.arg(dir);
        case FolderIssue::ParentNotAFolder:
            return sentence.arg(dir, report.file);
        case FolderIssue::CannotCreate:
            return sentence.arg(dir, report.detail);
        case FolderIssue::NotPutInPlace:
            return sentence.arg(report.file, dir, report.detail);
        case FolderIssue::WriteFailed:
            return sentence.arg(dir, report.file.isEmpty() ? report.detail
                                                           : QStringLiteral("%1: %2").arg(
                                                                 report.file, report.detail));
        default:
            break;
    }
    const QString detail =
        report.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(report.detail);
    return sentence.arg(dir, report.file) + detail;
}

}  // namespace korvo::session
