/*
 * Packs the camera page's three kinds of request into raw frames, with the kind passed to
 * BuildRawFrame beside the payload bytes.
 */
#include "protocol/CameraFrames.h"

#include <algorithm>
#include <array>

#include "model/Layout.h"
#include "protocol/FrameBuilders.h"

namespace korvo::protocol {

SendData BuildMicEntryFrame(const model::ParamModel& model, int mic) {
    // An index outside the channels is pulled to the nearest valid entry, so the copy below stays
    // on a whole entry.
    const int entry = std::clamp(mic, 0, model::kChannels - 1);
    const auto first =
        model.Camera().begin() + static_cast<std::ptrdiff_t>(entry) * model::camera::kEntrySize;
    const std::vector<std::uint8_t> bytes(first, first + model::camera::kEntrySize);
    return BuildRawFrame(camera::kKindMicEntry, bytes);
}

SendData BuildCameraCommandFrame(const std::vector<std::uint8_t>& command) {
    return BuildRawFrame(camera::kKindCommand, command);
}

SendData BuildClearAllFrame(const CameraTarget& target) {
    // The plain camera number is sent here, without the address conversion that command templates
    // get.
    const std::array<std::uint8_t, 2> payload{static_cast<std::uint8_t>(target.protocol),
                                              static_cast<std::uint8_t>(target.camera)};
    return BuildRawFrame(camera::kKindClearAll, payload);
}

}  // namespace korvo::protocol
