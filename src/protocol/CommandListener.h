#pragma once

#include "protocol/DeviceChange.h"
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
    // The image was read again to show what the device holds (after a refusal or a lost level
    // reply): shadows replaced, the operator's unacknowledged edits kept in the live records, the
    // program number unchanged.
    virtual void ImageRefreshed(LinkKind /*kind*/) {}
    // LevelBlock holds new meter values.
    virtual void LevelsUpdated(LinkKind /*kind*/) {}
    // SystemBlock was replaced by the device's copy.
    virtual void SystemBlockLoaded() {}
    // A change made at the device (wall panel, GPIO, front panel); channel is 0 for kinds
    // without a channel. DeviceChange::Reread asks for the whole image to be read again.
    virtual void DeviceChanged(DeviceChange /*kind*/, int /*channel*/) {}
    // The device confirmed a program store or an image write.
    virtual void OperationDone() {}
    // A frame went out whole (again, after a lost reply) and now waits for its reply.
    virtual void FrameWritten(LinkKind /*kind*/, const FrameHead& /*sent*/) {}
    // A reply was accepted for the frame that was awaiting one: the heads of both frames.
    virtual void FrameAnswered(LinkKind /*kind*/, const FrameHead& /*sent*/,
                               const FrameHead& /*reply*/) {}
    // The device refused the frame in flight (0xAB). For a program store or image write whose
    // name frame was refused, `sent` is the head of the program frame that will now never go.
    virtual void FrameRefused(LinkKind /*kind*/, const FrameHead& /*sent*/) {}
    // A frame that is never sent twice (a camera movement) went out and no answer came: whether
    // the device took it is not known.
    virtual void FrameNotConfirmed(LinkKind /*kind*/, const FrameHead& /*sent*/) {}
    // The wait for the reply to `sent` ran out; attempt `attempt` follows (or the frame was given
    // up). The next answer ends the overdue state.
    virtual void ReplyOverdue(LinkKind /*kind*/, const FrameHead& /*sent*/, int /*attempt*/) {}
    // The reply wait ran out of retries; called while the frame in flight and the queue are
    // still there to be looked at.
    virtual void LinkFailing(LinkKind /*kind*/) {}
    // The reply wait ran out of retries; the Command has already dropped its queue and buffers.
    virtual void LinkFailed(LinkKind /*kind*/) {}
};

}  // namespace korvo::protocol
