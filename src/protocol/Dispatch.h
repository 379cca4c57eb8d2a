#pragma once

#include <functional>
#include <string_view>

#include "model/ParamModel.h"
#include "protocol/CommandListener.h"
#include "protocol/DeviceChange.h"
#include "protocol/Frame.h"
#include "protocol/LinkKind.h"

namespace korvo::protocol {

// The device's change notification: 0xA9 with payload byte 0 = 0xA5, then the kind
// (DeviceChange) and what the kind reads.
namespace change {
inline constexpr std::uint8_t kMarker = 0xA5;
// payload offsets
inline constexpr std::size_t kKind = 1;
inline constexpr std::size_t kChannel = 2;
inline constexpr std::size_t kValue = 3;
inline constexpr std::size_t kValue2 = 4;
}  // namespace change

using DiagnosticSink = std::function<void(std::string_view)>;

// How an answered read is applied.
struct DispatchOptions {
    // A full image of program 0 read again to show what the device holds: the operator's edits
    // the device has not acknowledged stay over it, and the program number stays.
    bool keepUnackedEdits = false;
};

// A code the device may send: 0xA2 and 0xA4..0xAB.
bool IsReplyCode(std::uint8_t value);

// Applies one frame whose checksum was already found good: copies its payload into the model and
// tells the listener. Returns false for codes the device never sends (0xA3, below 0xA2, above
// 0xAB) and for a full image of a program outside 0..12; such a frame changes nothing. Bytes
// that would index the model (channel, crosspoint, program) are range-checked first; a change
// notice too short for its kind or out of range is accepted but changes nothing. A refusal
// (0xAB) changes nothing here: what it refused is the sender's business. A system block keeps
// the values of registers still marked for sending. Refusals are written to the diagnostic sink.
bool DispatchFrame(const FrameView& frame, model::ParamModel& model, CommandListener& listener,
                   LinkKind kind, const DiagnosticSink& diagnostic = {},
                   const DispatchOptions& options = {});

}  // namespace korvo::protocol
