#include "protocol/SerialStep.h"

namespace korvo::protocol {

namespace {
bool IsBulk(const FrameBuffer& send) {
    return send.bulkWrite != 0 || send.bulkRead != 0;
}
}  // namespace

StepOutcome SerialStep::Run(StepContext& context) {
    FrameBuffer& send = context.send;
    if (send.readyToSend != 0) {
        context.port.Write(FrameBytes(send));
        send.readyToSend = 0;
        send.awaitingReply = 1;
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
    if (send.waitTicks <= kWaitLimit) {
        ++send.waitTicks;
        return StepOutcome::Continue;
    }
    ++send.retries;
    if (send.retries > kRetryLimit) {
        return StepOutcome::LinkFailed;
    }
    send.readyToSend = 1;  // awaitingReply stays: a late reply still answers this frame
    send.waitTicks = 0;
    ClearReceiveBuffer(context.receive);
    return StepOutcome::Continue;
}

}  // namespace korvo::protocol
