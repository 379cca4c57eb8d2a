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
void SendDataQueue::PopHead() {
    if (m_entries.empty()) {
        return;
    }
    FrameDone done = std::move(m_entries.front().done);
    m_entries.pop_front();
    if (done) {
        done(FrameOutcome::Answered);
    }
}

void SendDataQueue::Clear() {
    std::deque<SendData> dropped;
    dropped.swap(m_entries);
    for (SendData& data : dropped) {
        if (data.done) {
            data.done(FrameOutcome::Dropped);
        }
    }
}

}  // namespace korvo::protocol
