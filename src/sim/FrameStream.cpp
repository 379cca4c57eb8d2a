/*
 * Collects received bytes in one buffer and cuts checked frames from its front. Because one read
 * can hold several frames or part of one, a caller appends and then repeats Next until it returns
 * nothing; an incomplete frame stays buffered for the next Append.
 */
#include "sim/FrameStream.h"

#include <algorithm>

#include "protocol/Frame.h"

namespace korvo::sim {

namespace frame = protocol::frame;

void FrameStream::Append(std::span<const std::uint8_t> bytes) {
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> FrameStream::Next() {
    static constexpr std::uint8_t kSync[] = {frame::kSyncByte, frame::kSyncByte, frame::kSyncByte};
    for (;;) {
        auto start = std::search(m_buffer.begin(), m_buffer.end(), std::begin(kSync), std::end(kSync));
        if (start == m_buffer.end()) {
            // Keep a sync sequence that may be cut by the end of this read.
            start = m_buffer.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, m_buffer.size()));
            while (start != m_buffer.end() && *start != frame::kSyncByte) {
                ++start;
            }
        }
        m_buffer.erase(m_buffer.begin(), start);
        if (m_buffer.size() < frame::kHeadSize) {
            return std::nullopt;
        }
        // The low byte comes first. An announced length above 32767 turns negative in 16 bits,
        // which the lower bound below catches.
        const auto length = static_cast<std::int16_t>(m_buffer[frame::kLength] | (m_buffer[frame::kLength + 1] << 8));
        if (length < 0 || length > frame::kMaxPayload) {
            m_buffer.erase(m_buffer.begin());  // not a frame head: hunt again past this byte
            continue;
        }
        const std::size_t size = frame::kOverhead + static_cast<std::size_t>(length);
        if (m_buffer.size() < size) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(size));
        if (protocol::DecodeFrame(bytes)) {
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(size));
            return bytes;
        }
        // Only one byte goes, not the announced size: the length itself may be damaged, and a good
        // frame may start inside the rejected bytes.
        m_buffer.erase(m_buffer.begin());
    }
}

}  // namespace korvo::sim
