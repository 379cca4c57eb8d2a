#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "model/ParamModel.h"

namespace korvo::model {

// Where one changed value lives.
enum class EditArea : std::uint8_t { Input, Output, System, SysExtra, InputLinks, OutputLinks };

// The parts of a model an operator edits, copied so that a later state can be compared with it:
// the live channel records, the system block, the extra system bytes and both link tables.
struct ModelSnapshot {
    std::array<InputRecord, kChannels> inputs{};
    std::array<OutputRecord, kChannels> outputs{};
    SystemBlock system{};
    SysExtraBlock sysExtra{};
    LinkGroups inputLinks{};
    LinkGroups outputLinks{};

    static ModelSnapshot Of(const ParamModel& model);
    // Takes `size` bytes from `first` of one area (and channel, for records) from the model, so
    // that a change the device made there is where the next step starts.
    void Take(const ParamModel& model, EditArea area, int channel, int first, int size);
};

struct ByteChange {
    EditArea area = EditArea::Input;
    int channel = 0;  // Input/Output records
    int offset = 0;   // byte offset in the record or block; the channel for link tables
    int before = 0;
    int after = 0;
    // A linked channel's copy that the device makes itself: its last-sent image changes with it,
    // so undoing it sends nothing for this channel.
    bool shadowToo = false;
};

// One value a step holds: the bytes `first` .. `first + size - 1` of an area (and channel).
struct ValueRef {
    EditArea area = EditArea::Input;
    int channel = 0;
    int first = 0;
    int size = 1;
    auto operator<=>(const ValueRef&) const = default;
};

// A channel piece or a register a step touched, for naming the step.
struct EditPlace {
    bool isRegister = false;
    Side side = Side::Input;
    int channel = 0;
    int piece = 0;
    int registerId = 0;
    auto operator<=>(const EditPlace&) const = default;
};

// One operator action as the values it changed, before and after. A value is held whole (both
// bytes of a gain even when only the low one changed), so writing it back never mixes two
// numbers. Bytes of the system block that no register carries (the program names, which travel
// only with a store) are never part of a step: nothing could send them back.
//
// Applying either side writes the model the way an edit does: live records (the change scanner
// then sends the pieces that differ from what the device last got), the filter objects of the
// touched channels, and the registers whose bytes changed are marked.
class EditStep {
public:
    using MarkRegister = std::function<void(int id, std::uint8_t channel)>;

    // What changed from `before` to `now`. shadowEdits: the pieces whose last-sent image an edit
    // wrote directly since `before` (ParamModel::TakeShadowEdits).
    static EditStep Between(const ModelSnapshot& before, const ParamModel& now,
                            const std::set<ParamModel::PieceRef>& shadowEdits);

    bool Empty() const { return m_changes.empty(); }
    const std::vector<ByteChange>& Changes() const { return m_changes; }

    void Undo(ParamModel& model, const MarkRegister& mark) const { Apply(false, model, mark); }
    void Redo(ParamModel& model, const MarkRegister& mark) const { Apply(true, model, mark); }

    // The values held, in order.
    std::vector<ValueRef> Values() const;
    // The values whose bytes in the model are no longer what this step left there: for an undo,
    // what the step wrote; for a redo, what the undo wrote. Something else (the device, another
    // operator, a program change) has changed them since.
    std::vector<ValueRef> ChangedSince(const ParamModel& model, bool undoing) const;
    // This step without those values (they are someone else's now).
    void Drop(const std::vector<ValueRef>& values);
    // This step's changes of those values only (for naming them).
    EditStep Only(const std::vector<ValueRef>& values) const;

    // The pieces and registers touched, in order (channels first, by side and number).
    std::vector<EditPlace> Places() const;
    // Takes `later` into this step when it changed no value this one did not: the next click of
    // a run on one field. The values before stay this step's, the values after become later's.
    // False (nothing taken) otherwise.
    bool Absorb(const EditStep& later);
    // Every value is back where it started (a run that returned to its first value).
    bool ChangesNothing() const;

private:
    void Apply(bool after, ParamModel& model, const MarkRegister& mark) const;

    std::vector<ByteChange> m_changes;
};

// The registers whose payload holds a byte of the system block at `offset`.
std::vector<int> RegistersAtSystemOffset(int offset);

}  // namespace korvo::model
