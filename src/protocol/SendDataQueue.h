#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "protocol/FrameBuffer.h"

namespace korvo::protocol {

// How a queued frame left the queue: the device answered it, or it was dropped unanswered (the
// queue cleared, the link closed or failed).
enum class FrameOutcome { Answered, Dropped };
using FrameDone = std::function<void(FrameOutcome)>;

// One queued command frame with its own send flags (bulkRead, bulkWrite ...), and an optional
// callback told once how the frame left the queue.
struct SendData {
    FrameBuffer buffer;
    FrameDone done;
};

// FIFO of command frames. The head is copied into the link's send buffer and stays queued until
// the reply to it is accepted, so a frame that was never sent is never lost.
class SendDataQueue {
public:
    void Append(SendData data);
    // False when empty; else the head's whole buffer goes to `send` with readyToSend set.
    bool CopyHeadInto(FrameBuffer& send) const;
    // The head was answered: it leaves the queue, then its callback hears Answered.
    void PopHead();
    // Every frame leaves the queue, then each callback hears Dropped, oldest first.
    void Clear();

    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }
    const SendData& At(std::size_t index) const { return m_entries.at(index); }

private:
    std::deque<SendData> m_entries;
};

}  // namespace korvo::protocol
