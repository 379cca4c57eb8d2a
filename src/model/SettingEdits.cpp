/*
 * Reads and edits single settings inside the raw parameter bytes. Numeric choices are clamped
 * before they are stored, and readers that pick from a list show a stored value outside it as 0.
 * Masks and nibbles are changed by reading, altering and writing back the whole word, so the other
 * channels in it keep theirs. Setters given just a record or block change nothing beyond it; the
 * feedback suppressor takes the model because it also copies to the link group.
 */
#include "model/SettingEdits.h"

#include <algorithm>

#include "model/ByteOrder.h"

namespace korvo::model {

namespace {

constexpr int kNibbleBits = 4;
constexpr int kNibbleMask = 0xF;
constexpr int kInputsPerSensitivityWord = 8;
constexpr int kEchoLastBit = kEchoAutoMixerBit;

bool ValidInput(int input) {
    return input >= 0 && input < kChannels;
}

std::uint8_t Byte(int value) {
    return static_cast<std::uint8_t>(value);
}

void SetMaskBit(std::span<std::uint8_t> bytes, std::size_t at, int bit, bool on) {
    const auto mask = static_cast<std::uint32_t>(1U << bit);
    const std::uint32_t word = ReadU32(bytes, at);
    WriteU32(bytes, at, on ? (word | mask) : (word & ~mask));
}

bool MaskBit(std::span<const std::uint8_t> bytes, std::size_t at, int bit) {
    // The shift binds tighter than &, so the wanted bit is moved to position 0 first and then
    // tested.
    return (ReadU32(bytes, at) >> bit & 1U) != 0;
}

// Sensitivity: two little-endian 32-bit words, inputs 1..8 in the first, a nibble each.
std::size_t SensitivityWord(int input) {
    // Input 9 (0-based) gives 9 / 8 = 1, the second word at kSensitivity + 4, and SensitivityShift
    // gives 4 * (9 % 8) = 4, so its nibble is bits 4..7 of that word.
    return static_cast<std::size_t>(sys::kSensitivity + 4 * (input / kInputsPerSensitivityWord));
}
int SensitivityShift(int input) {
    return kNibbleBits * (input % kInputsPerSensitivityWord);
}

// Number of choices at a meeting offset; valid indexes run from 0 to one less. Bytes with no field
// of their own get 1, so SetMeetingChoice can store nothing but 0 there.
int MeetingLimit(int offset) {
    if (offset == meeting::kCount) {
        return kChannels;
    }
    if (offset < meeting::kInputs) {
        return offset == meeting::kMode ? meeting::kModes : 1;
    }
    // Offset 22 is field (22 - 8) % 4 = 2 of input 3, which is kLevelA with 73 choices.
    const int field = (offset - meeting::kInputs) % meeting::kInputStride;
    if (field == meeting::kSeatMode) {
        return meeting::kModes;
    }
    return field == meeting::kLevelA || field == meeting::kLevelB ? meeting::kLevels : 1;
}

}  // namespace

void SetInputSource(InputRecord& record, int source) {
    source = std::clamp(source, kSourceNone, kSourceGenerator);
    record[in::kSource] = Byte(source);
    // Choosing the generator again puts it back on the sine, whatever waveform it had.
    record[in::kGenWave] = Byte(source == kSourceGenerator ? kWaveSine : kWaveNone);
}

void SetGeneratorWave(InputRecord& record, int wave) {
    wave = std::clamp(wave, kWaveNone, kWavePink);
    // Clearing the waveform selects the analog input even if the source was none before.
    record[in::kSource] = Byte(wave == kWaveNone ? kSourceAnalog : kSourceGenerator);
    record[in::kGenWave] = Byte(wave);
}

int SetGeneratorFrequency(InputRecord& record, int hz) {
    hz = std::clamp(hz, kGenFrequencyMin, kGenFrequencyMax);
    WriteU16(record, in::kGenFrequency, static_cast<std::uint16_t>(hz));
    return hz;
}

int SetGeneratorLevel(InputRecord& record, int raw) {
    raw = std::clamp(raw, 0, kGenLevelMax);
    record[in::kGenLevel] = Byte(raw);
    return raw;
}

int GeneratorFrequency(const InputRecord& record) {
    return ReadU16(record, in::kGenFrequency);
}

void LimitGeneratorSettings(ParamModel& model) {
    for (int input = 0; input < kChannels; ++input) {
        auto& record = model.Input(input);
        // Frequencies already in range are not rewritten. The setter clamps what it is handed, so
        // passing the stored value back is enough: 30000 becomes 20000.
        if (GeneratorFrequency(record) < kGenFrequencyMin ||
            GeneratorFrequency(record) > kGenFrequencyMax) {
            SetGeneratorFrequency(record, GeneratorFrequency(record));
        }
        if (record[in::kGenLevel] > kGenLevelMax) {
            record[in::kGenLevel] = Byte(kGenLevelMax);
        }
    }
}

void SetFeedbackSuppressor(ParamModel& model, int input, int fbx) {
    if (!ValidInput(input)) {
        return;
    }
    model.Input(input)[in::kFeedback] = Byte(std::clamp(fbx, 0, kFeedbackMax));
    // Must follow the store, because the linked inputs are to get the piece with the new choice in
    // it.
    model.CopyInputPieceToLinked(input, kFeedbackPiece);
}

bool PhantomOn(const SystemBlock& system, int input) {
    // ValidInput comes first so that an input out of range never becomes a shift count.
    return ValidInput(input) && (ReadU16(system, sys::kPhantom) >> input & 1U) != 0;
}

void SetPhantom(SystemBlock& system, int input, bool on) {
    if (!ValidInput(input)) {
        return;
    }
    const auto mask = static_cast<std::uint16_t>(1U << input);
    const std::uint16_t word = ReadU16(system, sys::kPhantom);
    WriteU16(system, sys::kPhantom,
             static_cast<std::uint16_t>(on ? (word | mask) : (word & ~mask)));
}

int Sensitivity(const SystemBlock& system, int input) {
    if (!ValidInput(input)) {
        return 0;
    }
    const auto step = static_cast<int>(
        ReadU32(system, SensitivityWord(input)) >> SensitivityShift(input) & kNibbleMask);
    // A nibble can hold 0..15 but there are 5 steps, so a stored 7 reads as step 0.
    return step < kSensitivitySteps ? step : 0;
}

void SetSensitivity(SystemBlock& system, int input, int step) {
    if (!ValidInput(input)) {
        return;
    }
    step = std::clamp(step, 0, kSensitivitySteps - 1);
    const int shift = SensitivityShift(input);
    const std::uint32_t word = ReadU32(system, SensitivityWord(input));
    // The old nibble has to go before the new one is or-ed in, or their bits would mix: step 1
    // over an old 2 would give 3.
    const auto cleared = word & ~(static_cast<std::uint32_t>(kNibbleMask) << shift);
    WriteU32(system, SensitivityWord(input), cleared | static_cast<std::uint32_t>(step) << shift);
}

EchoRole GetEchoRole(const SysExtraBlock& extra, int bit) {
    if (bit < 0 || bit > kEchoLastBit) {
        return EchoRole::None;
    }
    // Local is tested first, so a bit set in both masks reads as local.
    if (MaskBit(extra, sysextra::kEchoLocalMask, bit)) {
        return EchoRole::Local;
    }
    const bool remote = bit < kChannels && MaskBit(extra, sysextra::kEchoRemoteMask, bit);
    return remote ? EchoRole::Remote : EchoRole::None;
}

bool SetEchoRole(SysExtraBlock& extra, int bit, EchoRole role) {
    if (bit < 0 || bit > kEchoLastBit || (bit == kEchoAutoMixerBit && role == EchoRole::Remote)) {
        return false;
    }
    // For an input both masks are written, so taking one role drops the other and None clears
    // both.
    SetMaskBit(extra, sysextra::kEchoLocalMask, bit, role == EchoRole::Local);
    if (bit < kChannels) {
        SetMaskBit(extra, sysextra::kEchoRemoteMask, bit, role == EchoRole::Remote);
    }
    return true;
}

EchoRole ToggleEchoRole(EchoRole current, EchoRole pressed) {
    return current == pressed ? EchoRole::None : pressed;
}

int MeetingOffset(int field, int input) {
    if (input < 0) {
        return field;
    }
    // Field 2 of input 3 is 8 + 4 * 3 + 2 = 22. An input above the last one is taken as the last.
    return meeting::kInputs + meeting::kInputStride * std::clamp(input, 0, kChannels - 1) + field;
}

int MeetingChoice(const SystemBlock& system, int offset) {
    if (offset < 0 || offset >= sys::kMeetingSize) {
        return 0;
    }
    const int value = system[static_cast<std::size_t>(sys::kMeeting + offset)];
    // Reading and storing treat excess differently: a level byte of 100 reads as 0, while
    // SetMeetingChoice limits an index of 100 to 72.
    return value < MeetingLimit(offset) ? value : 0;
}

void SetMeetingChoice(SystemBlock& system, int offset, int index) {
    if (offset < 0 || offset >= sys::kMeetingSize) {
        return;
    }
    system[static_cast<std::size_t>(sys::kMeeting + offset)] =
        Byte(std::clamp(index, 0, MeetingLimit(offset) - 1));
}

int WallIcon(std::span<const std::uint8_t> block, int key) {
    // The span's own size is checked too, since a caller may pass a block shorter than the 12
    // keys.
    if (key < 0 || key >= kWallKeys || static_cast<std::size_t>(key) >= block.size()) {
        return 0;
    }
    const int icon = block[static_cast<std::size_t>(key)];
    return icon < kWallIcons ? icon : 0;
}

void SetWallIcon(std::span<std::uint8_t> block, int key, int icon) {
    if (key < 0 || key >= kWallKeys || static_cast<std::size_t>(key) >= block.size()) {
        return;
    }
    block[static_cast<std::size_t>(key)] = Byte(std::clamp(icon, 0, kWallIcons - 1));
}

}  // namespace korvo::model
