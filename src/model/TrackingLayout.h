#pragma once

#include "model/Layout.h"

namespace korvo::model::sys::tracking {

// Voice-tracking settings: the 8 bytes of the tracking register at system block offset kTracking.
inline constexpr int kEnable = 0;
inline constexpr int kDefaultMic = 1;  // 0..16
inline constexpr int kThreshold = 2;   // u16, 0..600 shown as raw × 0.1 − 60
inline constexpr int kPauseTime = 4;   // index 0..9
inline constexpr int kSwitchTime = 5;
inline constexpr int kResendGap = 6;
inline constexpr int kResendCount = 7;

}  // namespace korvo::model::sys::tracking
