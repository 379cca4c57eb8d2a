#pragma once

#include <cstddef>
#include <deque>

#include "protocol/FrameBuffer.h"

namespace korvo::protocol {

// One queued command frame with its own send flags (bulkRead, bulkWrite ...).
struct SendData {
    FrameBuffer buffer;
};

// FIFO of command frames. The head is copied into the link's send buffer and stays queued until
// the reply to it is accepted, so a frame that was never sent is never lost.
class SendDataQueue {
public:
    void Append(SendData data);
    // False when empty; else the head's whole buffer goes to `send` with readyToSend set.
    bool CopyHeadInto(FrameBuffer& send) const;
    void PopHead();
    void Clear();

    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }
    const SendData& At(std::size_t index) const { return m_entries.at(index); }

private:
    std::deque<SendData> m_entries;
};

}  // namespace korvo::protocol
