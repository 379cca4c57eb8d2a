#include "protocol/UsbStep.h"

namespace korvo::protocol {

StepOutcome UsbStep::Run(StepContext& context) {
    FrameBuffer& send = context.send;
    if (send.readyToSend != 0) {
        UsbReport report{};
        BuildUsbChunk(send, report);
        context.port.Write(report);
        if (send.lastChunk != 0) {
            send.readyToSend = 0;
            send.awaitingReply = 1;
        }
        return StepOutcome::Continue;
    }
    if (send.awaitingReply == 0) {
        return StepOutcome::Continue;
    }
    const int limit = (send.bulkRead != 0 || send.bulkWrite != 0) ? kBulkWaitLimit : kWaitLimit;
    if (send.waitTicks <= limit) {
        ++send.waitTicks;
        return StepOutcome::Continue;
    }
    ++send.retries;
    if (send.retries > kRetryLimit) {
        return StepOutcome::LinkFailed;
    }
    send.readyToSend = 1;  // awaitingReply stays: a late reply still answers this frame
    send.waitTicks = 0;
    send.chunkOffset = 0;
    send.lastChunk = 0;
    ClearReceiveBuffer(context.receive);
    return StepOutcome::Continue;
}

}  // namespace korvo::protocol
