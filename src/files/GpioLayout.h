#pragma once

#include <span>

#include "files/GpioFile.h"

namespace korvo::files {

// What the GPIO page shows for one pin, by its direction and control type: the labels (text ids)
// and option lists of each row. The page and `korvoctl gpio show` both describe pins with it.
enum class GpioParam { None, Scene, RouteSource, SideChannel, Command };
enum class GpioSecond { None, RouteDestination, GainStep, Level };

struct GpioLayout {
    bool output = false;   // output rows: mode selector third, switch fourth
    int controlLabel = 0;  // 104 inputs, 107 outputs
    std::span<const int> controlOptions;
    int triggerLabel = 0;  // 107 inputs, 122 outputs
    std::span<const int> triggerOptions;
    int paramLabel = 0;  // 0 when the row is hidden
    GpioParam param = GpioParam::None;
    int secondLabel = 0;  // 0 when the row is hidden
    GpioSecond second = GpioSecond::None;
};

GpioLayout LayoutOf(ConstGpioRecord record);

namespace gpio {
inline constexpr const char* kSceneFormat = "User %d";
// Option lists as text ids.
std::span<const int> DirectionOptions();  // also the input/output selector
}  // namespace gpio

}  // namespace korvo::files
