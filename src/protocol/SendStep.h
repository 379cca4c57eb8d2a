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

// A program store, image read or image write: the longer reply waits apply.
bool IsBulk(const FrameBuffer& send);

// One tick of waiting for a reply (serial and USB): counts the tick while waitTicks is at most
// limit; past it the frame is made ready to go again from its start, with the receive buffer
// cleared, until more than kRetryLimit resends fail the link. Until the new copy went out whole
// nothing the device sends answers the frame (see ReplyRule.h).
StepOutcome CountReplyWait(StepContext& context, int limit);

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
