/*
 * Cuts a byte stream into frames that may be split across chunks at any point. AssembleBytes keeps
 * its whole state in the receive buffer, so the next call resumes where the last one stopped.
 * FrameParser repeats it over a chunk, tests each completed frame and clears the buffer before
 * going on. The terminator arrives after completion and is skipped by the next hunt, as it is no
 * sync byte.
 */
#include "protocol/ReceiveAssembler.h"

#include <algorithm>
#include <cstring>

namespace korvo::protocol {

namespace {

// Copies as many of the wanted bytes as the chunk holds; returns the count.
std::size_t Store(FrameBuffer& receive, std::span<const std::uint8_t> bytes, std::size_t from,
                  std::size_t wanted) {
    // The cap on wanted keeps the copy from running into the next part of the frame or past the
    // image.
    const std::size_t take = std::min(bytes.size() - from, wanted);
    std::memcpy(receive.frameBytes.data() + receive.rxCount, bytes.data() + from, take);
    receive.rxCount = static_cast<std::int16_t>(receive.rxCount + static_cast<std::int16_t>(take));
    return take;
}

}  // namespace

AssembleResult AssembleBytes(FrameBuffer& receive, std::span<const std::uint8_t> bytes) {
    constexpr auto kHead = static_cast<std::int16_t>(frame::kHeadSize);
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (receive.synced == 0) {
            // Hunting: only 0x5A counts, anything else is skipped without touching the count.
            if (bytes[i] == frame::kSyncByte) {
                // The sync bytes are stored because the checksum runs from byte 0.
                receive.frameBytes[static_cast<std::size_t>(receive.rxCount)] = frame::kSyncByte;
                ++receive.rxCount;
                if (receive.rxCount == static_cast<std::int16_t>(frame::kSyncCount)) {
                    receive.synced = 1;
                }
            }
            ++i;
            continue;
        }
        if (receive.rxCount < kHead) {
            i += Store(receive, bytes, i, static_cast<std::size_t>(kHead - receive.rxCount));
            // The length is tested before any payload is stored; a head announcing 9000 stops here
            // and cannot write past the image.
            if (receive.rxCount == kHead && FrameSize(receive) == 0) {
                return {i, AssembleStep::BadLength};
            }
            continue;
        }
        // With L = 8 end is 20: bytes 12..19 are payload and the next is the checksum. With L = 0
        // the checksum follows the head directly.
        const int end = static_cast<int>(frame::kHeadSize) + PayloadLength(receive);
        if (receive.rxCount < end) {
            i += Store(receive, bytes, i, static_cast<std::size_t>(end - receive.rxCount));
            continue;
        }
        if (receive.rxCount == end) {
            receive.rxChecksum = bytes[i];
            // The count is now past end, so further bytes are dropped until the buffer is cleared.
            ++receive.rxCount;
            return {i + 1, AssembleStep::FrameComplete};
        }
        ++i;  // past a completed frame that was not cleared: dropped
    }
    return {i, AssembleStep::Incomplete};
}

bool ReceivedChecksumMatches(const FrameBuffer& receive) {
    const std::size_t size = FrameSize(receive);
    if (size == 0) {
        return false;
    }
    const auto covered =
        std::span<const std::uint8_t>(receive.frameBytes).first(size - frame::kTrailerSize);
    return XorChecksum(covered) == receive.rxChecksum;
}

FrameView ViewOf(const FrameBuffer& receive) {
    return FrameView{HeadOf(receive), Payload(receive)};
}

FrameParser::FrameParser() : m_buffer(std::make_unique<FrameBuffer>()) {}

int FrameParser::Feed(std::span<const std::uint8_t> bytes, const Handler& handler) {
    int frames = 0;
    // Each result other than Incomplete has consumed at least one byte, so the loop comes to an
    // end.
    while (!bytes.empty()) {
        const AssembleResult result = AssembleBytes(*m_buffer, bytes);
        bytes = bytes.subspan(result.consumed);
        if (result.step == AssembleStep::Incomplete) {
            break;
        }
        if (result.step == AssembleStep::FrameComplete && ReceivedChecksumMatches(*m_buffer)) {
            ++frames;
            if (handler) {
                // The payload is a view into m_buffer, which the next frame overwrites, so a
                // handler must copy what it wants to keep.
                handler(ViewOf(*m_buffer));
            }
        } else {
            ++m_rejected;
        }
        ClearReceiveBuffer(*m_buffer);
    }
    return frames;
}

void FrameParser::Reset() {
    ClearReceiveBuffer(*m_buffer);
    m_rejected = 0;
}

}  // namespace korvo::protocol
