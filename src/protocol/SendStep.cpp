/*
 * Shared parts of the per-link steps: the bulk test, the count of ticks without a reply and the
 * preparation of another attempt.
 */
#include "protocol/SendStep.h"

namespace korvo::protocol {

bool IsBulk(const FrameBuffer& send) {
    return send.bulkWrite != 0 || send.bulkRead != 0;
}

StepOutcome CountReplyWait(StepContext& context, int limit) {
    FrameBuffer& send = context.send;
    // With limit 40 the count goes from 0 to 41 in 41 calls, and the 42nd call expires.
    if (send.waitTicks <= limit) {
        ++send.waitTicks;
        return StepOutcome::Continue;
    }
    ++send.retries;
    return send.retries > kRetryLimit ? StepOutcome::LinkFailed : StepOutcome::WaitExpired;
}

void MakeReadyAgain(FrameBuffer& send, FrameBuffer& receive) {
    send.readyToSend = 1;
    send.awaitingReply = 0;
    send.waitTicks = 0;
    send.chunkOffset = 0;
    send.lastChunk = 0;
    ClearReceiveBuffer(receive);
}

}  // namespace korvo::protocol
