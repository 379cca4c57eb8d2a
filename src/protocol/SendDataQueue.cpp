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

void SendDataQueue::PopHead() {
    if (!m_entries.empty()) {
        m_entries.pop_front();
    }
}

void SendDataQueue::Clear() {
    m_entries.clear();
}

}  // namespace korvo::protocol
