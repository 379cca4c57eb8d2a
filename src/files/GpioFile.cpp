/*
 * Converts, edits, checks, loads and saves the block of GPIO pin records. Page form is what the
 * editing functions and the file use; device form is what the model's system block holds, and the
 * two differ in the trigger byte of input pins. A block leaves the model through
 * ModelGpioPageForm, is changed through the spans PinRecord returns, and goes back through
 * StoreGpioPageForm. A file's contents must pass the range check before they reach the caller's
 * block.
 */
#include "files/GpioFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "files/AtomicFile.h"
#include "model/Layout.h"

namespace korvo::files {

namespace {

constexpr int kMaxTrigger = 255;
constexpr int kBytesPerLine = 8;
constexpr int kHexBase = 16;
constexpr int kMaxByte = 0xFF;
constexpr int kMaxSideChannel = 0x1F;  // side 0..1 in the high nibble, channel 0..15 in the low

// Byte position in the whole block: pin 2 with offset 4 gives 2 * 24 + 4 = 52.
std::size_t At(int pin, int offset) {
    return static_cast<std::size_t>(pin * gpio::kRecordSize + offset);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

void ClearCommand(GpioRecord record) {
    std::fill(record.begin() + gpio::kCommand, record.end(), std::uint8_t{0});
}

// Type numbers overlap between the directions, so the direction must be looked at first: type 2 is
// gain on an input but mute on an output.
bool UsesSideAndChannel(ConstGpioRecord record) {
    const int type = record[gpio::kControlType];
    return record[gpio::kDirection] == gpio::kInput
               ? type == gpio::kInGain || type == gpio::kInMute
               : type == gpio::kOutLevel || type == gpio::kOutMute;
}

bool IsSceneType(ConstGpioRecord record) {
    const int type = record[gpio::kControlType];
    return record[gpio::kDirection] == gpio::kInput ? type == gpio::kInScene
                                                    : type == gpio::kOutScene;
}

bool IsCommandType(ConstGpioRecord record) {
    return record[gpio::kDirection] == gpio::kInput &&
           record[gpio::kControlType] == gpio::kInCommand;
}

// The values a field may hold in this record, by its direction and control type (both already
// in range).
std::pair<int, int> FieldRange(ConstGpioRecord record, GpioField field) {
    const bool output = record[gpio::kDirection] == gpio::kOutput;
    const int type = record[gpio::kControlType];
    switch (field) {
        case GpioField::Direction:
            return {gpio::kInput, gpio::kOutput};
        case GpioField::ControlType:
            // The largest type is one below the count: 0 to 4 for inputs, 0 to 2 for outputs.
            return {0, (output ? gpio::kOutputTypes : gpio::kInputTypes) - 1};
        case GpioField::Active:
            return {0, 1};
        case GpioField::TriggerType:
            // Outputs take modes 0 to 3. Inputs take 0 or 1 for route and mute, and only 0 for the
            // other types.
            return {0, output ? gpio::kOutputModes - 1 : (HasTwoTriggerOptions(record) ? 1 : 0)};
        case GpioField::ChannelSel:
            if (!output && type == gpio::kInRoute) {
                return {0, kMaxByte};  // source and destination, a nibble each
            }
            return {0, UsesSideAndChannel(record) ? kMaxSideChannel : 0};
        case GpioField::StepLevel:
            if (!output && type == gpio::kInGain) {
                return {0, gpio::kGainStepMax};
            }
            return {0, output && type == gpio::kOutLevel ? gpio::kLevelMax : 0};
        case GpioField::SceneOrCount:
            if (IsSceneType(record)) {
                return {0, gpio::kScenes};
            }
            // Types with neither a scene nor a command still accept 1, because SetPinControlType
            // stores 1 here for every type.
            return {0, IsCommandType(record) ? gpio::kCommandBytes : 1};
        case GpioField::CommandBytes:
            return {0, 0};  // beyond the count
    }
    return {0, 0};
}

// Reports the first bad field. Direction and control type lead the table because FieldRange relies
// on both to work out the later ranges. The pin number stays 0 here; CheckGpioPageForm fills it
// in.
std::optional<GpioFieldIssue> CheckRecord(ConstGpioRecord record) {
    constexpr std::array<std::pair<GpioField, int>, 7> kFields{{
        {GpioField::Direction, gpio::kDirection},
        {GpioField::ControlType, gpio::kControlType},
        {GpioField::Active, gpio::kActive},
        {GpioField::TriggerType, gpio::kTriggerType},
        {GpioField::ChannelSel, gpio::kChannelSel},
        {GpioField::StepLevel, gpio::kStepLevel},
        {GpioField::SceneOrCount, gpio::kSceneOrCount},
    }};
    for (const auto& [field, offset] : kFields) {
        const auto [min, max] = FieldRange(record, field);
        const int value = record[static_cast<std::size_t>(offset)];
        if (value < min || value > max) {
            return GpioFieldIssue{0, field, value, min, max};
        }
    }
    // The loop above has already limited a command's count to 16, so the offsets below stay inside
    // the record. With count 3, record bytes 8 to 10 are free and 11 to 23 must be zero. For other
    // types the count is 0 and all 16 bytes must be zero.
    const int count = IsCommandType(record) ? record[gpio::kSceneOrCount] : 0;
    for (int i = count; i < gpio::kCommandBytes; ++i) {
        const int value = record[static_cast<std::size_t>(gpio::kCommand + i)];
        if (value != 0) {
            return GpioFieldIssue{0, GpioField::CommandBytes, value, 0, 0};
        }
    }
    return std::nullopt;
}

}  // namespace

// The span is a view into block, so writes through it change the block, and it must not outlive
// it. A pin outside 0 to 5 is clamped: 9 gives the last record.
GpioRecord PinRecord(GpioBlock& block, int pin) {
    const auto index = static_cast<std::size_t>(std::clamp(pin, 0, gpio::kPins - 1));
    return GpioRecord(block.data() + index * gpio::kRecordSize, gpio::kRecordSize);
}

ConstGpioRecord PinRecord(const GpioBlock& block, int pin) {
    const auto index = static_cast<std::size_t>(std::clamp(pin, 0, gpio::kPins - 1));
    return ConstGpioRecord(block.data() + index * gpio::kRecordSize, gpio::kRecordSize);
}

bool HasTwoTriggerOptions(ConstGpioRecord record) {
    return record[gpio::kDirection] == gpio::kInput &&
           (record[gpio::kControlType] == gpio::kInRoute ||
            record[gpio::kControlType] == gpio::kInMute);
}

GpioBlock GpioPageForm(std::span<const std::uint8_t, gpio::kBlockSize> device) {
    GpioBlock page{};
    std::copy(device.begin(), device.end(), page.begin());
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        page[At(pin, gpio::kPinIndex)] = static_cast<std::uint8_t>(pin);
        // Only inputs are converted; an output's mode is the same in both forms. Device value 3
        // becomes (3 - 1) / 2 = 1. So does 4, which GpioDeviceForm then turns into 3, so even
        // values do not survive a round trip.
        if (page[At(pin, gpio::kDirection)] == gpio::kInput) {
            const int device = page[At(pin, gpio::kTriggerType)];
            page[At(pin, gpio::kTriggerType)] =
                static_cast<std::uint8_t>(std::max(device - 1, 0) / 2);
        }
    }
    return page;
}

GpioBlock GpioDeviceForm(const GpioBlock& page) {
    GpioBlock device = page;
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        if (device[At(pin, gpio::kDirection)] == gpio::kInput) {
            const int m = device[At(pin, gpio::kTriggerType)];
            // The cap keeps large values from wrapping in the byte: 200 would give 401, which
            // narrows to 145, but is stored as 255.
            device[At(pin, gpio::kTriggerType)] =
                static_cast<std::uint8_t>(std::min(2 * m + 1, kMaxTrigger));
        }
    }
    return device;
}

