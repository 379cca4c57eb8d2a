#pragma once

// Reading and editing a field of the catalogue. korvoctl's set and the window's controls both
// edit through ApplyField, so each rule (crossover order and slopes, shelf frequency, automatic
// gain, generator limits, crosspoint masks, global mute, link-group join...) runs the same way
// whoever asks.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "model/FieldCatalogue.h"
#include "model/ParamModel.h"

namespace korvo::model {

// A field's value: the raw integer, or the text of a name.
struct FieldValue {
    int raw = 0;
    std::string text;
    friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

// What an edit asks of the device session besides changing the model. Empty hooks (offline
// preset editing) do nothing.
struct FieldHooks {
    std::function<void(int id, std::uint8_t channel)> markRegister;
    std::function<void(Side side, int channel)> queueChannel;  // whole-record write (0xA3)
};

// The bytes of the record or block a key's offset refers to.
std::span<std::uint8_t> FieldBytes(ParamModel& model, const Key& key);
std::span<const std::uint8_t> FieldBytes(const ParamModel& model, const Key& key);

FieldValue ReadField(const ParamModel& model, const Key& key);

// Applies a value within the key's range: the field's rule, the channel's filter set, the copy
// of the edited piece to the channel's link group, the register mark.
void ApplyField(ParamModel& model, const Key& key, const FieldValue& value,
                const FieldHooks& hooks);

// Register 4 value of outputs on, as the window has always written it.
inline constexpr std::uint8_t kOutputsOn = 255;

// Every output muted (register 4 = 0 and every output's on flag 0) or every output on again
// (255 and 1). The caller marks register 4.
void SetGlobalMute(ParamModel& model, bool muted);

// Every output's on flag follows register 4 as the device reported it (0: all muted).
void FollowGlobalMute(ParamModel& model);

// A channel joins link group `group` (0..15): it takes the settings of the group's other members
// (the highest-numbered one last), keeps its name and is written to the device as a whole
// record; the link table and the system block's copy of it (registers 48 and 64) both change.
// False when nothing changed (already in the group, or a group outside 0..15).
bool JoinLinkGroup(ParamModel& model, Side side, int channel, int group, const FieldHooks& hooks);

}  // namespace korvo::model
