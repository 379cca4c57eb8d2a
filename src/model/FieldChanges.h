#pragma once

// Edits seen as fields of the catalogue, for naming them: an undo step's values before and
// after, the values of unsent work.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/EditStep.h"
#include "model/FieldCatalogue.h"

namespace korvo::model {

// A field of the catalogue an edit step changed, with its raw value before and after.
struct FieldChange {
    const Key* key = nullptr;
    int before = 0;
    int after = 0;
};

// The plain numbered or listed fields whose bytes a step changed, in the step's order, each
// once. Names, bit masks, link tables and the extra system bytes are left out.
std::vector<FieldChange> FieldChangesOf(const EditStep& step);

// The key that holds byte `offset` of a channel record or the system block, or nullptr.
const Key* KeyOfByte(EditArea area, int channel, int offset);

// The raw value of a plain field read from `bytes`, which start at byte `first` of the key's
// record or block (the whole system block for AutoMix keys); nothing when the field's bytes are
// not all within them.
std::optional<int> RawFromBytes(const Key& key, std::span<const std::uint8_t> bytes, int first);

}  // namespace korvo::model
