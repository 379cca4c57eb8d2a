#pragma once

#include "model/ParamModel.h"
#include "protocol/FrameBuffer.h"

namespace korvo::protocol {

// What the model believes the device holds moves only when the device answers: these are the
// moves for the frames that change the device.

// The device took `sent` (a closed frame with its payload):
//   0xA1/1, 0xA1/4  the piece's shadow becomes the bytes sent;
//   0xA1/6          the register's shadow becomes the bytes sent, and its mark is cleared unless
//                   its value changed since it was sent;
//   0xA7            the shadows of every channel become the records sent.
// Other frames move nothing here (0xA3's reply carries the record, which the dispatch stores).
void ApplyAcknowledged(const FrameBuffer& sent, model::ParamModel& model);

// The device refused `sent`: in a piece, the live bytes this frame changed and the operator has
// not changed again go back to the shadow (the device's value); a register's mark is cleared
// when its value is still the one refused. Newer edits stay and go out on their own.
void RevertRefused(const FrameBuffer& sent, model::ParamModel& model);

}  // namespace korvo::protocol
