/*
 * Describes one GPIO record as labels and option lists, without drawing anything itself. LayoutOf
 * reads the direction, picks the lists that belong to it, and lets SetRows fill the parameter rows
 * from a table indexed by the control type. The spans in the result point into the constexpr
 * arrays here, which live as long as the program, so a layout can be copied and kept without
 * owning its lists.
 */
#include "files/GpioLayout.h"

#include <array>
#include <cstdint>

#include "text/TextIds.h"

namespace korvo::files {

namespace {

constexpr std::array kDirections{text::kTextGpioInputs, text::kTextGpioOutputs};
constexpr std::array kInputTypes{text::kTextGpioPreset, text::kTextGpioRoute, text::kTextGpioGain,
                                 text::kTextGpioMuteUnmute, text::kTextGpioCommand};
constexpr std::array kOutputTypes{text::kTextGpioPreset, text::kTextGpioLevel, text::kTextGpioMute};
constexpr std::array kOneTrigger{text::kTextGpioLowLevelTrigger};
constexpr std::array kTwoTriggers{text::kTextGpioLowLevelTrigger,
                                  text::kTextGpioLowTriggerHighCancel};
constexpr std::array kOutputModes{text::kTextGpioOutputLow, text::kTextGpioOutputHigh,
                                  text::kTextGpioPositivePulse, text::kTextGpioNegativePulse};

constexpr int kLabelControlType = text::kTextGpioControlType;
constexpr int kLabelTriggerType = text::kTextGpioTriggerType;
constexpr int kLabelOutputType = text::kTextGpioOutputType;
// Shares its id with the first control type, so a change to that text shows in both the option
// list and the row label.
constexpr int kLabelScene = text::kTextGpioPreset;
constexpr int kLabelRouteSource = text::kTextGpioInputs;
constexpr int kLabelCommand = text::kTextGpioCommand;
constexpr int kLabelStep = text::kTextGpioStep;
constexpr int kLabelLevel = text::kTextGpioLevel;
constexpr int kLabelDestination = text::kTextGpioOutputs;

// The parameter rows of each control type, in control-type order.
struct Rows {
    GpioParam param;
    int paramLabel;
    GpioSecond second;
    int secondLabel;
};
// The index is the position in kInputTypes, so the two arrays must keep the same order and length.
// Type 2, for example, is the gain entry there and here gives a channel row with a step row.
constexpr std::array kInputRows{
    Rows{GpioParam::Scene, kLabelScene, GpioSecond::None, 0},
    Rows{GpioParam::RouteSource, kLabelRouteSource, GpioSecond::RouteDestination,
         kLabelDestination},
    Rows{GpioParam::SideChannel, text::kTextChannelEntry, GpioSecond::GainStep, kLabelStep},
    Rows{GpioParam::SideChannel, text::kTextChannelEntry, GpioSecond::None, 0},
    Rows{GpioParam::Command, kLabelCommand, GpioSecond::None, 0},
};
// Pairs with kOutputTypes in the same way: type 1 is the level entry and gives a channel row with
// a level row.
constexpr std::array kOutputRows{
    Rows{GpioParam::Scene, kLabelScene, GpioSecond::None, 0},
    Rows{GpioParam::SideChannel, text::kTextChannelEntry, GpioSecond::Level, kLabelLevel},
    Rows{GpioParam::SideChannel, text::kTextChannelEntry, GpioSecond::None, 0},
};

// A control type outside the list shows no parameter rows.
void SetRows(std::span<const Rows> rows, std::uint8_t type, GpioLayout& layout) {
    // Returning early leaves the defaults of GpioLayout, label 0 and None, which mean hidden rows.
    // For outputs that starts at type 3.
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
    // Any direction value other than kOutput is laid out as an input.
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
    // The two arrays have different lengths and so different types; both branches are converted to
    // a span to give the conditional one common type.
    layout.triggerOptions = HasTwoTriggerOptions(record) ? std::span<const int>(kTwoTriggers)
                                                         : std::span<const int>(kOneTrigger);
    SetRows(kInputRows, record[gpio::kControlType], layout);
    return layout;
}

std::span<const int> gpio::DirectionOptions() {
    return kDirections;
}

}  // namespace korvo::files
