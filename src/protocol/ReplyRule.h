#pragma once

#include "protocol/Frame.h"
#include "protocol/FrameBuffer.h"

namespace korvo::protocol {

// When does a frame from the device answer the frame in the send buffer? This is the one rule the
// receive path uses to end a reply wait (and, for a queued frame, to take it off the queue).
//
// Each command is answered by its own reply codes, and the device repeats the command's head
// fields in its reply:
//   0xA1/1, 0xA1/4 piece        0xA8 or 0xAA, same sub, channel and item
//   0xA1/5 program name         0xA2/5, same slot
//   0xA1/6 register             0xA8 or 0xAA, same sub and item (any channel byte)
//   0xA1/7 raw block            0xA8 or 0xAA, same sub and item
//   0xA2/6 system block read    0xA2/6 with the block
//   0xA3 whole channel          0xA4 (the record as the device holds it) or an acknowledgement,
//                               same sub and channel
//   0xA5 store, 0xA6 read image 0xA5 / 0xA6, same slot
//   0xA7 write image            0xA7, same slot
//   0xA9/8 level poll           0xA9: the meters, or a change notice in their place
// A refusal (0xAB) answers the command whose head fields it repeats. An acknowledgement, a
// confirmed store or image write or a refusal whose sub, slot, channel and item are all zero
// repeats nothing and is taken for whichever command its code answers (devices that do not repeat
// the head); a system block, channel record or image always says by its head what it holds.

enum class ReplyKind {
    Answer,   // the device took the frame in flight
    Refusal,  // the device refused the frame in flight (0xAB)
    Unrelated // answers nothing in flight: a late or stray reply, a change notice of its own
};

// True while the send buffer holds a frame that went out whole and waits for its reply. False
// before the first write, while a frame is written report by report, and once its wait ran out
// and it waits to go out again: a reply can only answer what the device received whole.
bool WaitsForReply(const FrameBuffer& send);

// A change made at the device (0xA9 whose payload starts with 0xA5). The device sends one on its
// own or in place of the meter bytes of a level reply.
bool IsChangeNotice(const FrameView& frame);

// What `reply` (checksum already good) is to the frame in `send`.
ReplyKind ClassifyReply(const FrameBuffer& send, const FrameView& reply);

// The camera pass-through command (0xA1/7 item 2): sending it twice moves the camera twice, so it
// is never sent again when its reply is lost.
bool IsNeverResent(const FrameHead& head);
bool IsLevelPoll(const FrameHead& head);

}  // namespace korvo::protocol