GpioBlock ModelGpioPageForm(const model::ParamModel& model) {
    // The copies between model and block rely on equal sizes, so a change to either constant stops
    // the build here.
    static_assert(model::sys::kGpioSize == gpio::kBlockSize);
    return GpioPageForm(std::span<const std::uint8_t, gpio::kBlockSize>(
        model.System().data() + model::sys::kGpio, gpio::kBlockSize));
}

void StoreGpioPageForm(model::ParamModel& model, const GpioBlock& page) {
    const GpioBlock device = GpioDeviceForm(page);
    std::copy(device.begin(), device.end(), model.System().begin() + model::sys::kGpio);
}

// Fields are cleared because their meaning and range depend on the type: a step level left over
// from a gain input would fail CheckRecord under a mute input.
void SetPinControlType(GpioRecord record, std::uint8_t type) {
    record[gpio::kControlType] = type;
    record[gpio::kActive] = 0;
    record[gpio::kTriggerType] = 0;
    record[gpio::kChannelSel] = 0;
    record[gpio::kStepLevel] = 0;
    record[gpio::kSceneOrCount] = 1;
    ClearCommand(record);
}

void SetPinDirection(GpioRecord record, std::uint8_t direction) {
    record[gpio::kDirection] = direction;
    // Type 0 is the scene type in both directions, so a pin whose direction changes starts out on
    // scene 1.
    SetPinControlType(record, 0);
}

