/*
 * Turns a camera action and a target into the bytes of one of four camera protocols.
 * BuildCameraCommand checks the target, picks a text template from kTable by action and protocol,
 * has Expand turn its tokens into bytes and finishes with AppendCheckByte. The numeric values of
 * both enums serve as table indexes, so enum order and table order must change together. A target
 * that fails a check gives an empty vector, not an error. CameraReleaseAction names the follow-up
 * action for a released button, which can be built the same way.
 */
#include "protocol/CameraCommands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

#include "model/Layout.h"

namespace korvo::protocol {

namespace {

// One row of the command table per action, one byte template per protocol (VISCA, PELCO-D,
// PELCO-P, SAMSUNG). Tokens: two hex digits = that byte; "A" = the protocol's address byte
// (VISCA 0x80 + A, PELCO-P A - 1, else A); "P" = preset byte; "S" = speed. Check bytes are not
// part of the templates. nullptr: the protocol lacks the command.
using RowTemplates = std::array<const char*, kCameraProtocols>;

// Rows are found by the numeric value of CameraAction and columns by that of CameraProtocol, so a
// new action needs its row at the matching position. PELCO-D templates need at least six bytes and
// SAMSUNG ones at least nine, because their check bytes read up to index 5 and index 8.
constexpr std::array<RowTemplates, kCameraActions> kTable{{
    {"A 01 04 3F 02 P FF", "FF A 00 07 00 P", "A0 A 00 07 00 P AF", "A0 A 01 00 07 P 00 00 00 AF"},
    {"A 01 04 3F 01 P FF", "FF A 00 03 00 P", "A0 A 00 03 00 P AF", "A0 A 01 00 03 P 00 00 00 AF"},
    {"A 01 04 3F 00 P FF", "FF A 00 05 00 P", "A0 A 00 05 00 P AF", "A0 A 01 00 05 P 00 00 00 AF"},
    {"A 01 04 3F 01 7E FF", "FF A 00 03 00 7E", "A0 A 00 03 00 7E AF",
     "A0 A 01 00 03 7E 00 00 00 AF"},
    {"A 01 06 01 00 S 03 01 FF", "FF A 00 08 S S", "A0 A 00 08 S S AF",
     "A0 A 01 00 08 00 S 00 FF AF"},
    {"A 01 06 01 00 S 03 02 FF", "FF A 00 10 S S", "A0 A 00 10 S S AF",
     "A0 A 01 00 10 00 S 00 FF AF"},
    {"A 01 06 01 S 00 01 03 FF", "FF A 00 04 S S", "A0 A 00 04 S S AF",
     "A0 A 01 00 04 S 00 00 FF AF"},
    {"A 01 06 01 S 00 02 03 FF", "FF A 00 02 S S", "A0 A 00 02 S S AF",
     "A0 A 01 00 02 S 00 00 FF AF"},
    {"A 01 06 01 S S 01 01 FF", "FF A 00 0C S S", "A0 A 00 0C S S AF",
     "A0 A 01 00 0C S S 00 FF AF"},
    {"A 01 06 01 S S 02 01 FF", "FF A 00 0A S S", "A0 A 00 0A S S AF",
     "A0 A 01 00 0A S S 00 FF AF"},
    {"A 01 06 01 S S 01 02 FF", "FF A 00 14 S S", "A0 A 00 14 S S AF",
     "A0 A 01 00 14 S S 00 FF AF"},
    {"A 01 06 01 S S 02 02 FF", "FF A 00 12 S S", "A0 A 00 12 S S AF",
     "A0 A 01 00 12 S S 00 FF AF"},
    {"A 01 06 01 S S 03 03 FF", "FF A 00 00 00 00", "A0 A 00 00 00 00 AF",
     "A0 A 01 00 00 00 00 00 FF AF"},
    {"A 01 04 07 25 FF", "FF A 00 20 00 00", "A0 A 00 20 00 00 AF", "A0 A 01 00 20 00 00 55 FF AF"},
    {"A 01 04 07 35 FF", "FF A 00 40 00 00", "A0 A 00 40 00 00 AF", "A0 A 01 00 40 00 00 55 FF AF"},
    {"A 01 04 08 30 FF", "FF A 01 00 00 00", "A0 A 02 00 00 00 AF", "A0 A 01 02 00 00 00 55 FF AF"},
    {"A 01 04 08 20 FF", "FF A 00 80 00 00", "A0 A 01 00 00 00 AF", "A0 A 01 01 00 00 00 55 FF AF"},
    {"A 01 04 0B 02 FF", "FF A 02 00 00 00", "A0 A 04 00 00 00 AF", "A0 A 01 10 00 00 00 00 FF AF"},
    {"A 01 04 0B 03 FF", "FF A 04 00 00 00", "A0 A 08 00 00 00 AF", "A0 A 01 08 00 00 00 00 FF AF"},
    {"A 01 04 07 00 FF", "FF A 00 00 00 00", "A0 A 00 00 00 00 AF", "A0 A 01 00 00 00 00 55 FF AF"},
    {"A 01 04 08 00 FF", nullptr, nullptr, nullptr},
}};

constexpr std::uint8_t kViscaAddressBase = 0x80;
// Bytes summed (PELCO-D) or the check taken from (SAMSUNG): 1..5 and 1..8.
constexpr std::size_t kPelcoDSumLast = 5;
constexpr std::size_t kSamsungSumLast = 8;
constexpr std::uint8_t kSamsungCheckBase = 0xFF;
constexpr int kHexBase = 16;

std::size_t Index(CameraProtocol protocol) {
    return static_cast<std::size_t>(protocol);
}

std::uint8_t AddressByte(CameraProtocol protocol, int camera) {
    switch (protocol) {
        case CameraProtocol::Visca:
            return static_cast<std::uint8_t>(kViscaAddressBase + camera);
        case CameraProtocol::PelcoP:
            // Camera 1 goes out as 0x00 and camera 64 as 0x3F.
            return static_cast<std::uint8_t>(camera - 1);
        default:
            return static_cast<std::uint8_t>(camera);
    }
}

// Splits the template at whitespace and emits one byte per token. The pattern must not be nullptr;
// BuildCameraCommand ensures this through CameraHasAction.
std::vector<std::uint8_t> Expand(const char* pattern, CameraProtocol protocol,
                                 const CameraTarget& target) {
    std::vector<std::uint8_t> bytes;
    std::istringstream tokens(pattern);
    std::string token;
    while (tokens >> token) {
        // The letters are tested before the hex parse because a lone "A" is also valid hex and
        // would otherwise become 0x0A.
        if (token == "A") {
            bytes.push_back(AddressByte(protocol, target.camera));
        } else if (token == "P") {
            // Shown presets 1..64 go out as 0x02..0x41, so they cannot collide with the fixed 7E
            // of the panorama row.
            bytes.push_back(static_cast<std::uint8_t>(target.preset + 1));
        } else if (token == "S") {
            bytes.push_back(static_cast<std::uint8_t>(target.speed));
        } else {
            // std::stoi throws on a token that is not hex, so a mistyped template shows up only
            // when that command is built.
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(token, nullptr, kHexBase)));
        }
    }
    return bytes;
}

