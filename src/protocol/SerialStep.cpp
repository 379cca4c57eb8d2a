/*
 * Writes a ready frame whole, then counts ticks without a reply, letting the clock thin them out
 * for bulk frames.
 */
#include "protocol/SerialStep.h"

namespace korvo::protocol {

StepOutcome SerialStep::Run(StepContext& context) {
    FrameBuffer& send = context.send;
    if (send.readyToSend != 0) {
        context.port.Write(FrameBytes(send));
        send.readyToSend = 0;
        send.awaitingReply = 1;
        // A bulk frame written at 10000 ms has its first wait tick counted at 11500 ms or later.
        m_nextWaitAt = context.now + kBulkPauseMs;
        return StepOutcome::Continue;
    }
    if (send.awaitingReply == 0) {
        return StepOutcome::Continue;
    }
    if (IsBulk(send)) {
        if (context.now < m_nextWaitAt) {
            return StepOutcome::Continue;  // still inside the bulk pause
        }
        m_nextWaitAt = context.now + kBulkPauseMs;
    }
    return CountReplyWait(context, kWaitLimit);
}

}  // namespace korvo::protocol
