#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "protocol/FrameBuffer.h"
#include "protocol/FrameOutcome.h"

namespace korvo::protocol {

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
    // The head leaves the queue, then its callback hears how (Answered by default).
    void PopHead(FrameOutcome outcome = FrameOutcome::Answered);
    // Every frame leaves the queue, then each callback hears NotSent, oldest first; the head hears
    // NotConfirmed when it had gone out whole.
    void Clear(bool headWentOut = false);

    // Drops every frame that matches `unwanted`, the head only when keepHead is false; each
    // callback hears NotSent.
    template <typename Pred>
    void DropQueued(Pred unwanted, bool keepHead = true) {
        std::deque<SendData> dropped;
        const std::size_t first = keepHead ? 1 : 0;
        for (std::size_t i = m_entries.size(); i-- > first;) {
            if (unwanted(m_entries[i].buffer)) {
                dropped.push_front(std::move(m_entries[i]));
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (SendData& data : dropped) {
            if (data.done) {
                data.done(FrameOutcome::NotSent);
            }
        }
    }

    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }
    const SendData& At(std::size_t index) const { return m_entries.at(index); }

private:
    std::deque<SendData> m_entries;
};

}  // namespace korvo::protocol
