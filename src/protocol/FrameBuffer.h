#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "protocol/Frame.h"

namespace korvo::protocol {

// One frame image with the bookkeeping of the receive assembler and of the send engine. There is
// one per direction and link kind; a queued command (SendData) holds one too, so a queued frame
// carries its own flags into the send buffer.
struct FrameBuffer {
    // 12 head bytes, up to 8192 payload bytes, checksum and terminator.
    std::array<std::uint8_t, frame::kMaxFrameSize> frameBytes{};
    // receive side
    std::uint8_t rxChecksum = 0;    // checksum byte as it arrived
    std::uint8_t rxTerminator = 0;  // unused: the frame is complete at its checksum
    std::int16_t rxCount = 0;       // frame bytes stored so far
    std::int16_t synced = 0;        // 1 once three 0x5A were seen
    std::uint8_t checksumError = 0;
    // send side
    std::uint8_t awaitingReply = 0;  // sent, reply not yet accepted
    std::uint8_t readyToSend = 0;    // closed, waits for transmission
    std::uint8_t bulkWrite = 0;      // full-image write: longer reply wait
    std::uint8_t waitTicks = 0;
    std::uint8_t retries = 0;
    std::int16_t chunkOffset = 0;   // USB: frame offset of the next 64-byte chunk
    std::uint8_t lastChunk = 0;     // USB: the chunk with the frame end was built
    std::uint8_t notFromQueue = 0;  // built by the change scanner, not taken from the queue
    std::uint8_t bulkRead = 0;      // program store or full-image read: longer reply wait
    std::uint8_t keepEdits = 0;     // image read that keeps the operator's unacknowledged edits
};

// The announced payload length (signed 16-bit at offset 10), as the buffer holds it now.
int PayloadLength(const FrameBuffer& buffer);
// L + 14 for a length in 0..8192, else 0.
std::size_t FrameSize(const FrameBuffer& buffer);
// The whole frame, checksum and terminator included (empty when the length is out of range).
std::span<const std::uint8_t> FrameBytes(const FrameBuffer& buffer);
std::span<const std::uint8_t> Payload(const FrameBuffer& buffer);
FrameHead HeadOf(const FrameBuffer& buffer);

// Writes the head and copies the payload (cut at 8192 bytes); the frame is not yet closed.
void SetFrame(FrameBuffer& buffer, const FrameHead& head, std::span<const std::uint8_t> payload);
// Writes the head and a payload of `length` zero bytes.
void SetZeroFrame(FrameBuffer& buffer, const FrameHead& head, int length);

// Checksum over bytes 0 .. 11 + L at 12 + L, 0xAA at 13 + L, readyToSend set.
void FinishFrame(FrameBuffer& buffer);

// Receive side back to hunting for the sync bytes; checksumError is left for the owner to clear
// when a frame is accepted.
void ClearReceiveBuffer(FrameBuffer& buffer);
// Send side idle: flags and counters cleared, head cleared except the three sync bytes.
void ClearSendBuffer(FrameBuffer& buffer);

// USB output report: report id 0 and 64 data bytes.
inline constexpr std::size_t kUsbReportSize = 65;
inline constexpr std::size_t kUsbChunkSize = 64;
using UsbReport = std::array<std::uint8_t, kUsbReportSize>;

// Fills the next USB report from the send buffer: a full 64-byte chunk advances chunkOffset; the
// chunk holding the frame end is zero-padded and sets lastChunk (the offset stays).
void BuildUsbChunk(FrameBuffer& send, UsbReport& report);

}  // namespace korvo::protocol
