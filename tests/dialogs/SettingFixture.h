#pragma once

// Helpers of the setting dialog tests: what the change scanner would send next.
#include <vector>

#include "protocol/Acknowledgement.h"
#include "model/ParamModel.h"
#include "protocol/ChangeScanner.h"
#include "protocol/Frame.h"
#include "protocol/FrameBuffer.h"

namespace korvo::dialogs::testing {

struct SentFrame {
    protocol::FrameHead head;
    std::vector<std::uint8_t> payload;
};

// Every frame the change scanner builds until only level polls are left.
inline std::vector<SentFrame> DrainChanges(model::ParamModel& model) {
    std::vector<SentFrame> frames;
    for (int guard = 0; guard < 1000; ++guard) {
        protocol::FrameBuffer send;
        protocol::ScanForChanges(model, send);
        const auto head = protocol::HeadOf(send);
        if (head.code == protocol::code::kLevels) {
            break;
        }
        const auto payload = protocol::Payload(send);
        frames.push_back({head, {payload.begin(), payload.end()}});
        protocol::ApplyAcknowledged(send, model);  // the device takes it
    }
    return frames;
}

}  // namespace korvo::dialogs::testing
