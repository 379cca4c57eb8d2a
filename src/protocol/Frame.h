#pragma once

// The one frame format of every link, in both directions:
//   5A 5A 5A 00 00 code sub slot channel item length(le16) payload[length] checksum AA
// The checksum is the XOR of every byte before it, the sync bytes included.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvo::protocol {

namespace frame {
inline constexpr std::size_t kSync = 0;   // three 0x5A
inline constexpr std::size_t kZero1 = 3;  // sent as 0, ignored on receipt
inline constexpr std::size_t kZero2 = 4;
inline constexpr std::size_t kCode = 5;
inline constexpr std::size_t kSub = 6;
inline constexpr std::size_t kSlot = 7;
inline constexpr std::size_t kChannel = 8;
inline constexpr std::size_t kItem = 9;
inline constexpr std::size_t kLength = 10;    // signed 16-bit, little-endian
inline constexpr std::size_t kHeadSize = 12;  // payload starts here
inline constexpr std::size_t kSyncCount = 3;
inline constexpr std::size_t kTrailerSize = 2;                      // checksum, terminator
inline constexpr std::size_t kOverhead = kHeadSize + kTrailerSize;  // 14
inline constexpr int kMaxPayload = 8192;
inline constexpr std::size_t kMaxFrameSize = kHeadSize + kMaxPayload + kTrailerSize;
inline constexpr std::uint8_t kSyncByte = 0x5A;
inline constexpr std::uint8_t kTerminator = 0xAA;
}  // namespace frame

// Command codes (to the device) and reply codes (from the device).
namespace code {
inline constexpr std::uint8_t kWrite = 0xA1;         // piece, name, register, raw block
inline constexpr std::uint8_t kSystem = 0xA2;        // system block read / its reply
inline constexpr std::uint8_t kChannelWrite = 0xA3;  // a whole channel record
inline constexpr std::uint8_t kChannelReply = 0xA4;
inline constexpr std::uint8_t kStoreProgram = 0xA5;
inline constexpr std::uint8_t kReadImage = 0xA6;
inline constexpr std::uint8_t kWriteImage = 0xA7;
inline constexpr std::uint8_t kAck = 0xA8;
inline constexpr std::uint8_t kLevels = 0xA9;
inline constexpr std::uint8_t kAck2 = 0xAA;
inline constexpr std::uint8_t kDeviceError = 0xAB;
}  // namespace code

namespace sub {
inline constexpr std::uint8_t kInputPiece = 1;   // 0xA1/1, 0xA3/1, 0xA4/1
inline constexpr std::uint8_t kOutputPiece = 4;  // 0xA1/4, 0xA3/4, 0xA4/4
inline constexpr std::uint8_t kProgramName = 5;  // 0xA1/5, 0xA2/5
inline constexpr std::uint8_t kRegister = 6;     // 0xA1/6
inline constexpr std::uint8_t kSystemBlock = 6;  // 0xA2/6
inline constexpr std::uint8_t kRaw = 7;          // 0xA1/7
inline constexpr std::uint8_t kLevelPoll = 8;    // 0xA9/8
}  // namespace sub

struct FrameHead {
    std::uint8_t code = 0;
    std::uint8_t sub = 0;
    std::uint8_t slot = 0;
    std::uint8_t channel = 0;
    std::uint8_t item = 0;

    bool operator==(const FrameHead&) const = default;
};

// A complete, checked frame; the payload refers to the bytes it was decoded from.
struct FrameView {
    FrameHead head;
    std::span<const std::uint8_t> payload;
};

// XOR of all bytes.
std::uint8_t XorChecksum(std::span<const std::uint8_t> bytes);

// Writes sync, zeros, head fields and the length into the first 12 bytes of out.
void WriteHead(std::span<std::uint8_t> out, const FrameHead& head, int payloadLength);

// A whole frame, checksum and terminator included. The payload is cut at 8192 bytes.
std::vector<std::uint8_t> EncodeFrame(const FrameHead& head, std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> EncodeFrame(std::uint8_t code, std::uint8_t sub, std::uint8_t slot,
                                      std::uint8_t channel, std::uint8_t item,
                                      std::span<const std::uint8_t> payload);

// Decodes exactly one frame: sync bytes, length 0..8192 fitting the bytes, checksum and
// terminator must all be right.
std::optional<FrameView> DecodeFrame(std::span<const std::uint8_t> bytes);

}  // namespace korvo::protocol
