#pragma once

#include "model/ParamModel.h"
#include "protocol/FrameBuffer.h"

namespace korvo::protocol {

// Fills the send buffer with the next difference between the model and what the device holds:
// the first marked register (flag cleared), else the first input piece whose live bytes differ
// from the shadow, else the first such output piece (the piece is copied into the shadow as the
// frame is built), else a level poll. Always produces one frame, with notFromQueue set.
void ScanForChanges(model::ParamModel& model, FrameBuffer& send);

}  // namespace korvo::protocol