// Both ends are inclusive. Only the low byte of the sum is kept, and at() throws if the frame has
// no byte at index last.
std::uint8_t SumOf(const std::vector<std::uint8_t>& bytes, std::size_t first, std::size_t last) {
    unsigned sum = 0;
    for (std::size_t i = first; i <= last; ++i) {
        sum += bytes.at(i);
    }
    return static_cast<std::uint8_t>(sum);
}

// Must run after Expand, since the check is computed from the finished frame and goes behind it,
// after the closing AF where there is one.
void AppendCheckByte(CameraProtocol protocol, std::vector<std::uint8_t>& bytes) {
    switch (protocol) {
        case CameraProtocol::Visca:
            return;
        case CameraProtocol::PelcoD:
            // The leading FF at index 0 is left out. Up for camera 1 at speed 20 gives 01 + 00 +
            // 08 + 14 + 14 = 31 hex.
            bytes.push_back(SumOf(bytes, 1, kPelcoDSumLast));
            return;
        case CameraProtocol::PelcoP: {
            std::uint8_t check = 0;
            // The XOR covers the whole frame, A0 and AF included. For Up, camera 1, speed 20, the
            // two equal speed bytes cancel and A0 ^ 08 ^ AF leaves 07.
            for (std::uint8_t byte : bytes) {
                check ^= byte;
            }
            bytes.push_back(check);
            return;
        }
        case CameraProtocol::Samsung:
            // The sum skips A0 at index 0 and AF at index 9. Up for camera 1 at speed 20 adds 01 +
            // 01 + 08 + 14 + FF = 11D hex, cut to 1D, and FF - 1D gives E2.
            bytes.push_back(
                static_cast<std::uint8_t>(kSamsungCheckBase - SumOf(bytes, 1, kSamsungSumLast)));
            return;
    }
}

