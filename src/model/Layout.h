#pragma once

// Byte layouts of the device image. They are at once the payload layouts of the protocol and of
// the preset file, so every offset here is part of those formats.

#include <cstddef>
#include <cstdint>

namespace korvo::model {

inline constexpr int kChannels = 16;
inline constexpr int kPieceSize = 8;  // records are compared, copied and sent 8 bytes at a time

inline constexpr int kInputRecordSize = 144;
inline constexpr int kOutputRecordSize = 136;
inline constexpr int kInputPieces = kInputRecordSize / kPieceSize;    // 18
inline constexpr int kOutputPieces = kOutputRecordSize / kPieceSize;  // 17
inline constexpr int kEqBands = 10;   // band slots per record; band 10 has no filter or control
inline constexpr int kNameSize = 8;

// InputChannelRecord, 144 bytes.
namespace in {
inline constexpr int kName = 0;          // char[8], NUL-terminated
inline constexpr int kOn = 8;            // 1 passes, 0 muted
inline constexpr int kPolarity = 9;
inline constexpr int kGain = 10;         // u16 0..48, raw - 36 dB, 0 = OFF
inline constexpr int kDelay = 12;        // u16 0..1470
inline constexpr int kHiddenLevel = 14;  // u8 0..100
inline constexpr int kFeedback = 15;     // u8 0 off, 1..4 FBX1..FBX4
inline constexpr int kCompThreshold = 24;
inline constexpr int kCompAttack = 25;
inline constexpr int kCompRelease = 26;
inline constexpr int kCompRatio = 27;
inline constexpr int kGateThreshold = 32;
inline constexpr int kGateAttack = 33;
inline constexpr int kGateRelease = 34;
inline constexpr int kGateRatio = 35;
inline constexpr int kHighPass = 40;     // crossover slot, 4 bytes
inline constexpr int kLowPass = 44;      // crossover slot, 4 bytes
inline constexpr int kBands = 48;        // 10 band slots of 8 bytes
inline constexpr int kAgcOn = 128;
inline constexpr int kAgcThreshold = 129;
inline constexpr int kAgcTarget = 130;
inline constexpr int kAgcRatio = 131;
inline constexpr int kAgcAttack = 132;   // u16
inline constexpr int kAgcRelease = 134;  // u16
inline constexpr int kSource = 136;
inline constexpr int kGenWave = 137;
inline constexpr int kGenLevel = 138;
inline constexpr int kGenFrequency = 140;  // u16
inline constexpr int kCrossoverPiece = kHighPass / kPieceSize;  // 5
inline constexpr int kFirstBandPiece = kBands / kPieceSize;     // 6
}  // namespace in

// OutputChannelRecord, 136 bytes.
namespace out {
inline constexpr int kName = 0;
inline constexpr int kOn = 8;
inline constexpr int kPolarity = 9;
inline constexpr int kGain = 10;   // u16
inline constexpr int kDelay = 12;  // u16 0..1470
inline constexpr int kLimiterThreshold = 16;
inline constexpr int kLimiterAttack = 17;
inline constexpr int kLimiterRelease = 18;
inline constexpr int kLimiterRatio = 19;
inline constexpr int kHighPass = 24;
inline constexpr int kLowPass = 28;
inline constexpr int kBands = 32;
inline constexpr int kCrosspoints = 112;     // 18 bytes: inputs 1..16, automixer bus, echo-cancelled
inline constexpr int kCrosspointCount = 18;
inline constexpr int kTail = 130;            // 6 bytes, not edited
inline constexpr std::uint8_t kCrosspointDefault = 0x8F;  // bit 7 routed, bits 0..6 level
inline constexpr int kCrossoverPiece = kHighPass / kPieceSize;  // 3
inline constexpr int kFirstBandPiece = kBands / kPieceSize;     // 4
}  // namespace out

// AutoMixBlock, 56 bytes (also SystemBlock 144..199).
namespace automix {
inline constexpr int kSize = 56;
inline constexpr int kInputFlags = 0;   // 16 x u8: bit 1 takes part, bit 0 on
inline constexpr int kPriority = 16;    // 16 x u8 0..10
inline constexpr int kGain = 32;        // 16 x u8 0..84, raw - 72 dB
inline constexpr int kSlope = 48;
inline constexpr int kOn = 50;
inline constexpr int kOutputOn = 51;
inline constexpr int kResponse = 52;    // u16, raw + 5 ms
inline constexpr int kMasterGain = 54;  // u16 0..840
}  // namespace automix

inline constexpr int kSysExtraSize = 16;
namespace sysextra {
inline constexpr int kEchoLocalMask = 0;   // u32
inline constexpr int kEchoRemoteMask = 4;  // u32
inline constexpr int kNoiseCanceller = 13;
}  // namespace sysextra

inline constexpr int kCameraBlockSize = 128;  // 16 MicEntry of 8 bytes
namespace camera {
inline constexpr int kEntrySize = 8;
inline constexpr int kEnable = 0;
inline constexpr int kMicNumber = 1;
inline constexpr int kPriority = 2;
inline constexpr int kPreset = 3;
inline constexpr int kCameraNumber = 4;
inline constexpr int kProtocol = 5;
}  // namespace camera

// SystemBlock, 644 bytes (offsets of the system block reply).
inline constexpr int kSystemBlockSize = 644;
namespace sys {
inline constexpr int kLanguage = 1;     // 0 Chinese, 1 English
inline constexpr int kPanelLock = 2;    // non-zero locked
inline constexpr int kGlobalOutput = 4; // 255 on, 0 all muted
inline constexpr int kTracking = 40;    // 8 bytes
inline constexpr int kInputLinks = 48;  // 16 bytes as reported by the device
inline constexpr int kOutputLinks = 64;
inline constexpr int kWallIcons = 112;  // 16 bytes, icon per program
inline constexpr int kPhantom = 130;    // u16 mask
inline constexpr int kSensitivitySelect = 135;  // 10/20 dB mask
inline constexpr int kSensitivity = 136;        // 8 bytes, a nibble per input
inline constexpr int kAutoMix = 144;            // 56 bytes
inline constexpr int kProgramNames = 200;       // 13 entries of 16 bytes
inline constexpr int kProgramNameSize = 16;
inline constexpr int kProgramEntries = 13;
inline constexpr int kGpio = 408;               // 144 bytes
inline constexpr int kGpioSize = 144;
inline constexpr int kMeeting = 552;            // 72 bytes
inline constexpr int kMeetingSize = 72;
}  // namespace sys

inline constexpr int kLevelBlockSize = 32;  // meters: 0..15 inputs, 16..31 outputs
inline constexpr int kPrograms = 12;        // stored programs 1..12; 0 is the current settings
static_assert(kPrograms + 1 == sys::kProgramEntries);
// A program number the device and the name table know: 0 (current settings) or 1..12.
constexpr bool IsProgramEntry(int program) {
    return program >= 0 && program <= kPrograms;
}

// Full image (0xA6 reply, image write and preset body), payload offsets.
namespace image {
inline constexpr int kInputs = 0;
inline constexpr int kOutputs = kInputs + kChannels * kInputRecordSize;       // 2304
inline constexpr int kAutoMix = kOutputs + kChannels * kOutputRecordSize;     // 4480
inline constexpr int kSysExtra = kAutoMix + automix::kSize;                   // 4536
inline constexpr int kCamera = kSysExtra + kSysExtraSize;                     // 4552
inline constexpr int kSize = kCamera + kCameraBlockSize;                      // 4680
}  // namespace image

}  // namespace korvo::model
