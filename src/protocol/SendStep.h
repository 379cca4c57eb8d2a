#pragma once

#include <cstdint>

#include "protocol/FrameBuffer.h"
#include "protocol/Port.h"

namespace korvo::protocol {

// What one send step works on. `receive` is the link's receive buffer, cleared when a frame is
// sent again; `now` is the engine clock in milliseconds.
struct StepContext {
    FrameBuffer& send;
    FrameBuffer& receive;
    Port& port;
    std::int64_t now = 0;
};

enum class StepOutcome { Continue, LinkFailed };

// Reply waits end after this many counted ticks beyond the limit; retries beyond this fail the
// link.
inline constexpr int kRetryLimit = 40;

// The per-link rule for moving the send buffer on by one timer tick: transmit (readyToSend) or
// wait for the reply (awaitingReply), resending or failing by the link's limits.
class SendStep {
public:
    virtual ~SendStep() = default;
    virtual StepOutcome Run(StepContext& context) = 0;
    // Bytes of this link arrived (the network read restarts its silence time-out).
    virtual void OnBytesReceived(std::int64_t /*now*/) {}
    // The link reported its connection closed or reset.
    virtual void OnConnectionLost() {}
    // Link opened or closed: per-link timing state back to the start.
    virtual void Reset() {}
};

}  // namespace korvo::protocol
