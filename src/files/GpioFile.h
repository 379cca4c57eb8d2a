#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/ParamModel.h"

namespace korvo::files {

// The six GPIO pin records (register 192, 144 bytes at system block offset 408) and the ".gpio"
// file, which holds exactly those 144 bytes in page form: no header, no length, no checksum.
namespace gpio {
inline constexpr int kPins = 6;
inline constexpr int kSelectablePins = 4;  // pins 5 and 6 are carried unchanged
inline constexpr int kRecordSize = 24;
inline constexpr int kBlockSize = kPins * kRecordSize;  // 144
inline constexpr int kCommandBytes = 16;
inline constexpr const char* kExtension = ".gpio";
// Byte offsets inside one pin record.
inline constexpr int kPinIndex = 0;
inline constexpr int kDirection = 1;    // 0 input, 1 output
inline constexpr int kControlType = 2;  // see InputType / OutputType
inline constexpr int kActive = 3;
inline constexpr int kTriggerType = 4;  // input: page form m, device form 2m + 1; output: mode
inline constexpr int kChannelSel = 5;   // high nibble: source or side; low nibble: channel
inline constexpr int kStepLevel = 6;
inline constexpr int kSceneOrCount = 7;  // scene 1..12, or the command's byte count
inline constexpr int kCommand = 8;       // 16 command bytes
// Values of the fields.
inline constexpr std::uint8_t kInput = 0;
inline constexpr std::uint8_t kOutput = 1;
enum InputType : std::uint8_t { kInScene = 0, kInRoute, kInGain, kInMute, kInCommand };
enum OutputType : std::uint8_t { kOutScene = 0, kOutLevel, kOutMute };
inline constexpr int kInputTypes = 5;
inline constexpr int kOutputTypes = 3;
inline constexpr int kGainStepZero = 12;  // step raw 0..24 shows raw - 12
inline constexpr int kGainStepMax = 24;
inline constexpr int kLevelZero = 72;  // level raw 0..72 shows raw - 72
inline constexpr int kLevelMax = 72;
inline constexpr int kScenes = 12;
inline constexpr int kOutputModes = 4;
inline constexpr int kRouteSources = 16;  // the high nibble holds sources 1..16 only
}  // namespace gpio

using GpioBlock = std::array<std::uint8_t, gpio::kBlockSize>;
using GpioRecord = std::span<std::uint8_t, gpio::kRecordSize>;
using ConstGpioRecord = std::span<const std::uint8_t, gpio::kRecordSize>;

GpioRecord PinRecord(GpioBlock& block, int pin);
ConstGpioRecord PinRecord(const GpioBlock& block, int pin);

// True when the record's control type uses a two-option trigger list (route, mute/unmute).
bool HasTwoTriggerOptions(ConstGpioRecord record);

// Device form to page form: every record gets its own pin index and every input pin's trigger
// value d becomes (d - 1) / 2 (0 and 1 both give 0).
GpioBlock GpioPageForm(std::span<const std::uint8_t, gpio::kBlockSize> device);
// Page form to device form: an input pin's trigger index m becomes 2m + 1 (at most 255).
GpioBlock GpioDeviceForm(const GpioBlock& page);

// The model's GPIO block (system block offset 408) in page form, and a page-form block written
// back into the model in device form. Registers are not marked here.
GpioBlock ModelGpioPageForm(const model::ParamModel& model);
void StoreGpioPageForm(model::ParamModel& model, const GpioBlock& page);

// The field resets of the page: a new direction or control type clears the other fields, sets
// the scene (or count) to 1 and clears the command.
void SetPinDirection(GpioRecord record, std::uint8_t direction);
void SetPinControlType(GpioRecord record, std::uint8_t type);

// The command as text: the first count bytes (at most 16) as upper-case hex pairs separated by
// single spaces, a line break after the eighth; cut after the last non-zero byte.
std::string GpioCommandText(ConstGpioRecord record);
// Typed text back to bytes: spaces and line breaks dropped, two characters a byte (a single last
// character is one digit), any other character counts as 0, at most 16 bytes; the count is the
// number of bytes stored. Empty text: count 0 and no bytes.
void SetGpioCommandFromText(GpioRecord record, const std::string& text);

enum class GpioFileStatus {
    Ok,
    OpenFailed,   // the file could not be opened or read
    TooShort,     // fewer than 144 bytes: nothing loaded
    BadField,     // a field holds a value no pin can have: not a GPIO file, nothing loaded
    WriteFailed,  // the file could not be written: any earlier file is unchanged
};

// The fields of a pin record a file is checked for.
enum class GpioField {
    Direction,
    ControlType,
    Active,
    TriggerType,
    ChannelSel,
    StepLevel,
    SceneOrCount,
    CommandBytes,
};

// A field out of its range: pin 0..5, the value found and the values allowed for this pin
// (which depend on its direction and control type).
struct GpioFieldIssue {
    int pin = 0;
    GpioField field = GpioField::Direction;
    int value = 0;
    int min = 0;
    int max = 0;
};

struct GpioFileReport {
    GpioFileStatus status = GpioFileStatus::Ok;
    bool notRegular = false;  // OpenFailed: a directory, a device, a pipe ...
    std::string error;        // OpenFailed: the system's reason
    std::size_t bytes = 0;    // TooShort: the bytes the file holds
    GpioFieldIssue issue;     // BadField
    bool Ok() const { return status == GpioFileStatus::Ok; }
};

// The first field of a page-form block that no pin can hold, pin 1 first (nullopt when every
// field is in range). Scenes may be 0 (the device's start-up value); bytes a pin's type does not
// use must be 0, command bytes beyond the count too. The pin index is not checked.
std::optional<GpioFieldIssue> CheckGpioPageForm(const GpioBlock& page);

// Reads the first 144 bytes of a file into block in page form: every record gets its own pin
// index, then every field is checked. block is unchanged unless the report is Ok.
GpioFileReport ReadGpioFile(const std::string& path, GpioBlock& block);
// Writes the 144 bytes atomically (temporary file renamed over the target).
GpioFileStatus WriteGpioFile(const std::string& path, const GpioBlock& block);
// The save name: ".gpio" is appended when the name contains ".gpio" nowhere.
std::string GpioSavePath(const std::string& chosen);

}  // namespace korvo::files
