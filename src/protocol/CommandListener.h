#pragma once

#include "protocol/Frame.h"
#include "protocol/LinkKind.h"

namespace korvo::protocol {

// What the receive dispatch and the send engine report to the layers above. Every call arrives
// on the thread that drives the Command; the default bodies ignore the event.
class CommandListener {
public:
    virtual ~CommandListener() = default;

    // A full image of `program` replaced the channel records (shadow and live).
    virtual void ImageLoaded(LinkKind /*kind*/, int /*program*/) {}
    // LevelBlock holds new meter values.
    virtual void LevelsUpdated(LinkKind /*kind*/) {}
    // SystemBlock was replaced by the device's copy.
    virtual void SystemBlockLoaded() {}
    // A change made at the device (wall panel, GPIO, front panel); channel is 0 for kinds
    // without a channel. Kind 1 asks for the whole image to be read again.
    virtual void DeviceChanged(int /*kind*/, int /*channel*/) {}
    // A program store, an image write or a device error finished.
    virtual void OperationDone() {}
    // A reply was accepted for the frame that was awaiting one: the heads of both frames.
    virtual void FrameAnswered(LinkKind /*kind*/, const FrameHead& /*sent*/,
                               const FrameHead& /*reply*/) {}
    // The reply wait ran out of retries; called while the frame in flight and the queue are
    // still there to be looked at.
    virtual void LinkFailing(LinkKind /*kind*/) {}
    // The reply wait ran out of retries; the Command has already dropped its queue and buffers.
    virtual void LinkFailed(LinkKind /*kind*/) {}
};

}  // namespace korvo::protocol
