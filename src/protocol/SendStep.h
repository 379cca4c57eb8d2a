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

// Continue: nothing to decide. WaitExpired: the wait for the reply ran out and the link allows
// another attempt (retries counts it); the owner sends the frame again (MakeReadyAgain) or gives
// it up. LinkFailed: the link's limit of attempts is used up, or its connection is gone.
enum class StepOutcome { Continue, WaitExpired, LinkFailed };

// Serial and USB: retries beyond this fail the link.
inline constexpr int kRetryLimit = 40;

// A program store, image read or image write: the longer reply waits apply.
bool IsBulk(const FrameBuffer& send);

// One tick of waiting for a reply (serial and USB): counts the tick while waitTicks is at most
// limit; past it one more retry is counted: WaitExpired, or LinkFailed beyond kRetryLimit.
StepOutcome CountReplyWait(StepContext& context, int limit);

// The frame goes out again from its start on the next step, with the receive buffer cleared.
// Until the new copy went out whole nothing the device sends answers it (see ReplyRule.h).
void MakeReadyAgain(FrameBuffer& send, FrameBuffer& receive);

// The per-link rule for moving the send buffer on by one timer tick: transmit (readyToSend) or
// wait for the reply (awaitingReply), resending or failing by the link's limits.
class SendStep {
public:
    virtual ~SendStep() = default;
    virtual StepOutcome Run(StepContext& context) = 0;
    // Part of a reply arrived and more is announced (the network wait for a bulk reply
    // restarts).
    virtual void OnBytesReceived(std::int64_t /*now*/) {}
    // The link reported its connection closed or reset.
    virtual void OnConnectionLost() {}
    // Link opened or closed: per-link timing state back to the start.
    virtual void Reset() {}
};

}  // namespace korvo::protocol
