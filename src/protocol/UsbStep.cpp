/*
 * Sends a ready frame one report per tick, then counts the ticks without a reply.
 */
#include "protocol/UsbStep.h"

namespace korvo::protocol {

StepOutcome UsbStep::Run(StepContext& context) {
    FrameBuffer& send = context.send;
    if (send.readyToSend != 0) {
        UsbReport report{};
        BuildUsbChunk(send, report);
        context.port.Write(report);
        // Before the last chunk readyToSend stays set, so the next tick writes another report and
        // no waiting is counted.
        if (send.lastChunk != 0) {
            send.readyToSend = 0;
            send.awaitingReply = 1;
        }
        return StepOutcome::Continue;
    }
    if (send.awaitingReply == 0) {
        return StepOutcome::Continue;
    }
    return CountReplyWait(context, IsBulk(send) ? kBulkWaitLimit : kWaitLimit);
}

}  // namespace korvo::protocol
