/*
 * Builds and checks the protocol's frames in plain byte buffers, with no state kept between calls.
 * Encoding fixes the payload length first, writes the head, copies the payload, and only then
 * computes the checksum, because that covers everything before it. Decoding runs the same layout
 * backwards and yields a view only when every test passes.
 */
#include "protocol/Frame.h"

#include <algorithm>
#include <cstring>

#include "model/ByteOrder.h"

namespace korvo::protocol {

std::uint8_t XorChecksum(std::span<const std::uint8_t> bytes) {
    // Eight bytes at a time, then folded; the receive path checks every frame this way.
    std::uint64_t wide = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        // XOR works on each byte lane separately, so the machine's byte order does not affect the
        // folded result. For 20 bytes, two words are taken here and the last loop adds bytes 16 to
        // 19.
        wide ^= word;
    }
    std::uint8_t sum = 0;
    for (int shift = 0; shift < 64; shift += 8) {
        sum ^= static_cast<std::uint8_t>(wide >> shift);
    }
    for (; i < bytes.size(); ++i) {
        sum ^= bytes[i];
    }
    return sum;
}

// Needs at least 12 bytes in out, which is not checked here.
void WriteHead(std::span<std::uint8_t> out, const FrameHead& head, int payloadLength) {
    for (std::size_t i = 0; i < frame::kSyncCount; ++i) {
        out[frame::kSync + i] = frame::kSyncByte;
    }
    out[frame::kZero1] = 0;
    out[frame::kZero2] = 0;
    out[frame::kCode] = head.code;
    out[frame::kSub] = head.sub;
    out[frame::kSlot] = head.slot;
    out[frame::kChannel] = head.channel;
    out[frame::kItem] = head.item;
    model::WriteU16(out, frame::kLength, static_cast<std::uint16_t>(payloadLength));
}

std::vector<std::uint8_t> EncodeFrame(const FrameHead& head,
                                      std::span<const std::uint8_t> payload) {
    const std::size_t length = std::min<std::size_t>(payload.size(), frame::kMaxPayload);
    std::vector<std::uint8_t> bytes(length + frame::kOverhead);
    WriteHead(bytes, head, static_cast<int>(length));
    std::copy_n(payload.begin(), length, bytes.begin() + frame::kHeadSize);
    // With an empty payload, end is 12: checksum at 12, terminator at 13, 14 bytes in all.
    const std::size_t end = frame::kHeadSize + length;
    bytes[end] = XorChecksum(std::span<const std::uint8_t>(bytes).first(end));
    bytes[end + 1] = frame::kTerminator;
    return bytes;
}

std::vector<std::uint8_t> EncodeFrame(std::uint8_t code, std::uint8_t sub, std::uint8_t slot,
                                      std::uint8_t channel, std::uint8_t item,
                                      std::span<const std::uint8_t> payload) {
    return EncodeFrame(FrameHead{code, sub, slot, channel, item}, payload);
}

std::optional<FrameView> DecodeFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < frame::kOverhead) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < frame::kSyncCount; ++i) {
        if (bytes[i] != frame::kSyncByte) {
            return std::nullopt;
        }
    }
    const auto length = static_cast<std::int16_t>(model::ReadU16(bytes, frame::kLength));
    // A length field of 0xFFFF reads as -1 and stops here, before the cast to size_t could make it
    // huge. The exact size match also keeps the reads at end and end + 1 in bounds.
    if (length < 0 || length > frame::kMaxPayload ||
        bytes.size() != frame::kOverhead + static_cast<std::size_t>(length)) {
        return std::nullopt;
    }
    const std::size_t end = frame::kHeadSize + static_cast<std::size_t>(length);
    if (bytes[end] != XorChecksum(bytes.first(end)) || bytes[end + 1] != frame::kTerminator) {
        return std::nullopt;
    }
    FrameView view;
    view.head = FrameHead{bytes[frame::kCode], bytes[frame::kSub], bytes[frame::kSlot],
                          bytes[frame::kChannel], bytes[frame::kItem]};
    // No copy is made, so the caller's bytes must outlive the view.
    view.payload = bytes.subspan(frame::kHeadSize, static_cast<std::size_t>(length));
    return view;
}

}  // namespace korvo::protocol
