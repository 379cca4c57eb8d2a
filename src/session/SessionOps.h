#pragma once

#include <cstdint>

namespace korvo::model {
class EditStep;
}

namespace korvo::session {

// A block of the device's settings that a page edits in the model and the session then sends
// whole (the send follows on the next tick; nothing is sent without a link).
enum class SettingsBlock : std::uint8_t {
    Language,
    GlobalOutput,
    Tracking,
    InputLinks,
    OutputLinks,
    Meeting,
    WallPanel,
    Phantom,
    Sensitivity,
    Echo,
    AutoMixMode,      // channel = input
    AutoMixPriority,  // channel = input
    AutoMixGain,      // channel = input
    AutoMixGlobal,
};

// What became of a channel copy.
enum class ChannelCopy : std::uint8_t {
    Sent,        // copied and the target's record queued for the device
    KeptUnsent,  // copied; kept as work the device lost, offered once it is back
    ModelOnly,   // copied in the model only: no link, the next connect reads the device
};

}  // namespace korvo::session