bool InRange(int value, int lo, int hi) {
    return value >= lo && value <= hi;
}

}  // namespace

int MaxCameraNumber(CameraProtocol protocol) {
    return protocol == CameraProtocol::Visca ? camera::kMaxCameraVisca : camera::kMaxCamera;
}

int MaxCameraSpeed(CameraProtocol protocol) {
    return protocol == CameraProtocol::Visca ? camera::kMaxSpeedVisca : camera::kMaxSpeed;
}

std::string_view CameraProtocolName(CameraProtocol protocol) {
    constexpr std::array<std::string_view, kCameraProtocols> kNames{"VISCA", "PELCO-D", "PELCO-P",
                                                                    "SAMSUNG"};
    return kNames.at(Index(protocol));
}

std::optional<CameraProtocol> CameraProtocolFromByte(int value) {
    // The range test has to precede the cast, because the enum value is later used as a table
    // column.
    if (!InRange(value, 0, kCameraProtocols - 1)) {
        return std::nullopt;
    }
    return static_cast<CameraProtocol>(value);
}

bool CameraHasAction(CameraProtocol protocol, CameraAction action) {
    const auto row = static_cast<std::size_t>(action);
    // An action past the table gives false, but a protocol past the last column makes at() throw,
    // which is why BuildCameraCommand tests the protocol before calling this.
    return row < kTable.size() && kTable[row].at(Index(protocol)) != nullptr;
}

std::vector<std::uint8_t> BuildCameraCommand(const CameraTarget& target, CameraAction action) {
    const CameraProtocol protocol = target.protocol;
    // Preset and speed are checked even when the template uses neither, so a zoom command with
    // preset 0 also comes back empty. The speed limit follows the protocol: 40 passes for PELCO-D
    // but not for VISCA.
    if (Index(protocol) >= kCameraProtocols || !CameraHasAction(protocol, action) ||
        !InRange(target.camera, camera::kMinCamera, MaxCameraNumber(protocol)) ||
        !InRange(target.preset, camera::kMinPreset, camera::kMaxPreset) ||
        !InRange(target.speed, camera::kMinSpeed, MaxCameraSpeed(protocol))) {
        return {};
    }
    auto bytes =
        Expand(kTable[static_cast<std::size_t>(action)][Index(protocol)], protocol, target);
    AppendCheckByte(protocol, bytes);
    return bytes;
}

std::string HexPairs(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        // Holds exactly a space, two digits and the terminator.
        std::array<char, 4> pair{};
        std::snprintf(pair.data(), pair.size(), text.empty() ? "%02X" : " %02X", byte);
        text += pair.data();
    }
    return text;
}

std::optional<CameraAction> CameraReleaseAction(CameraProtocol protocol, CameraAction pressed) {
    switch (pressed) {
        case CameraAction::Up:
        case CameraAction::Down:
        case CameraAction::Left:
        case CameraAction::Right:
        case CameraAction::UpLeft:
        case CameraAction::UpRight:
        case CameraAction::DownLeft:
        case CameraAction::DownRight:
            return CameraAction::Stop;
        case CameraAction::Tele:
        case CameraAction::Wide:
            return CameraAction::ZoomStop;
        case CameraAction::FocusNear:
        case CameraAction::FocusFar:
            // The other protocols have nullptr in the FocusStop row, so asking for it there would
            // build an empty command.
            return protocol == CameraProtocol::Visca ? CameraAction::FocusStop
                                                     : CameraAction::ZoomStop;
        case CameraAction::IrisOpen:
        case CameraAction::IrisClose:
            if (protocol == CameraProtocol::PelcoP || protocol == CameraProtocol::Samsung) {
                return CameraAction::ZoomStop;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace korvo::protocol
