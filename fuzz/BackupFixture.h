#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <memory>

#include "files/PresetFile.h"
#include "model/ParamModel.h"
#include "session/BackupFolder.h"

namespace korvo::fuzz {

// The backup the backup target changes one file of (its seeds are made from it too): thirteen
// presets that differ in one byte, the start-up system block, fixed link and date.
inline session::BackupImage FuzzBackupImage() {
    session::BackupImage image;
    auto model = std::make_unique<model::ParamModel>();
    for (int p = 0; p <= model::kPrograms; ++p) {
        model->Input(p % model::kChannels)[0] = static_cast<std::uint8_t>(p);
        image.presets[static_cast<std::size_t>(p)] = files::EncodePreset(*model);
    }
    image.blocks.system = model->System();
    return image;
}

inline session::BackupManifest FuzzBackupManifest() {
    return {QStringLiteral("tcp://127.0.0.1:8080"),
            QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc())};
}

}  // namespace korvo::fuzz
