#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "files/DeviceBlocksFile.h"
#include "model/Layout.h"
#include "text/Language.h"

namespace korvo::session {

// Everything a backup holds of one device.
struct BackupImage {
    // Index 0: the current settings; 1..12: the stored programs. Each is a whole preset file
    // whose name entry holds the program's name.
    std::array<std::vector<std::uint8_t>, model::kPrograms + 1> presets;
    files::DeviceBlocks blocks;
};

struct BackupManifest {
    QString device;     // the link the backup was read over
    QDateTime created;  // UTC
};

// A backup folder holds one preset file per program ("current.qv", "program-01.qv" ..
// "program-12.qv"), the blocks presets do not carry ("device.blocks") and "manifest.json": the
// device link, the date and, per file, its size and SHA-256. A folder is written beside its final
// place and renamed into it once every file (the manifest last) is on disk, so a failed backup
// never leaves a folder that looks complete (see BackupTarget).
namespace backup {
inline constexpr const char* kManifest = "manifest.json";
inline constexpr const char* kBlocks = "device.blocks";
inline constexpr const char* kFormat = "korvo-backup";
inline constexpr int kVersion = 1;
}  // namespace backup

QString BackupPresetName(int program);  // 0 current.qv, k program-kk.qv

enum class FolderIssue {
    None,
    TargetNotEmpty,    // the folder to write exists and holds something
    NotAFolder,        // the target is a file, a link to one or a link to nothing
    ParentNotAFolder,  // `file`, on the way to the target, is not a folder
    CannotCreate,      // the target's parent or the partial folder cannot be made (`detail`)
    NotPutInPlace,     // the backup is whole in `file` but cannot be renamed into place
    WriteFailed,       // `detail` holds the system's reason
    NoManifest,        // no readable manifest: not a backup, or an unfinished one
    BadManifest,       // the manifest is not one this program writes
    MissingFile,       // `file` is listed (or needed) but not there
    FileMismatch,      // `file` differs from its size or checksum in the manifest
    BadContent,        // `file` matches its checksum but is not what its name says
};

struct FolderReport {
    FolderIssue issue = FolderIssue::None;
    QString file;
    QString detail;
    bool Ok() const { return issue == FolderIssue::None; }
};

// Writes every file of a backup, the manifest last, into an existing folder.
FolderReport WriteBackupFiles(const QString& folder, const BackupImage& image,
                              const BackupManifest& manifest);
// Reads and checks a whole backup folder: manifest, every file's size and checksum, and every
// file's content. image (and manifest) change only when everything holds.
FolderReport ReadBackupFolder(const QString& dir, BackupImage& image,
                              BackupManifest* manifest = nullptr);

// One file of a backup folder as read: its bytes and, where the reader already knows it, their
// SHA-256 (hex); empty, it is computed when the file is checked.
struct BackupFile {
    std::vector<std::uint8_t> bytes;
    QString sha256;
};
using BackupFiles = std::map<QString, BackupFile>;  // by file name, the manifest's included

// What ReadBackupFolder checks, on the folder's files once read (it reads them, then calls this):
// a file absent from `files` is missing from the folder. image (and manifest) change only when
// everything holds.
FolderReport CheckBackupFiles(const BackupFiles& files, BackupImage& image,
                              BackupManifest* manifest = nullptr);
// The SHA-256 of a file in lower-case hex, as the manifest lists it.
QString BackupChecksum(std::span<const std::uint8_t> bytes);

// The report as a sentence naming the folder and the file.
QString FolderReportText(const FolderReport& report, const QString& dir, text::Language language);

}  // namespace korvo::session
