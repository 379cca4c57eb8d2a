#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvo::sim {

// Device side of the wire: cuts a byte stream into whole frames. Bytes before the sync sequence
// are skipped; an announced length outside 0..8192 or a frame with a wrong checksum is dropped
// and the hunt for the next sync sequence starts again.
class FrameStream {
public:
    void Append(std::span<const std::uint8_t> bytes);
    // The next whole, checked frame (its bytes, checksum and terminator included), if any.
    std::optional<std::vector<std::uint8_t>> Next();
    void Clear() { m_buffer.clear(); }
    std::size_t Pending() const { return m_buffer.size(); }

private:
    std::vector<std::uint8_t> m_buffer;
};

}  // namespace korvo::sim
