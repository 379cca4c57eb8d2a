#pragma once

#include <cstdint>
#include <functional>

#include "protocol/LinkKind.h"
#include "protocol/NetworkStep.h"
#include "protocol/SendStep.h"
#include "protocol/SerialStep.h"
#include "protocol/UsbStep.h"

namespace korvo::protocol {

// Monotonic milliseconds.
using Clock = std::function<std::int64_t()>;

// Moves the active link's send buffer on by one tick with that link's step rules. Time is the
// injected clock's; nothing here sleeps or blocks.
class SendEngine {
public:
    explicit SendEngine(Clock clock);

    std::int64_t Now() const { return m_clock(); }
    StepOutcome Step(LinkKind kind, FrameBuffer& send, FrameBuffer& receive, Port& port);
    void OnBytesReceived(LinkKind kind);
    void OnConnectionLost(LinkKind kind);
    void Reset();

private:
    SendStep* StepFor(LinkKind kind);

    Clock m_clock;
    SerialStep m_serial;
    UsbStep m_usb;
    NetworkStep m_network;
};

}  // namespace korvo::protocol
