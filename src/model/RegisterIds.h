#pragma once

// Register ids by name. A register is what a 0xA1/6 write carries: its id selects the bytes
// (RegisterMap.h says where they come from). Every other file names a register through these.
namespace korvo::model::reg {

inline constexpr int kLanguage = 1;      // system offset 1
inline constexpr int kPanelLock = 2;     // system offset 2
inline constexpr int kGlobalOutput = 4;  // system offset 4: 0 every output muted
inline constexpr int kTracking = 40;     // 8 bytes of voice tracking, system offset 40
inline constexpr int kInputLinks = 48;   // the 16 input link groups
inline constexpr int kOutputLinks = 64;  // the 16 output link groups
inline constexpr int kMeeting = 70;      // 72 bytes, system offset 552
inline constexpr int kWallPanel = 112;   // 16 wall-panel icons
inline constexpr int kInputSettingsFirst = 128;
inline constexpr int kPhantom = 130;            // u16 mask
inline constexpr int kSensitivitySelect = 131;  // 10/20 dB mask, system offset 135
inline constexpr int kSensitivity = 132;        // 8 bytes, system offset 136
inline constexpr int kAutoMixMode = 136;        // 16 bytes, channel byte = input
inline constexpr int kAutoMixPriority = 152;    // 16 bytes, channel byte = input
inline constexpr int kAutoMixGain = 168;        // 16 bytes, channel byte = input
inline constexpr int kEcho = 176;               // the 16-byte extra system block
inline constexpr int kAutoMixGlobal = 184;      // 8 bytes, system offset 192
inline constexpr int kGpio = 192;               // 144 bytes, system offset 408

}  // namespace korvo::model::reg
