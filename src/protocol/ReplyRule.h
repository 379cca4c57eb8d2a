#pragma once

#include "protocol/Frame.h"
#include "protocol/FrameBuffer.h"

namespace korvo::protocol {

// When does a frame from the device answer the frame in the send buffer? This is the one rule the
// receive path uses to end a reply wait (and, for a queued frame, to take it off the queue).

// True while the send buffer holds a frame that went out whole and waits for its reply. False
// before the first write, while a frame is written report by report, and once its wait ran out
// and it waits to go out again: a reply can only answer what the device received whole.
bool WaitsForReply(const FrameBuffer& send);

// A change made at the device (0xA9 whose payload starts with 0xA5). The device sends one on its
// own or in place of the meter bytes of a level reply.
bool IsChangeNotice(const FrameView& frame);

// True when `reply`, already accepted by the dispatch, answers the frame in `send`: the frame
// waits for its reply, and the reply is not a change notice (which answers only a level poll).
// Any other accepted frame ends the wait, whether or not its code matches the command.
bool AnswersFrameInFlight(const FrameBuffer& send, const FrameView& reply);

}  // namespace korvo::protocol
