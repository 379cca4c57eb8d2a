#pragma once

// Byte rules of the routing matrix and the automatic mixer, below any widget.
//
// Matrix: output record bytes 112..129 hold one crosspoint per source column (inputs 1..16, the
// automixer bus, the echo-cancelled signal). Bit 7 routes the source to the output, bits 0..6
// hold the level, raw 0..100, shown as raw − 100 dB; a device byte with bits 0..6 above 100
// reads as 100 everywhere. The crosspoints travel in pieces 14..16.

#include <array>
#include <cstdint>

#include "model/Layout.h"

namespace korvo::model {

class ParamModel;

namespace mixer {

inline constexpr std::uint8_t kRouteBit = 0x80;
inline constexpr std::uint8_t kLevelMask = 0x7F;
inline constexpr int kLevelMax = 100;
inline constexpr int kLevelOffset = 100;                // shown dB = raw − 100
inline constexpr int kColumns = out::kCrosspointCount;  // 18
inline constexpr int kInputColumns = kChannels;         // 16
inline constexpr int kAutoMixColumn = 16;
inline constexpr int kEchoColumn = 17;
inline constexpr int kFirstPiece = out::kCrosspoints / kPieceSize;  // 14
inline constexpr int kHalfRows = kChannels / 2;                     // outputs shown at a time

constexpr bool Routed(std::uint8_t byte) {
    return (byte & kRouteBit) != 0;
}
// The level bits, limited to 0..100.
constexpr int Level(std::uint8_t byte) {
    const int bits = byte & kLevelMask;
    return bits > kLevelMax ? kLevelMax : bits;
}
constexpr int LevelDb(std::uint8_t byte) {
    return Level(byte) - kLevelOffset;
}
constexpr std::uint8_t WithRoute(std::uint8_t byte, bool routed) {
    return static_cast<std::uint8_t>((byte & kLevelMask) | (routed ? kRouteBit : 0));
}
// Levels beyond 0..100 are limited; the route bit stays.
constexpr std::uint8_t WithLevel(std::uint8_t byte, int level) {
    const int limited = level < 0 ? 0 : (level > kLevelMax ? kLevelMax : level);
    return static_cast<std::uint8_t>((byte & kRouteBit) | limited);
}
// The record piece that carries column c (0..17).
constexpr int PieceOf(int column) {
    return column / kPieceSize + kFirstPiece;
}

// First output of a half: outputs 1..8 (upper) or 9..16.
constexpr int FirstOutput(bool upperHalf) {
    return upperHalf ? 0 : kHalfRows;
}
constexpr bool InHalf(int output, bool upperHalf) {
    return output >= FirstOutput(upperHalf) && output < FirstOutput(upperHalf) + kHalfRows;
}

bool ValidCrosspoint(int output, int column);
std::uint8_t Crosspoint(const ParamModel& model, int output, int column);

// Sets the route bit of (output, column), keeps its level and copies the piece to the outputs
// linked with it.
void SetRoute(ParamModel& model, int output, int column, bool routed);
// Sets the level of (output, column), keeps its route bit and copies the piece to the linked
// outputs.
void SetLevel(ParamModel& model, int output, int column, int level);
// Every route of one output on or off (columns 0..15, then 16, then 17), with link copies.
void SetRow(ParamModel& model, int output, bool routed);
// A column on or off for the eight outputs on show (with link copies); the eight hidden outputs
// then take the whole byte of the first output on show, level included, without link copies.
void SetColumn(ParamModel& model, int column, bool routed, bool upperHalfShown);
// SetColumn for all 18 columns.
void SetAll(ParamModel& model, bool routed, bool upperHalfShown);

// How many routes are set per output and per column, over all 16 outputs.
struct RouteCounts {
    std::array<int, kChannels> perOutput{};
    std::array<int, kColumns> perColumn{};

    bool RowFull(int output) const;
    bool ColumnFull(int column) const;
    // Every column routed by all 16 outputs.
    bool AllRouted() const;
};
RouteCounts CountRoutes(const ParamModel& model);

}  // namespace mixer

// Automatic mixer block, as the page edits it in the system block (registers 136..184).
namespace automixer {

inline constexpr std::uint8_t kAutoBit = 0x02;  // takes part in automatic mixing
inline constexpr std::uint8_t kOnBit = 0x01;    // not muted
inline constexpr int kPriorityMax = 10;
inline constexpr int kGainMax = 84;
inline constexpr int kGainOffset = 72;  // shown dB = raw − 72
inline constexpr int kSlopeMax = 200;
inline constexpr int kResponseMax = 4995;
inline constexpr int kMasterGainMax = 840;

constexpr std::uint8_t Mode(bool automatic, bool muted) {
    return static_cast<std::uint8_t>((automatic ? kAutoBit : 0) | (muted ? 0 : kOnBit));
}
constexpr bool IsAutomatic(std::uint8_t mode) {
    return (mode & kAutoBit) != 0;
}
constexpr bool IsMuted(std::uint8_t mode) {
    return (mode & kOnBit) == 0;
}

}  // namespace automixer

}  // namespace korvo::model
