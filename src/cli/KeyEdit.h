#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cli/KeyValue.h"
#include "model/FieldCatalogue.h"
#include "model/ParamModel.h"

namespace korvo::cli {

// What an edit asks of the device session besides changing the model. Empty hooks (offline
// preset editing) do nothing.
struct EditHooks {
    std::function<void(int id, std::uint8_t channel)> markRegister;
    std::function<void(model::Side side, int channel)> queueChannel;  // whole-record write (0xA3)
    // Around each assignment of a list (index in the list).
    std::function<void(std::size_t index)> beforeAssignment;
    std::function<void(std::size_t index)> afterAssignment;
};

// Why a key cannot be set in this place (device or preset file); empty when it can.
std::string CheckSettable(const Key& key, bool presetFile);

// Applies a checked value through the model's field edits, as the pages do: the field's rule,
// the channel's filter set, the copy of the edited piece to the channel's link group, the
// register mark.
void ApplyValue(model::ParamModel& model, const Key& key, const Value& value,
                const EditHooks& hooks);

}  // namespace korvo::cli
