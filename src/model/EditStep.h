#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "model/ParamModel.h"

namespace korvo::model {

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
};

// Where one changed value lives.
enum class EditArea : std::uint8_t { Input, Output, System, SysExtra, InputLinks, OutputLinks };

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

// A channel piece or a register a step touched, for naming the step.
struct EditPlace {
    bool isRegister = false;
    Side side = Side::Input;
    int channel = 0;
    int piece = 0;
    int registerId = 0;
    auto operator<=>(const EditPlace&) const = default;
};

// One operator action as the bytes it changed, before and after. Applying either side writes the
// model the way an edit does: live records (the change scanner then sends the pieces that differ
// from what the device last got), the filter objects of the touched channels, and the registers
// whose bytes changed are marked.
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

    // The pieces and registers touched, in order (channels first, by side and number).
    std::vector<EditPlace> Places() const;
    // The same pieces and registers as `later` touched: a run of clicks or wheel turns on one
    // field.
    bool SamePlaces(const EditStep& later) const;
    // Takes `later` into this step: the values before stay this step's, the values after become
    // later's. False (nothing taken) unless SamePlaces.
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
