#include "protocol/SendDataQueue.h"

#include <utility>

namespace korvo::protocol {

void SendDataQueue::Append(SendData data) {
    m_entries.push_back(std::move(data));
}

bool SendDataQueue::CopyHeadInto(FrameBuffer& send) const {
    if (m_entries.empty()) {
        return false;
    }
    send = m_entries.front().buffer;
    send.readyToSend = 1;
    return true;
}

// Callbacks run after the queue changed, so one that queues a new frame finds a consistent queue.
void SendDataQueue::PopHead(FrameOutcome outcome) {
    if (m_entries.empty()) {
        return;
    }
    FrameDone done = std::move(m_entries.front().done);
    m_entries.pop_front();
    if (done) {
        done(outcome);
    }
}

void SendDataQueue::Clear(bool headWentOut) {
    std::deque<SendData> dropped;
    dropped.swap(m_entries);
    bool head = true;
    for (SendData& data : dropped) {
        if (data.done) {
            data.done(head && headWentOut ? FrameOutcome::NotConfirmed : FrameOutcome::NotSent);
        }
        head = false;
    }
}

}  // namespace korvo::protocol
