/*
 * Picks the step object for a link kind and hands it the buffers, the port and one clock reading.
 * Each kind has its own step object, so timing state kept for one link is not disturbed by
 * another.
 */
#include "protocol/SendEngine.h"

#include <utility>

namespace korvo::protocol {

SendEngine::SendEngine(Clock clock) : m_clock(std::move(clock)) {
    // Calling an empty std::function throws, so a missing clock is replaced by one that stays at
    // 0.
    if (!m_clock) {
        m_clock = [] { return std::int64_t{0}; };
    }
}

SendStep* SendEngine::StepFor(LinkKind kind) {
    switch (kind) {
        case LinkKind::Serial:
            return &m_serial;
        case LinkKind::Usb:
            return &m_usb;
        case LinkKind::Network:
            return &m_network;
        default:
            return nullptr;
    }
}

StepOutcome SendEngine::Step(LinkKind kind, FrameBuffer& send, FrameBuffer& receive, Port& port) {
    SendStep* step = StepFor(kind);
    if (step == nullptr) {
        // A kind without a step leaves both buffers untouched.
        return StepOutcome::Continue;
    }
    StepContext context{send, receive, port, m_clock()};
    return step->Run(context);
}

void SendEngine::OnBytesReceived(LinkKind kind) {
    if (SendStep* step = StepFor(kind)) {
        step->OnBytesReceived(m_clock());
    }
}

void SendEngine::OnConnectionLost(LinkKind kind) {
    if (SendStep* step = StepFor(kind)) {
        step->OnConnectionLost();
    }
}

void SendEngine::Reset() {
    m_serial.Reset();
    m_usb.Reset();
    m_network.Reset();
}

}  // namespace korvo::protocol
