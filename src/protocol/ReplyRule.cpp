#include "protocol/ReplyRule.h"

#include "protocol/Dispatch.h"

namespace korvo::protocol {

bool WaitsForReply(const FrameBuffer& send) {
    return send.awaitingReply != 0 && send.readyToSend == 0;
}

bool IsChangeNotice(const FrameView& frame) {
    return frame.head.code == code::kLevels && !frame.payload.empty() &&
           frame.payload[0] == change::kMarker;
}

bool AnswersFrameInFlight(const FrameBuffer& send, const FrameView& reply) {
    if (!WaitsForReply(send)) {
        return false;
    }
    if (!IsChangeNotice(reply)) {
        return true;
    }
    const FrameHead sent = HeadOf(send);
    return sent.code == code::kLevels && sent.sub == sub::kLevelPoll;
}

}  // namespace korvo::protocol
