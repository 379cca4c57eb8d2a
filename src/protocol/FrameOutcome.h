#pragma once

#include <functional>

namespace korvo::protocol {

// How a queued frame left the queue.
enum class FrameOutcome {
    Answered,      // the device took it
    Refused,       // the device answered with a refusal (0xAB)
    NotConfirmed,  // it went out, but no answer came (lost reply, the link failed meanwhile)
    NotSent,       // it never went out whole (the queue cleared, the link closed or failed)
};
using FrameDone = std::function<void(FrameOutcome)>;

}  // namespace korvo::protocol
