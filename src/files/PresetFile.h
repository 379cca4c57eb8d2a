#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/ParamModel.h"

namespace korvo::files {

// The ".qv" preset file: a length-prefixed version text "1.00", the 16 input and 16 output
// records, program name entry 0, the AutoMixBlock and the SysExtraBlock; 4573 bytes in all.
namespace preset {
inline constexpr const char* kVersion = "1.00";
inline constexpr const char* kExtension = ".qv";
inline constexpr int kNameEntrySize = 16;
inline constexpr int kBodySize = model::kChannels * model::kInputRecordSize +
                                 model::kChannels * model::kOutputRecordSize + kNameEntrySize +
                                 model::automix::kSize + model::kSysExtraSize;  // 4568
inline constexpr int kFileSize = 1 + 4 + kBodySize;                             // 4573
// Where program name entry 0 (16 bytes) stands in the file.
inline constexpr int kNameOffset = 1 + 4 + model::kChannels * model::kInputRecordSize +
                                   model::kChannels * model::kOutputRecordSize;  // 4485
}  // namespace preset

enum class PresetStatus {
    Ok,
    OpenFailed,   // the file could not be opened or read at all
    BadContent,   // wrong version, short or damaged file: the model is unchanged
    WriteFailed,  // the file could not be written: any earlier file is unchanged
};

// Why a preset file could not be read or written, for a message that names the cause.
enum class PresetIssue {
    None,
    CannotOpen,      // `error` holds the system's reason
    NotRegularFile,  // a directory, a device, a pipe ...
    TooShort,        // `bytes` holds the file's size
    TooLong,         // larger than any preset (`bytes` the file's size, or with sizeKnown
                     // false the bytes read when the system gives no size)
    UnknownVersion,  // `version` holds the version text found
    ReadOnly,        // an existing file without write permission is not replaced
    CannotWrite,     // `error` holds the system's reason
};

struct PresetReport {
    PresetStatus status = PresetStatus::Ok;
    PresetIssue issue = PresetIssue::None;
    std::size_t bytes = 0;
    bool sizeKnown = true;
    std::string version;
    std::string error;
};

// Serialises the model. Copies SystemBlock 144..199 into the image AutoMixBlock first, as the
// device's own export does.
std::vector<std::uint8_t> EncodePreset(model::ParamModel& model);

// Reads a preset image into the model: shadows and blocks, then AutoMixBlock into SystemBlock and
// the shadows into the live records. Nothing changes unless the whole image is valid.
PresetStatus DecodePreset(std::span<const std::uint8_t> bytes, model::ParamModel& model);

// File forms. Writing goes to a temporary file in the same folder renamed over the target, so a
// failed export never leaves a half-written preset.
PresetStatus WritePreset(const std::string& path, model::ParamModel& model);
PresetStatus ReadPreset(const std::string& path, model::ParamModel& model);
// The same, with the cause of a failure.
PresetReport WritePresetReport(const std::string& path, model::ParamModel& model);
PresetReport ReadPresetReport(const std::string& path, model::ParamModel& model);
// Whether a preset may be written to path (the report of a refused target, else Ok).
PresetReport CheckPresetTarget(const std::string& path);
// Why bytes are not a preset image (issue None when they are one).
PresetReport CheckPresetBytes(std::span<const std::uint8_t> bytes);

// The export name: ".qv" is appended unless the name ends in ".qv" (in any letter case).
std::string PresetExportPath(const std::string& chosen);

}  // namespace korvo::files
