#pragma once

#include <QString>
#include <QTextStream>

#include "model/ParamModel.h"
#include "session/BackupFolder.h"

namespace korvo::cli {

// A model holding a backup's program (0: the current settings) with the backup's system block.
void LoadBackupModel(const session::BackupImage& image, int program, model::ParamModel& model);

// What a restore would change on the device, "KEY: DEVICE -> BACKUP" a line: the current
// settings, the program names and the system settings a restore writes (keys where they have
// one; tracking, the 10/20 dB selector, GPIO pins and camera entries as hex bytes).
void PrintFolderDifferences(QTextStream& out, const model::ParamModel& device,
                            const session::BackupImage& backup, bool raw);
// The same for programs 1..12 read from the device, keys prefixed "program.N.".
void PrintProgramDifferences(QTextStream& out, const session::BackupImage& device,
                             const session::BackupImage& backup, bool raw);

}  // namespace korvo::cli
