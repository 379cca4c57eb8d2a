/*
 * Prints what differs between a device and a backup, one line per key and nothing for equal
 * values. Backup data is first loaded into a ParamModel by LoadBackupModel, so that both sides are
 * read through the same keys; settings without a key are compared as bytes and shown in hex.
 * PrintFolderDifferences compares a live model with the backup's program 0, while
 * PrintProgramDifferences loads each stored program from two images in turn. RestoredKeys limits
 * both to what a restore writes.
 */
#include "cli/DeviceDiff.h"

#include <memory>
#include <string_view>

#include "cli/KeyOutput.h"
#include "files/GpioFile.h"
#include "files/PresetFile.h"
#include "model/RegisterIds.h"
#include "model/RegisterMap.h"

namespace korvo::cli {

namespace {

QString Hex(std::span<const std::uint8_t> bytes) {
    QStringList pairs;
    for (const std::uint8_t byte : bytes) {
        // Padding to two digits keeps the bytes aligned: 10 and 255 give "0A FF".
        pairs << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return pairs.join(u' ');
}

void PrintBytes(QTextStream& out, const QString& name, std::span<const std::uint8_t> device,
                std::span<const std::uint8_t> backup) {
    // A difference in length counts as a difference too.
    if (!std::ranges::equal(device, backup)) {
        out << name << ": " << Hex(device) << " -> " << Hex(backup) << u'\n';
    }
}

// Returns a view into the given block and copies nothing, so the block must outlive the result.
// The id has to be one that the register table lists, because its entry supplies the offset and
// length.
std::span<const std::uint8_t> RegisterBytes(const model::SystemBlock& system, int id) {
    const model::RegisterSourceEntry* source = model::FindRegisterSource(id);
    return std::span<const std::uint8_t>(system).subspan(static_cast<std::size_t>(source->offset),
                                                         source->length);
}

// Camera entries as a restore writes them: with their own microphone number.
void PrintCamera(QTextStream& out, const QString& prefix, const model::CameraBlock& device,
                 const model::CameraBlock& backup) {
    for (int mic = 0; mic < model::kChannels; ++mic) {
        auto entry = [mic](const model::CameraBlock& block) {
            std::array<std::uint8_t, model::camera::kEntrySize> bytes{};
            std::copy_n(block.begin() + mic * model::camera::kEntrySize, bytes.size(),
                        bytes.begin());
            // The stored number is overwritten on both sides, so entries that differ in nothing
            // else print no line. The byte counts from 0 and the printed key from 1: mic 0 appears
            // as "camera.1".
            bytes[model::camera::kMicNumber] = static_cast<std::uint8_t>(mic);
            return bytes;
        };
        PrintBytes(out, QStringLiteral("%1camera.%2").arg(prefix).arg(mic + 1), entry(device),
                   entry(backup));
    }
}

// The keys a restore writes: no link groups, lock, language or global mute.
std::vector<const Key*> RestoredKeys(bool programOnly) {
    std::vector<const Key*> keys;
    for (const Key* key : programOnly ? PresetKeys() : DeviceKeys()) {
        const std::string_view name = key->name;
        const bool notWritten = key->def->area == Area::Links || name == "system.lock" ||
                                name == "system.language" || name == "system.mute";
        // Names are skipped per program because the model carries the whole name table, which
        // would otherwise be repeated under each program's prefix. The full list does not filter
        // them.
        if (!notWritten && !(programOnly && key->def->area == Area::ProgramName)) {
            keys.push_back(key);
        }
    }
    return keys;
}

}  // namespace

// The order matters: the system block goes in first, the preset is decoded over it, and the name
// entries are put right last. Replacing the whole system block also clears what an earlier call
// left there, so a model can be reused. The program number indexes presets and cameras directly
// and must lie within 0..kPrograms.
void LoadBackupModel(const session::BackupImage& image, int program, model::ParamModel& model) {
    model.System() = image.blocks.system;
    files::DecodePreset(image.presets[static_cast<std::size_t>(program)], model);
    // The program's name stays in its own entry; entry 0 keeps the backup's.
    const auto& preset = image.presets[static_cast<std::size_t>(program)];
    // Byte offset of a name entry within the system block; entry 3 starts three name sizes after
    // kProgramNames.
    const auto name = [](int entry) {
        return static_cast<std::ptrdiff_t>(model::sys::kProgramNames +
                                           entry * model::sys::kProgramNameSize);
    };
    std::copy_n(image.blocks.system.begin() + name(0), model::sys::kProgramNameSize,
                model.System().begin() + name(0));
    // For program 3 this fills entry 3 and leaves entry 0 as just restored. For program 0 both
    // copies hit entry 0, and the preset's name, written last, stays.
    std::copy_n(preset.begin() + files::preset::kNameOffset, model::sys::kProgramNameSize,
                model.System().begin() + name(program));
    model.Camera() = image.blocks.cameras[static_cast<std::size_t>(program)];
}

void PrintFolderDifferences(QTextStream& out, const model::ParamModel& device,
                            const session::BackupImage& backup, bool raw) {
    const auto restored = std::make_unique<model::ParamModel>();
    LoadBackupModel(backup, 0, *restored);
    PrintDifferences(out, device, *restored, RestoredKeys(false), raw);
    const model::SystemBlock& held = device.System();
    const model::SystemBlock& kept = backup.blocks.system;
    // These registers are compared straight from the two system blocks, bypassing the models,
    // since no key covers them.
    PrintBytes(out, QStringLiteral("system.tracking"), RegisterBytes(held, model::reg::kTracking),
               RegisterBytes(kept, model::reg::kTracking));
    PrintBytes(out, QStringLiteral("system.sensitivity.selector"),
               RegisterBytes(held, model::reg::kSensitivitySelect),
               RegisterBytes(kept, model::reg::kSensitivitySelect));
    const auto heldGpio = RegisterBytes(held, model::reg::kGpio);
    const auto keptGpio = RegisterBytes(kept, model::reg::kGpio);
    for (int pin = 0; pin < files::gpio::kPins; ++pin) {
        // Pin records lie back to back, so index 2 starts at twice the record size and prints as
        // "gpio.3".
        const auto at = static_cast<std::size_t>(pin * files::gpio::kRecordSize);
        PrintBytes(out, QStringLiteral("gpio.%1").arg(pin + 1),
                   heldGpio.subspan(at, files::gpio::kRecordSize),
                   keptGpio.subspan(at, files::gpio::kRecordSize));
    }
    // Camera set 0 belongs to the current settings, matching program 0 loaded above.
    PrintCamera(out, QString(), device.Camera(), backup.blocks.cameras[0]);
}

void PrintProgramDifferences(QTextStream& out, const session::BackupImage& device,
                             const session::BackupImage& backup, bool raw) {
    const auto held = std::make_unique<model::ParamModel>();
    const auto kept = std::make_unique<model::ParamModel>();
    const auto keys = RestoredKeys(true);
    // Starts at 1 because program 0, the current settings, is left to PrintFolderDifferences. The
    // two models are reused, with each round loading both sides again before comparing.
    for (int p = 1; p <= model::kPrograms; ++p) {
        LoadBackupModel(device, p, *held);
        LoadBackupModel(backup, p, *kept);
        const QString prefix = QStringLiteral("program.%1.").arg(p);
        PrintDifferences(out, *held, *kept, keys, raw, prefix);
        // The prefix already ends in a dot, so program 3 gives keys such as "program.3.camera.1".
        PrintCamera(out, prefix, held->Camera(), kept->Camera());
    }
}

}  // namespace korvo::cli
