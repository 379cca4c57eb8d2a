#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::protocol {

// The camera control protocols the processor passes through to its camera line, in the order of
// the protocol drop-downs (the stored protocol byte).
enum class CameraProtocol : std::uint8_t { Visca = 0, PelcoD = 1, PelcoP = 2, Samsung = 3 };
inline constexpr int kCameraProtocols = 4;

// The camera commands, numbered as the command table's rows 0..20.
enum class CameraAction : std::uint8_t {
    Recall = 0,
    Store,
    Clear,
    Panorama,
    Up,
    Down,
    Left,
    Right,
    UpLeft,
    UpRight,
    DownLeft,
    DownRight,
    Stop,  // pan and tilt
    Tele,
    Wide,
    FocusNear,
    FocusFar,
    IrisOpen,
    IrisClose,
    ZoomStop,   // every protocol but VISCA: stop all motion
    FocusStop,  // VISCA only
};
inline constexpr int kCameraActions = 21;

namespace camera {
inline constexpr int kMinCamera = 1;
inline constexpr int kMaxCameraVisca = 7;  // VISCA addresses 0x81..0x87
inline constexpr int kMaxCamera = 64;
inline constexpr int kMinPreset = 1;  // presets as shown; the byte sent is shown + 1
inline constexpr int kMaxPreset = 64;
inline constexpr int kMinSpeed = 1;
inline constexpr int kMaxSpeedVisca = 20;
inline constexpr int kMaxSpeed = 63;
inline constexpr int kDefaultSpeed = 20;
inline constexpr std::uint8_t kPanoramaPreset = 0x7E;
// Kinds of the 0xA1/7 pass-through frame (its item byte).
inline constexpr std::uint8_t kKindMicEntry = 1;
inline constexpr std::uint8_t kKindCommand = 2;
inline constexpr std::uint8_t kKindClearAll = 3;
}  // namespace camera

// Where a camera command goes and with what values, as the camera panel holds them.
struct CameraTarget {
    CameraProtocol protocol = CameraProtocol::Visca;
    int camera = 1;                     // the camera number A
    int preset = camera::kMinPreset;    // the shown preset number; the byte sent is preset + 1
    int speed = camera::kDefaultSpeed;  // pan/tilt speed S
};

int MaxCameraNumber(CameraProtocol protocol);
int MaxCameraSpeed(CameraProtocol protocol);
std::string_view CameraProtocolName(CameraProtocol protocol);  // "VISCA", "PELCO-D" ...
// A protocol byte as stored in a MicEntry (0..3); nullopt for any other value.
std::optional<CameraProtocol> CameraProtocolFromByte(int value);
// True when the protocol has that command (focus stop exists for VISCA only).
bool CameraHasAction(CameraProtocol protocol, CameraAction action);

// The command bytes of one action, the protocol's check byte included. Empty when the protocol
// lacks the action or a value is out of its range (camera, preset, speed of that protocol).
std::vector<std::uint8_t> BuildCameraCommand(const CameraTarget& target, CameraAction action);

// Upper-case hex pairs separated by single spaces: "FF 01 00 08 14 14 31".
std::string HexPairs(const std::vector<std::uint8_t>& bytes);

// The command a camera button sends when released after `pressed`, or nullopt when its release
// sends nothing: the pad stops pan and tilt; zoom stops with 19; focus stops with 20 on VISCA and
// 19 elsewhere; iris stops with 19 on PELCO-P and SAMSUNG only. Single-shot commands (presets,
// stops) have no release.
std::optional<CameraAction> CameraReleaseAction(CameraProtocol protocol, CameraAction pressed);

}  // namespace korvo::protocol
