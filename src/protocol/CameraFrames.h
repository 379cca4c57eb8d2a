#pragma once

#include <cstdint>
#include <vector>

#include "model/ParamModel.h"
#include "protocol/CameraCommands.h"
#include "protocol/SendDataQueue.h"

namespace korvo::protocol {

// The 0xA1/7 frames of the camera page.
// Kind 1: the eight bytes of MicEntry `mic` (0..15).
SendData BuildMicEntryFrame(const model::ParamModel& model, int mic);
// Kind 2: one camera command (bytes from BuildCameraCommand).
SendData BuildCameraCommandFrame(const std::vector<std::uint8_t>& command);
// Kind 3: clear every preset of the target's camera (protocol byte, camera number).
SendData BuildClearAllFrame(const CameraTarget& target);

}  // namespace korvo::protocol
