/*
 * Stores a device's presets and blocks as a folder of files with a JSON manifest, and reads such a
 * folder back. Writing puts the data files down first and the manifest last, with the size and
 * SHA-256 of each. Reading loads the expected files into memory and hands them to
 * CheckBackupFiles, which needs no disk and goes from manifest to checksum to content; the
 * caller's image changes only when all of it holds. The first problem found becomes a
 * FolderReport, which FolderReportText turns into a sentence. BackupPresetName gives both
 * directions the same names.
 */
#include "session/BackupFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <map>

#include "files/AtomicFile.h"
#include "files/PresetFile.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::session {

namespace {

using namespace Qt::StringLiterals;

constexpr std::size_t kMaxFileBytes = 1 << 20;  // far above any file of a backup

using Bytes = std::vector<std::uint8_t>;

using Listing = std::map<QString, std::pair<qint64, QString>>;  // name -> (size, checksum)

QString Sha256(const Bytes& bytes) {
    return BackupChecksum(bytes);
}

// Every file of a backup with its bytes, in manifest order.
std::vector<std::pair<QString, const Bytes*>> FilesOf(const BackupImage& image,
                                                      const Bytes& blocks) {
    // The pointers borrow from `image` and `blocks`, so both must outlive the returned list.
    std::vector<std::pair<QString, const Bytes*>> files;
    for (int p = 0; p <= model::kPrograms; ++p) {
        files.emplace_back(BackupPresetName(p), &image.presets[static_cast<std::size_t>(p)]);
    }
    files.emplace_back(QString::fromLatin1(backup::kBlocks), &blocks);
    return files;
}

// Sizes and checksums come from the bytes in memory, not from a second read of the disk, so a file
// that was damaged on its way there fails the later check.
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

// The files the manifest lists: name -> (size, checksum). Only the names a backup has count.
FolderReport ReadManifest(const BackupFiles& files, Listing& listed, BackupManifest& manifest) {
    const auto file = files.find(QString::fromLatin1(backup::kManifest));
    if (file == files.end()) {
        return {FolderIssue::NoManifest, QString::fromLatin1(backup::kManifest), {}};
    }
    const Bytes& bytes = file->second.bytes;
    // fromRawData does not copy; the view serves only this parse, while `files` still owns the
    // bytes.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    const QJsonObject root = doc.object();
    if (!doc.isObject() ||
        root.value("format"_L1).toString() != QLatin1StringView(backup::kFormat) ||
        root.value("version"_L1).toInt() != backup::kVersion || !root.value("files"_L1).isArray()) {
        return {FolderIssue::BadManifest, QString::fromLatin1(backup::kManifest), {}};
    }
    for (const QJsonValue& entry : root.value("files"_L1).toArray()) {
        const QJsonObject listing = entry.toObject();
        const QString name = listing.value("name"_L1).toString();
        // An entry that is not an object yields an empty name and ends here too. A repeated name
        // is refused, since it would leave open which size and checksum count.
        if (name.isEmpty() || listed.count(name) != 0 || !listing.value("size"_L1).isDouble()) {
            return {FolderIssue::BadManifest, QString::fromLatin1(backup::kManifest), name};
        }
        // A size that is not a whole number, such as 12.5, becomes -1, which no file's length
        // equals, so that file fails later as FileMismatch.
        listed[name] = {listing.value("size"_L1).toInteger(-1),
                        listing.value("sha256"_L1).toString()};
    }
    // A missing device gives an empty string and an unreadable time an invalid QDateTime; neither
    // makes the manifest bad.
    manifest.device = root.value("device"_L1).toString();
    manifest.created = QDateTime::fromString(root.value("created"_L1).toString(), Qt::ISODate);
    return {};
}

// One file of the folder, checked against the manifest's size and checksum; `bytes` points at it
// once it holds.
FolderReport CheckListed(const BackupFiles& files, const Listing& listed, const QString& name,
                         const Bytes*& bytes) {
    const auto entry = listed.find(name);
    const auto file = files.find(name);
    if (entry == listed.end() || file == files.end()) {
        return {FolderIssue::MissingFile, name, {}};
    }
    const BackupFile& found = file->second;
    // A checksum that came with the file is used as it is; the bytes are hashed only when there is
    // none.
    const QString checksum = found.sha256.isEmpty() ? Sha256(found.bytes) : found.sha256;
    // Case is ignored because a manifest may hold its hex digits either way, while BackupChecksum
    // gives lower case.
    if (static_cast<qint64>(found.bytes.size()) != entry->second.first ||
        checksum.compare(entry->second.second, Qt::CaseInsensitive) != 0) {
        return {FolderIssue::FileMismatch, name, {}};
    }
    bytes = &found.bytes;
    return {};
}

// Has no default label, so a compiler that warns about unhandled enumerators can point out a new
// issue without a text. 0 stands for None, which FolderReportText answers before it calls here.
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

// Numbers are padded to two digits: 0 gives current.qv, 7 gives program-07.qv and 12 gives
// program-12.qv.
QString BackupPresetName(int program) {
    const auto name = [](int p) {
        return p == 0 ? QStringLiteral("current.qv")
                      : QStringLiteral("program-%1.qv").arg(p, 2, 10, QLatin1Char('0'));
    };
    // Made once: a folder's check names every preset.
    static const std::array<QString, model::kPrograms + 1> names = [&name] {
        std::array<QString, model::kPrograms + 1> all;
        for (int p = 0; p <= model::kPrograms; ++p) {
            all[static_cast<std::size_t>(p)] = name(p);
        }
        return all;
    }();
    // Only a number that IsProgramEntry accepts may index the table; for another the name is built
    // on the spot instead of reading outside the array.
    return model::IsProgramEntry(program) ? names[static_cast<std::size_t>(program)]
                                          : name(program);
}

FolderReport WriteBackupFiles(const QString& folder, const BackupImage& image,
                              const BackupManifest& manifest) {
    // Must live until the manifest is made, because `list` points to it.
    const Bytes blocks = files::EncodeDeviceBlocks(image.blocks);
    const auto list = FilesOf(image, blocks);
    for (const auto& [name, bytes] : list) {
        const auto written =
            files::WriteFileAtomically(QDir(folder).filePath(name).toStdString(), *bytes);
        if (!written) {
            return Failed(name, QString::fromStdString(written.error));
        }
    }
    // The manifest goes last: a write cut short in an empty folder leaves none, and reading that
    // folder gives NoManifest instead of a partial backup.
    const QByteArray json = ManifestJson(manifest, list);
    const Bytes jsonBytes(json.begin(), json.end());
    const QString name = QString::fromLatin1(backup::kManifest);
    const auto written =
        files::WriteFileAtomically(QDir(folder).filePath(name).toStdString(), jsonBytes);
    return written ? FolderReport{} : Failed(name, QString::fromStdString(written.error));
}

FolderReport ReadBackupFolder(const QString& dir, BackupImage& image, BackupManifest* manifest) {
    QStringList names{QString::fromLatin1(backup::kManifest), QString::fromLatin1(backup::kBlocks)};
    for (int p = 0; p <= model::kPrograms; ++p) {
        names.append(BackupPresetName(p));
    }
    BackupFiles files;
    std::map<QString, QString> unreadable;  // name -> the system's reason
    for (const QString& name : names) {
        Bytes bytes;
        const auto read =
            files::ReadFileLimited(QDir(dir).filePath(name).toStdString(), kMaxFileBytes, bytes);
        // A failed read is noted, not returned, so that the order of checks in CheckBackupFiles
        // decides what is reported.
        if (read) {
            files[name].bytes = std::move(bytes);
        } else {
            unreadable[name] = QString::fromStdString(read.error);
        }
    }
    FolderReport report = CheckBackupFiles(files, image, manifest);
    // A file that could not be read is absent from `files` and comes back as MissingFile; the
    // system's reason is added here. One that was read but is not in the manifest has no such
    // reason.
    if (const auto it = unreadable.find(report.file);
        report.issue == FolderIssue::MissingFile && it != unreadable.end()) {
        report.detail = it->second;
    }
    return report;
}

FolderReport CheckBackupFiles(const BackupFiles& files, BackupImage& image,
                              BackupManifest* manifest) {
    Listing listed;
    BackupManifest readManifest;
    if (FolderReport read = ReadManifest(files, listed, readManifest); !read.Ok()) {
        return read;
    }
    // Filled in place of `image`, so a refusal below leaves the caller's image as it was.
    BackupImage read;
    for (int p = 0; p <= model::kPrograms; ++p) {
        const QString name = BackupPresetName(p);
        const Bytes* bytes = nullptr;
        if (FolderReport file = CheckListed(files, listed, name, bytes); !file.Ok()) {
            return file;
        }
        // A matching checksum shows only that these are the bytes the manifest lists; this asks
        // whether they form a valid preset.
        if (files::CheckPresetBytes(*bytes).issue != files::PresetIssue::None) {
            return {FolderIssue::BadContent, name, {}};
        }
        read.presets[static_cast<std::size_t>(p)] = *bytes;
    }
    const QString blocksName = QString::fromLatin1(backup::kBlocks);
    const Bytes* blocks = nullptr;
    if (FolderReport file = CheckListed(files, listed, blocksName, blocks); !file.Ok()) {
        return file;
    }
    if (!files::DecodeDeviceBlocks(*blocks, read.blocks)) {
        return {FolderIssue::BadContent, blocksName, {}};
    }
    image = std::move(read);
    if (manifest != nullptr) {
        *manifest = readManifest;
    }
    return {};
}

QString BackupChecksum(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex());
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
            // Both strings go into one arg call, which fills the places in a single pass, so a %1
            // inside a folder name is not taken for a place to fill.
            return sentence.arg(dir, report.file);
        case FolderIssue::CannotCreate:
            return sentence.arg(dir, report.detail);
        case FolderIssue::NotPutInPlace:
            return sentence.arg(report.file, dir, report.detail);
        case FolderIssue::WriteFailed:
            // With a file named, the second argument reads like "current.qv: reason"; without one
            // it is the reason alone.
            return sentence.arg(dir, report.file.isEmpty() ? report.detail
                                                           : QStringLiteral("%1: %2").arg(
                                                                 report.file, report.detail));
        default:
            break;
    }
    // The detail is optional here, for instance the name of a bad manifest entry or the reason
    // added by ReadBackupFolder. It is appended after arg, so a % in it is left alone.
    const QString detail =
        report.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(report.detail);
    return sentence.arg(dir, report.file) + detail;
}

}  // namespace korvo::session
