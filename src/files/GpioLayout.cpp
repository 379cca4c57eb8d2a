#include "files/GpioLayout.h"

#include <array>
#include <cstdint>

#include "text/TextIds.h"

namespace korvo::files {

namespace {

constexpr std::array kDirections{110, 111};
constexpr std::array kInputTypes{106, 112, 113, 114, 115};
constexpr std::array kOutputTypes{106, 128, 129};
constexpr std::array kOneTrigger{118};
constexpr std::array kTwoTriggers{118, 124};
constexpr std::array kOutputModes{126, 127, 134, 135};

constexpr int kLabelControlType = 104;
constexpr int kLabelTriggerType = 107;
constexpr int kLabelOutputType = 122;
constexpr int kLabelScene = 106;
constexpr int kLabelRouteSource = 110;
constexpr int kLabelCommand = 115;
constexpr int kLabelStep = 109;
constexpr int kLabelLevel = 128;
constexpr int kLabelDestination = 111;

// The parameter rows of each control type, in control-type order.
struct Rows {
    GpioParam param;
    int paramLabel;
    GpioSecond second;
    int secondLabel;
};
constexpr std::array kInputRows{
    Rows{GpioParam::Scene, kLabelScene, GpioSecond::None, 0},
    Rows{GpioParam::RouteSource, kLabelRouteSource, GpioSecond::RouteDestination,
         kLabelDestination},
    Rows{GpioParam::SideChannel, text::kTextChannelEntry, GpioSecond::GainStep, kLabelStep},
    Rows{GpioParam::SideChannel, text::kTextChannelEntry, GpioSecond::None, 0},
    Rows{GpioParam::Command, kLabelCommand, GpioSecond::None, 0},
};
constexpr std::array kOutputRows{
    Rows{GpioParam::Scene, kLabelScene, GpioSecond::None, 0},
    Rows{GpioParam::SideChannel, text::kTextChannelEntry, GpioSecond::Level, kLabelLevel},
    Rows{GpioParam::SideChannel, text::kTextChannelEntry, GpioSecond::None, 0},
};

// A control type outside the list shows no parameter rows.
void SetRows(std::span<const Rows> rows, std::uint8_t type, GpioLayout& layout) {
    if (type >= rows.size()) {
        return;
    }
    const Rows& row = rows[type];
    layout.param = row.param;
    layout.paramLabel = row.paramLabel;
    layout.second = row.second;
    layout.secondLabel = row.secondLabel;
}

}  // namespace

GpioLayout LayoutOf(ConstGpioRecord record) {
    GpioLayout layout;
    layout.output = record[gpio::kDirection] == gpio::kOutput;
    if (layout.output) {
        layout.controlLabel = kLabelTriggerType;
        layout.controlOptions = kOutputTypes;
        layout.triggerLabel = kLabelOutputType;
        layout.triggerOptions = kOutputModes;
        SetRows(kOutputRows, record[gpio::kControlType], layout);
        return layout;
    }
    layout.controlLabel = kLabelControlType;
    layout.controlOptions = kInputTypes;
    layout.triggerLabel = kLabelTriggerType;
    layout.triggerOptions = HasTwoTriggerOptions(record) ? std::span<const int>(kTwoTriggers)
                                                         : std::span<const int>(kOneTrigger);
    SetRows(kInputRows, record[gpio::kControlType], layout);
    return layout;
}

std::span<const int> gpio::DirectionOptions() {
    return kDirections;
}

}  // namespace korvo::files
