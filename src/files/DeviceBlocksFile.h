#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/ParamModel.h"

namespace korvo::files {

// The part of a device that preset files do not carry, as one binary file of named parts:
//
//   "KORVOBLK"  8 bytes
//   u16         format version (1)
//   u16         number of parts
//   per part:   u8 name length (1..32), the ASCII name, u32 length, the bytes
//
// Version 1 holds the parts "system" (the 644-byte system block as the device reported it:
// tracking, link groups, wall-panel icons, phantom power, sensitivity, program names, GPIO,
// meeting mode ...) and "camera.0" .. "camera.12" (the 128-byte camera block that came with the
// image of the current settings and of programs 1..12). Each name appears once; a reader refuses
// a missing or doubled part, a part of the wrong size and bytes after the last part. Parts with
// other names are skipped, so a later version can add some.
namespace blocks {
inline constexpr char kMagic[] = "KORVOBLK";
inline constexpr int kMagicSize = 8;
inline constexpr std::uint16_t kVersion = 1;
inline constexpr int kMaxNameLength = 32;
inline constexpr const char* kSystemPart = "system";
inline constexpr const char* kCameraPartPrefix = "camera.";
}  // namespace blocks

struct DeviceBlocks {
    model::SystemBlock system{};
    // Index 0: the current settings; 1..12: the stored programs.
    std::array<model::CameraBlock, model::kPrograms + 1> cameras{};
};

struct NamedPart {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> EncodeNamedParts(const std::vector<NamedPart>& parts);
// False for anything but a whole, well-formed file (parts then holds what was read so far).
bool DecodeNamedParts(std::span<const std::uint8_t> bytes, std::vector<NamedPart>& parts);

std::vector<std::uint8_t> EncodeDeviceBlocks(const DeviceBlocks& blocks);
// False (blocks unchanged) unless every part of version 1 is there exactly once, in its size.
bool DecodeDeviceBlocks(std::span<const std::uint8_t> bytes, DeviceBlocks& blocks);

}  // namespace korvo::files
