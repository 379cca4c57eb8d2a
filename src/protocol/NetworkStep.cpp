/*
 * Sends a ready frame over the network and times the wait for its reply, one short step per call.
 * Run does not block; it compares the caller's clock with the stored send times. The attempt count
 * lives in the send buffer, the timing in the step.
 */
#include "protocol/NetworkStep.h"

namespace korvo::protocol {

namespace {

// One more unanswered attempt: WaitExpired while the link allows another one.
StepOutcome CountAttempt(FrameBuffer& send) {
    ++send.retries;
    const int attempts = IsBulk(send) ? NetworkStep::kBulkAttempts : NetworkStep::kAttempts;
    return send.retries >= attempts ? StepOutcome::LinkFailed : StepOutcome::WaitExpired;
}

}  // namespace

StepOutcome NetworkStep::Run(StepContext& context) {
    FrameBuffer& send = context.send;
    if (m_connectionLost) {
        return send.readyToSend != 0 || send.awaitingReply != 0 ? StepOutcome::LinkFailed
                                                                : StepOutcome::Continue;
    }
    if (send.readyToSend != 0) {
        if (!context.port.Write(FrameBytes(send))) {
            const StepOutcome outcome = CountAttempt(send);
            // readyToSend is still set, so the next Run writes the same frame again.
            return outcome == StepOutcome::LinkFailed ? outcome : StepOutcome::Continue;
        }
        send.readyToSend = 0;
        send.awaitingReply = 1;
        m_waitSince = context.now;
        m_sentAt = context.now;
        m_bulk = IsBulk(send);
        return StepOutcome::Continue;
    }
    if (send.awaitingReply == 0) {
        return StepOutcome::Continue;
    }
    const std::int64_t wait = m_bulk ? kBulkWaitMs : kWaitMs;
    // Measured from the send, which arriving bytes do not move: bytes at 3 s extend the wait to 7
    // s, but none extends it past 12 s.
    const bool overLongest = m_bulk && context.now - m_sentAt >= kLongestBulkWaitMs;
    if (context.now - m_waitSince < wait && !overLongest) {
        return StepOutcome::Continue;
    }
    return CountAttempt(send);
}

void NetworkStep::OnBytesReceived(std::int64_t now) {
    if (m_bulk) {
        m_waitSince = now;  // a long reply is on its way
    }
}

}  // namespace korvo::protocol
