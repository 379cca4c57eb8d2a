#pragma once

#include "model/ParamModel.h"
#include "protocol/FrameBuffer.h"

namespace korvo::protocol {

// Fills the send buffer with the next difference between the model and what the device holds:
// the first marked register, else the first input piece whose live bytes differ from the shadow,
// else the first such output piece, else a level poll. Always produces one frame, with
// notFromQueue set. Neither the mark nor the shadow moves here: they move when the device
// acknowledges the frame (Acknowledgement.h), so an edit whose frame is lost is still pending.
void ScanForChanges(model::ParamModel& model, FrameBuffer& send);

}  // namespace korvo::protocol
