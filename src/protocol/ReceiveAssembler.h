#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "protocol/FrameBuffer.h"

namespace korvo::protocol {

enum class AssembleStep {
    Incomplete,     // every byte taken, the frame is not complete yet
    FrameComplete,  // the checksum byte arrived; the frame awaits its test
    BadLength,      // the head announced a length outside 0..8192
};

struct AssembleResult {
    std::size_t consumed = 0;  // bytes of the chunk taken, up to and including the deciding byte
    AssembleStep step = AssembleStep::Incomplete;
};

// Feeds bytes into a receive buffer until a frame completes (at its checksum byte) or its head
// turns out to be unusable. Bytes before the three sync bytes are skipped; 5A 5A 17 5A still
// synchronises. After FrameComplete or BadLength the caller clears the buffer and feeds the rest
// of the chunk (result.consumed onwards).
AssembleResult AssembleBytes(FrameBuffer& receive, std::span<const std::uint8_t> bytes);

// True when the checksum byte that arrived equals the XOR of bytes 0 .. 11 + L.
bool ReceivedChecksumMatches(const FrameBuffer& receive);

// Head and payload of a completed receive buffer.
FrameView ViewOf(const FrameBuffer& receive);

// A stand-alone frame stream parser for either side of the link (the application's receive path
// and a virtual device reading command frames): every frame with a good checksum is handed to
// the handler; a frame with a bad checksum or length is dropped and the hunt for the next sync
// resumes at once.
class FrameParser {
public:
    using Handler = std::function<void(const FrameView&)>;

    FrameParser();

    // Returns the number of good frames handed to the handler.
    int Feed(std::span<const std::uint8_t> bytes, const Handler& handler);
    void Reset();
    int RejectedFrames() const { return m_rejected; }

private:
    std::unique_ptr<FrameBuffer> m_buffer;
    int m_rejected = 0;
};

}  // namespace korvo::protocol
