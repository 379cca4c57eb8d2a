#pragma once

namespace korvo::controls {

// Codes by which the controls report to their pages. The controls emit Qt signals carrying the
// same (control id, value); pages that route several controls through one handler dispatch on
// these codes.
inline constexpr int kFaderMoving = 10449;       // position changing while held, and on focus
inline constexpr int kFaderMoved = 10450;        // position changed: release, key, wheel
inline constexpr int kNumValueChanged = 10524;   // numeric field or its arrows changed the value
inline constexpr int kSelectionChosen = 1826;    // selector item chosen (notification id, index)
inline constexpr int kMaskedTextCommitted = 1146;  // hex or name field: Enter, Escape, focus loss
inline constexpr int kAutoRepeatTick = 1325;     // button held: (id, tick count) every 80 ms
inline constexpr int kCaptionEdited = 1326;      // button renamed in place
inline constexpr int kImageHover = 1114;         // image button hover: 1 on enter, 0 on leave

}  // namespace korvo::controls