std::string GpioCommandText(ConstGpioRecord record) {
    // The count byte is limited to 16 so that a larger value cannot lead to reads past the record.
    const int count = std::min<int>(record[gpio::kSceneOrCount], gpio::kCommandBytes);
    int shown = count;
    // Trailing zeros are left out of the text only; the record and its count stay as they are.
    // Count 3 with bytes 0A 00 00 gives "0A", while zeros before a non-zero byte are shown.
    while (shown > 0 && record[static_cast<std::size_t>(gpio::kCommand + shown - 1)] == 0) {
        --shown;
    }
    std::string text;
    for (int i = 0; i < shown; ++i) {
        if (i > 0) {
            // No separator precedes the first byte. Index 8 gets a line break, which makes two
            // lines of at most eight pairs.
            text += i % kBytesPerLine == 0 ? "\n" : " ";
        }
        std::array<char, 3> pair{};
        std::snprintf(pair.data(), pair.size(), "%02X",
                      record[static_cast<std::size_t>(gpio::kCommand + i)]);
        text += pair.data();
    }
    return text;
}

// Spaces go before pairing, so they do not separate bytes: "1 23" becomes "123" and is stored as
// 12 03, with count 2.
void SetGpioCommandFromText(GpioRecord record, const std::string& text) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits),
                 [](char c) { return c != ' ' && c != '\r' && c != '\n'; });
    // Clearing first leaves zeros beyond the new count, as CheckRecord demands, even when the new
    // command is shorter than the old one.
    ClearCommand(record);
    int count = 0;
    for (std::size_t i = 0; i < digits.size() && count < gpio::kCommandBytes; i += 2) {
        int value = HexDigit(digits[i]);
        if (i + 1 < digits.size()) {
            value = value * kHexBase + HexDigit(digits[i + 1]);
        }
        record[static_cast<std::size_t>(gpio::kCommand + count)] = static_cast<std::uint8_t>(value);
        ++count;
    }
    record[gpio::kSceneOrCount] = static_cast<std::uint8_t>(count);
}

std::optional<GpioFieldIssue> CheckGpioPageForm(const GpioBlock& page) {
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        if (auto issue = CheckRecord(PinRecord(page, pin))) {
            issue->pin = pin;
            return issue;
        }
    }
    return std::nullopt;
}

GpioFileReport ReadGpioFile(const std::string& path, GpioBlock& block) {
    GpioFileReport report;
    std::vector<std::uint8_t> bytes;
    // The limit lets at most 145 bytes in; a longer file is accepted, and the copy below takes its
    // first 144.
    if (const FileResult read = ReadFileLimited(path, gpio::kBlockSize, bytes); !read.Ok()) {
        report.status = GpioFileStatus::OpenFailed;
        report.notRegular = read.status == FileStatus::NotRegular;
        report.error = read.error;
        return report;
    }
    if (bytes.size() < static_cast<std::size_t>(gpio::kBlockSize)) {
        report.status = GpioFileStatus::TooShort;
        report.bytes = bytes.size();
        return report;
    }
    GpioBlock page{};
    std::copy_n(bytes.begin(), gpio::kBlockSize, page.begin());
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        // The stored index is overwritten, not checked. Trigger bytes need no conversion, as the
        // file already holds page form.
        page[At(pin, gpio::kPinIndex)] = static_cast<std::uint8_t>(pin);
    }
    if (const auto issue = CheckGpioPageForm(page)) {
        report.status = GpioFileStatus::BadField;
        report.issue = *issue;
        return report;
    }
    block = page;
    return report;
}

GpioFileStatus WriteGpioFile(const std::string& path, const GpioBlock& block) {
    // Each failure, whether a refused target or a failed write, becomes WriteFailed, and the
    // reason is not passed on.
    return WriteFileAtomically(path, block) ? GpioFileStatus::Ok : GpioFileStatus::WriteFailed;
}

std::string GpioSavePath(const std::string& chosen) {
    // The search covers the whole string, folders included, and minds case: "pins" becomes
    // "pins.gpio", "a.gpio.bak" stays, and "a.GPIO" becomes "a.GPIO.gpio".
    return chosen.find(gpio::kExtension) == std::string::npos ? chosen + gpio::kExtension : chosen;
}

}  // namespace korvo::files
