#pragma once

// The rules of the setting dialogs' fields (input source and signal generator, feedback
// suppressor, phantom power, sensitivity, echo-canceller roles, meeting mode, wall-panel icons).
// The dialogs and korvoctl both edit these fields through the functions here, so each rule lives
// in one place. Indexes are 0-based (input 0..15, key 0..11); values outside their range are
// limited, never written as they came.
#include <cstdint>

#include "model/ParamModel.h"
#include "model/RegisterIds.h"

namespace korvo::model {

// --- input source and signal generator (input record piece 17) ------------------------------
inline constexpr int kSourceNone = 0;
inline constexpr int kSourceAnalog = 1;
inline constexpr int kSourceGenerator = 2;
inline constexpr int kWaveNone = 0;
inline constexpr int kWaveSine = 1;
inline constexpr int kWaveWhite = 2;
inline constexpr int kWavePink = 3;
inline constexpr int kGenFrequencyMin = 20;
inline constexpr int kGenFrequencyMax = 20000;
inline constexpr int kGenLevelMax = 72;                           // shown as raw - 72 dBFS
inline constexpr int kGeneratorPiece = in::kSource / kPieceSize;  // 17

// Choosing a source: the generator starts on a sine, the analog input clears the waveform.
void SetInputSource(InputRecord& record, int source);
// Choosing a waveform: a waveform means the generator, none the analog input.
void SetGeneratorWave(InputRecord& record, int wave);
// Both return the stored value.
int SetGeneratorFrequency(InputRecord& record, int hz);
int SetGeneratorLevel(InputRecord& record, int raw);
int GeneratorFrequency(const InputRecord& record);
// Every input's frequency into 20..20000 and level to at most 72 (the generator dialog does
// this when it opens; a frequency of 0 becomes 20).
void LimitGeneratorSettings(ParamModel& model);

// --- feedback suppressor (input byte 15, piece 1) --------------------------------------------
inline constexpr int kFeedbackMax = 4;  // 0 off, 1..4 FBX1..FBX4
inline constexpr int kFeedbackPiece = in::kFeedback / kPieceSize;
// Stores the choice and copies piece 1 to the input's link group (marked as sent there).
void SetFeedbackSuppressor(ParamModel& model, int input, int fbx);

// --- phantom power (register 130) and sensitivity (register 132) -----------------------------
inline constexpr int kSensitivitySteps = 5;  // 0dB, -10dB .. -40dB
bool PhantomOn(const SystemBlock& system, int input);
void SetPhantom(SystemBlock& system, int input, bool on);
int Sensitivity(const SystemBlock& system, int input);
void SetSensitivity(SystemBlock& system, int input, int step);

// --- echo-canceller roles (register 176) -----------------------------------------------------
inline constexpr int kEchoAutoMixerBit = 16;  // the automatic-mixer output: local or nothing
enum class EchoRole { None = 0, Local = 1, Remote = 2 };
EchoRole GetEchoRole(const SysExtraBlock& extra, int bit);
// An input is local or remote or neither, never both. False (nothing changed) for a bit outside
// 0..16 or a remote role for the automatic-mixer bit.
bool SetEchoRole(SysExtraBlock& extra, int bit, EchoRole role);
// A local or remote button: a lit one goes out, an unlit one lights and puts out its partner.
EchoRole ToggleEchoRole(EchoRole current, EchoRole pressed);

// --- meeting mode (register 70, system block 552..623) ---------------------------------------
namespace meeting {
inline constexpr int kMode = 0;   // 0 chairman, 1 free
inline constexpr int kCount = 1;  // participants - 1, 0..15
inline constexpr int kInputs = 8;
inline constexpr int kInputStride = 4;
inline constexpr int kSeatMode = 1;  // within an input's four bytes
inline constexpr int kLevelA = 2;
inline constexpr int kLevelB = 3;
inline constexpr int kModes = 2;
inline constexpr int kLevels = 73;  // "0" .. "-72"
}  // namespace meeting
// Block offset of a field: the global ones for input -1, an input's own otherwise.
int MeetingOffset(int field, int input = -1);
// Stored choice (limited to the field's list, so a hostile byte shows as a valid entry).
int MeetingChoice(const SystemBlock& system, int offset);
void SetMeetingChoice(SystemBlock& system, int offset, int index);

// --- wall-panel keys (register 112) ----------------------------------------------------------
inline constexpr int kWallKeys = 12;
inline constexpr int kWallIcons = 20;
inline constexpr int kWallBlockSize = 16;
// The icon of key 0..11; a byte outside 0..19 reads as icon 0.
int WallIcon(std::span<const std::uint8_t> block, int key);
void SetWallIcon(std::span<std::uint8_t> block, int key, int icon);

}  // namespace korvo::model
