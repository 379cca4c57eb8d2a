#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "session/BackupFolder.h"

namespace korvo::session {

// The folder one backup goes to, checked whole before anything audible is sent, and the partial
// folder it is written in.
//
// Prepare() takes the path without a trailing slash and through its symbolic links; the folder
// must not exist yet (its missing parents are created) or be an empty, writable folder. It then
// makes the partial folder beside it ("NAME.partial-XXXXXX"), which proves the parent writable.
// The partial folder takes the live settings as a recovery preset ("current.qv") before the first
// recall, the rest of the backup at the end, and is renamed into place once complete. A backup
// that fails after the live settings were kept leaves it, so they are never lost; one that ends
// before that leaves nothing.
class BackupTarget {
public:
    BackupTarget() = default;
    BackupTarget(const BackupTarget&) = delete;
    BackupTarget& operator=(const BackupTarget&) = delete;
    BackupTarget(BackupTarget&& other) noexcept;
    BackupTarget& operator=(BackupTarget&& other) noexcept;
    ~BackupTarget();

    // Checks dir and makes the partial folder; on failure nothing is left behind and the report
    // names dir as given.
    static FolderReport Prepare(const QString& dir, BackupTarget& target);

    bool Prepared() const { return !m_partial.isEmpty(); }
    QString FinalPath() const { return m_final; }
    QString PartialPath() const { return m_partial; }
    // The recovery preset once written (empty before); in the backup itself once complete.
    QString RecoveryFile() const { return m_recoveryFile; }

    // The live settings as read before the first recall.
    FolderReport WriteRecovery(std::span<const std::uint8_t> preset);
    // Writes every file and the manifest into the partial folder and renames it into place.
    FolderReport Complete(const BackupImage& image, const BackupManifest& manifest);

private:
    void RemoveUnused();

    QString m_dir;        // as given, cleaned
    QString m_final;      // where the backup lands
    QString m_partial;    // where it is written
    bool m_kept = false;  // the partial folder holds something worth keeping
    QString m_recoveryFile;
};

// What Prepare() checks, with nothing created: whether dir can take a backup (a folder that
// cannot be created is found by Prepare() only).
FolderReport CheckBackupTarget(const QString& dir);

}  // namespace korvo::session
