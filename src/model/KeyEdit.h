#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/FieldCatalogue.h"
#include "model/KeyValue.h"
#include "model/ParamModel.h"

namespace korvo::model {

// What an edit asks of the device session besides changing the model. Empty hooks (offline
// preset editing) do nothing.
struct EditHooks {
    std::function<void(int id, std::uint8_t channel)> markRegister;
    std::function<void(Side side, int channel)> queueChannel;  // whole-record write (0xA3)
    // Around each assignment of a list (index in the list).
    std::function<void(std::size_t index)> beforeAssignment;
    std::function<void(std::size_t index)> afterAssignment;
};

// Why a key cannot be set in this place (device or preset file); empty when it can.
std::string CheckSettable(const Key& key, bool presetFile);

// Applies a checked value through the model's field edits, as the pages do: the field's rule,
// the channel's filter set, the copy of the edited piece to the channel's link group, the
// register mark.
void ApplyValue(ParamModel& model, const Key& key, const FieldValue& value, const EditHooks& hooks);

// One assignment of a set: a key and its value as typed (shown units or raw).
struct Assignment {
    const Key* key = nullptr;
    std::string value;
    FieldValue parsed;  // filled in by AssignValues
};

// A value the model holds differently from how it was asked (rounded, clamped, or changed by a
// rule such as high-pass <= low-pass), in shown units or raw.
struct ValueChange {
    const Key* key = nullptr;
    std::string asked;
    std::string stored;
};

// Reads each value against the model as it stands after the previous ones and applies it.
// Returns why the first bad value was refused (the model may then hold the earlier
// assignments), or an empty text.
std::string AssignValues(ParamModel& model, std::vector<Assignment>& assignments, bool raw,
                             const EditHooks& hooks);
// After AssignValues: every key (its last assignment) whose stored value differs from the
// value asked.
std::vector<ValueChange> ChangedValues(const ParamModel& model,
                                       const std::vector<Assignment>& assignments, bool raw);

}  // namespace korvo::model
