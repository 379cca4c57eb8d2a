#pragma once

namespace korvo::protocol {

// The kinds of the device's change notice (0xA9 with payload byte 0 = 0xA5): a change made at
// the device itself (wall panel, GPIO, front panel). A kind byte outside these is passed on as
// it came and means nothing to anyone.
enum class DeviceChange : int {
    Reread = 1,      // a program was recalled: read the whole image again
    GlobalMute = 2,  // SystemBlock offset 4 := byte 2
    InputOn = 3,     // input record offset 8 := byte 3
    OutputOn = 4,    // output record offset 8 := byte 3
    InputGain = 5,   // input record u16 at 10 := byte 3
    OutputGain = 6,  // output record u16 at 10 := byte 3
    Crosspoint = 7,  // output record offset 112 + byte 3 := byte 4
};

}  // namespace korvo::protocol
