/*
 * Writes, closes and reads one frame inside a fixed buffer, and slices a closed frame into USB
 * reports. SetFrame or SetZeroFrame must come first, because they put the payload length into the
 * head; FinishFrame then reads that length back to place its two closing bytes. The size is not
 * kept as a field, so the size and view functions take it from the head at the time of the call.
 * An out-of-range length gives size 0, which they treat as no frame.
 */
#include "protocol/FrameBuffer.h"

#include <algorithm>
#include <cstring>

#include "model/ByteOrder.h"

namespace korvo::protocol {

int PayloadLength(const FrameBuffer& buffer) {
    // The signed cast turns lengths from 0x8000 upwards negative, so 0xFFFF reads as -1 and fails
    // the range test in FrameSize.
    return static_cast<std::int16_t>(model::ReadU16(buffer.frameBytes, frame::kLength));
}

std::size_t FrameSize(const FrameBuffer& buffer) {
    const int length = PayloadLength(buffer);
    if (length < 0 || length > frame::kMaxPayload) {
        return 0;
    }
    return static_cast<std::size_t>(length) + frame::kOverhead;
}

std::span<const std::uint8_t> FrameBytes(const FrameBuffer& buffer) {
    return std::span<const std::uint8_t>(buffer.frameBytes).first(FrameSize(buffer));
}

std::span<const std::uint8_t> Payload(const FrameBuffer& buffer) {
    const std::size_t size = FrameSize(buffer);
    if (size == 0) {
        return {};
    }
    return std::span<const std::uint8_t>(buffer.frameBytes)
        .subspan(frame::kHeadSize, size - frame::kOverhead);
}

FrameHead HeadOf(const FrameBuffer& buffer) {
    const auto& b = buffer.frameBytes;
    return FrameHead{b[frame::kCode], b[frame::kSub], b[frame::kSlot], b[frame::kChannel],
                     b[frame::kItem]};
}

void SetFrame(FrameBuffer& buffer, const FrameHead& head, std::span<const std::uint8_t> payload) {
    const std::size_t length = std::min<std::size_t>(payload.size(), frame::kMaxPayload);
    WriteHead(buffer.frameBytes, head, static_cast<int>(length));
    // An empty span may have a null data pointer, which memcpy must not get even for zero bytes.
    if (length > 0) {
        std::memcpy(buffer.frameBytes.data() + frame::kHeadSize, payload.data(), length);
    }
}

void SetZeroFrame(FrameBuffer& buffer, const FrameHead& head, int length) {
    const int clamped = std::clamp(length, 0, frame::kMaxPayload);
    WriteHead(buffer.frameBytes, head, clamped);
    std::memset(buffer.frameBytes.data() + frame::kHeadSize, 0, static_cast<std::size_t>(clamped));
}

void FinishFrame(FrameBuffer& buffer) {
    const std::size_t size = FrameSize(buffer);
    if (size == 0) {
        return;  // a length outside 0..8192 never leaves
    }
    // With L = 8 the size is 22 and end is 20: the checksum covers bytes 0..19 and goes to 20, the
    // terminator to 21.
    const std::size_t end = size - frame::kTrailerSize;
    buffer.frameBytes[end] =
        XorChecksum(std::span<const std::uint8_t>(buffer.frameBytes).first(end));
    buffer.frameBytes[end + 1] = frame::kTerminator;
    buffer.readyToSend = 1;
}

void ClearReceiveBuffer(FrameBuffer& buffer) {
    // Only the bookkeeping: bytes beyond rxCount are never read, so the image needs no wipe.
    buffer.rxChecksum = 0;
    buffer.rxTerminator = 0;
    buffer.rxCount = 0;
    buffer.synced = 0;
    // This also zeroes the length bytes, so PayloadLength gives 0 instead of the last frame's
    // length until a new head is in.
    std::memset(buffer.frameBytes.data(), 0, frame::kHeadSize);
}

void ClearSendBuffer(FrameBuffer& buffer) {
    std::memset(buffer.frameBytes.data() + frame::kSyncCount, 0,
                frame::kHeadSize - frame::kSyncCount);
    buffer.awaitingReply = 0;
    buffer.readyToSend = 0;
    buffer.bulkWrite = 0;
    buffer.waitTicks = 0;
    buffer.retries = 0;
    buffer.chunkOffset = 0;
    buffer.lastChunk = 0;
    buffer.notFromQueue = 0;
    buffer.bulkRead = 0;
    buffer.keepEdits = 0;
}

void BuildUsbChunk(FrameBuffer& send, UsbReport& report) {
    report.fill(0);
    // A frame of 150 bytes takes three calls: bytes 0..63, 64..127, then the last 22 with
    // lastChunk set. The strict comparison below makes a frame of exactly 128 bytes end with its
    // second, full chunk instead of an extra empty one.
    const auto size = static_cast<std::ptrdiff_t>(FrameSize(send));
    const std::ptrdiff_t offset = send.chunkOffset;
    if (offset + static_cast<std::ptrdiff_t>(kUsbChunkSize) < size) {
        std::memcpy(report.data() + 1, send.frameBytes.data() + offset, kUsbChunkSize);
        send.chunkOffset =
            static_cast<std::int16_t>(offset + static_cast<std::ptrdiff_t>(kUsbChunkSize));
        return;
    }
    if (size > offset) {
        std::memcpy(report.data() + 1, send.frameBytes.data() + offset,
                    static_cast<std::size_t>(size - offset));
    }
    send.lastChunk = 1;
}

}  // namespace korvo::protocol
