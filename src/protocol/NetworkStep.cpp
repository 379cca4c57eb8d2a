#include "protocol/NetworkStep.h"

namespace korvo::protocol {

namespace {
StepOutcome CountFailure(FrameBuffer& send) {
    ++send.retries;
    return send.retries > kRetryLimit ? StepOutcome::LinkFailed : StepOutcome::Continue;
}
}  // namespace

StepOutcome NetworkStep::Run(StepContext& context) {
    FrameBuffer& send = context.send;
    if (send.readyToSend != 0) {
        if (m_connectionLost || !context.port.Write(FrameBytes(send))) {
            return CountFailure(send);
        }
        send.readyToSend = 0;
        send.awaitingReply = 1;
        m_readSince = context.now;
        return StepOutcome::Continue;
    }
    if (send.awaitingReply == 0) {
        return StepOutcome::Continue;
    }
    if (!m_connectionLost && context.now - m_readSince < kReadTimeoutMs) {
        return StepOutcome::Continue;  // the read is still waiting
    }
    m_readSince = context.now;
    return CountFailure(send);
}

}  // namespace korvo::protocol
