/*
 * Records the difference between a model snapshot and the current model as a list of byte changes,
 * and writes either side of it back for undo and redo. Between() takes whole values, so filtering
 * by ValueRef later keeps or removes a number as a unit. ChangedSince() tells which values no
 * longer hold what the step expects, and Drop() or Only() can narrow the step. Apply() writes the
 * bytes first, rebinds the touched filters next and marks registers last.
 */
#include "model/EditStep.h"

#include <algorithm>
#include <span>

#include "model/RegisterIds.h"
#include "model/RegisterMap.h"
#include "model/ValueSpans.h"

namespace korvo::model {

namespace {

bool IsRecord(EditArea area) {
    return area == EditArea::Input || area == EditArea::Output;
}

// System and SysExtra fall to Output here, so the result has meaning only for records and links.
Side SideOf(EditArea area) {
    return area == EditArea::Input || area == EditArea::InputLinks ? Side::Input : Side::Output;
}

ValueSpan SpanOf(EditArea area, int offset) {
    switch (area) {
        case EditArea::Input:
        case EditArea::Output:
            return RecordValueAt(SideOf(area), offset);
        case EditArea::System:
            return SystemValueAt(offset);
        default:
            return {offset, 1};
    }
}

// The bytes of one value share one reference, which lets a set reduce a multi-byte change to one
// entry.
ValueRef ValueOf(const ByteChange& c) {
    const ValueSpan span = SpanOf(c.area, c.offset);
    return {c.area, c.channel, span.first, span.size};
}

// Only what an undo can send back is recorded: a system byte no register carries is not.
bool Recorded(EditArea area, int offset) {
    return area != EditArea::System || !RegistersAtSystemOffset(offset).empty();
}

// Appends, for every value with a byte that differs, every byte of that value.
template <typename Range>
void Compare(const Range& before, const Range& now, EditArea area, int channel,
             std::vector<ByteChange>& out) {
    const int size = static_cast<int>(before.size());
    for (int i = 0; i < size;) {
        const auto at = static_cast<std::size_t>(i);
        if (before[at] == now[at] || !Recorded(area, i)) {
            ++i;
            continue;
        }
        // The differing byte may be the second of its value, so the span can begin before i. For a
        // two-byte value going from 0x01FF to 0x02FF only the high byte differs, yet both are
        // stored, the low one as 255 to 255.
        const ValueSpan span = SpanOf(area, i);
        for (int b = span.first; b < span.first + span.size && b < size; ++b) {
            const auto bAt = static_cast<std::size_t>(b);
            out.push_back({area, channel, b, static_cast<int>(before[bAt]),
                           static_cast<int>(now[bAt]), false});
        }
        // Goes on behind the value, so its bytes are not added twice; the i + 1 keeps the loop
        // moving whatever span comes back.
        i = std::max(i + 1, span.first + span.size);
    }
}

// The value a change's byte has in the model now.
int Current(const ParamModel& model, const ByteChange& c) {
    const auto at = static_cast<std::size_t>(c.offset);
    switch (c.area) {
        case EditArea::Input:
        case EditArea::Output:
            return model.Live(SideOf(c.area), c.channel)[at];
        case EditArea::System:
            return model.System()[at];
        case EditArea::SysExtra:
            return model.SysExtra()[at];
        default:
            return model.Links(SideOf(c.area))[at];
    }
}

// Where a change's value is written in the model; nullptr outside the byte blocks.
std::uint8_t* Slot(ParamModel& model, const ByteChange& c) {
    switch (c.area) {
        case EditArea::Input:
        case EditArea::Output:
            return model.Live(SideOf(c.area), c.channel).data() + c.offset;
        case EditArea::System:
            return model.System().data() + c.offset;
        case EditArea::SysExtra:
            return model.SysExtra().data() + c.offset;
        default:
            return nullptr;
    }
}

bool Contains(const std::vector<ValueRef>& sorted, const ValueRef& value) {
    return std::ranges::binary_search(sorted, value);
}

std::vector<ValueRef> Sorted(std::vector<ValueRef> values) {
    std::ranges::sort(values);
    return values;
}

}  // namespace

ModelSnapshot ModelSnapshot::Of(const ParamModel& model) {
    ModelSnapshot s;
    for (int ch = 0; ch < kChannels; ++ch) {
        s.inputs[static_cast<std::size_t>(ch)] = model.Input(ch);
        s.outputs[static_cast<std::size_t>(ch)] = model.Output(ch);
    }
    s.system = model.System();
    s.sysExtra = model.SysExtra();
    s.inputLinks = model.Links(Side::Input);
    s.outputLinks = model.Links(Side::Output);
    return s;
}

// Brings one range of the snapshot up to the model, so that a later Between() finds no difference
// there unless it is edited again.
void ModelSnapshot::Take(const ParamModel& model, EditArea area, int channel, int first,
                         int size) {
    const auto copy = [&](auto from, auto to) {
        // The range is cut to the block: first -2 with size 5 ends at 3 and copies bytes 0 to 2.
        const int end = std::min(first + size, static_cast<int>(from.size()));
        for (int i = std::max(first, 0); i < end; ++i) {
            to[static_cast<std::size_t>(i)] = from[static_cast<std::size_t>(i)];
        }
    };
    // Only records use the channel as an index; for the other areas its value does not matter.
    if (IsRecord(area) && (channel < 0 || channel >= kChannels)) {
        return;
    }
    const auto ch = static_cast<std::size_t>(channel);
    switch (area) {
        case EditArea::Input:
            copy(std::span(model.Input(channel)), std::span(inputs[ch]));
            break;
        case EditArea::Output:
            copy(std::span(model.Output(channel)), std::span(outputs[ch]));
            break;
        case EditArea::System:
            copy(std::span(model.System()), std::span(system));
            break;
        case EditArea::SysExtra:
            copy(std::span(model.SysExtra()), std::span(sysExtra));
            break;
        case EditArea::InputLinks:
            copy(std::span(model.Links(Side::Input)), std::span(inputLinks));
            break;
        case EditArea::OutputLinks:
            copy(std::span(model.Links(Side::Output)), std::span(outputLinks));
            break;
    }
}

EditStep EditStep::Between(const ModelSnapshot& before, const ParamModel& now,
                           const std::set<ParamModel::PieceRef>& shadowEdits) {
    EditStep step;
    auto& out = step.m_changes;
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto i = static_cast<std::size_t>(ch);
        Compare(before.inputs[i], now.Input(ch), EditArea::Input, ch, out);
        Compare(before.outputs[i], now.Output(ch), EditArea::Output, ch, out);
    }
    Compare(before.system, now.System(), EditArea::System, 0, out);
    Compare(before.sysExtra, now.SysExtra(), EditArea::SysExtra, 0, out);
    Compare(before.inputLinks, now.Links(Side::Input), EditArea::InputLinks, 0, out);
    Compare(before.outputLinks, now.Links(Side::Output), EditArea::OutputLinks, 0, out);
    // Compare() leaves shadowToo false. It is set here for bytes whose piece is in shadowEdits, so
    // that Apply() writes those to the shadow record as well.
    for (auto& c : out) {
        if (IsRecord(c.area)) {
            const ParamModel::PieceRef piece{SideOf(c.area), c.channel, c.offset / kPieceSize};
            c.shadowToo = shadowEdits.contains(piece);
        }
    }
    return step;
}

// Undo passes false and writes the before values, redo passes true. Filters and registers are
// collected in sets, so each is handled once however many bytes changed.
void EditStep::Apply(bool after, ParamModel& model, const MarkRegister& mark) const {
    std::set<std::pair<Side, int>> filtersTouched;
    std::set<int> registers;
    for (const auto& c : m_changes) {
        const int value = after ? c.after : c.before;
        // Links are handled before the write below because Slot() gives null for them. An offset
        // outside the channels writes nothing, but the register is still marked.
        if (c.area == EditArea::InputLinks || c.area == EditArea::OutputLinks) {
            const Side side = SideOf(c.area);
            if (c.offset >= 0 && c.offset < kChannels) {
                model.Links(side)[static_cast<std::size_t>(c.offset)] = value;
            }
            registers.insert(side == Side::Input ? reg::kInputLinks : reg::kOutputLinks);
            continue;
        }
        *Slot(model, c) = static_cast<std::uint8_t>(value);
        if (IsRecord(c.area)) {
            if (c.shadowToo) {
                model.Shadow(SideOf(c.area), c.channel)[static_cast<std::size_t>(c.offset)] =
                    static_cast<std::uint8_t>(value);
            }
            // Record changes mark no register; Places() names their pieces instead.
            filtersTouched.insert({SideOf(c.area), c.channel});
        } else if (c.area == EditArea::SysExtra) {
            registers.insert(reg::kEcho);
        } else {
            for (const int id : RegistersAtSystemOffset(c.offset)) {
                registers.insert(id);
            }
        }
    }
    // The bytes were changed behind the filter sets, so each set is rebound after all of its
    // channel's bytes are in place.
    for (const auto& [side, channel] : filtersTouched) {
        model.FilterSet(side, channel).Rebind();
    }
    // The callback may be empty: the model still changes and nothing is marked. Otherwise the ids
    // come once each, in ascending order.
    if (mark) {
        for (const int id : registers) {
            mark(id, model.Registers().Entry(id).channel);
        }
    }
}

// The set removes duplicates and yields sorted values, which std::ranges::includes in Absorb()
// depends on.
std::vector<ValueRef> EditStep::Values() const {
    std::set<ValueRef> values;
    for (const auto& c : m_changes) {
        values.insert(ValueOf(c));
    }
    return {values.begin(), values.end()};
}

std::vector<ValueRef> EditStep::ChangedSince(const ParamModel& model, bool undoing) const {
    std::set<ValueRef> changed;
    for (const auto& c : m_changes) {
        // An undo expects to find the after values, a redo the before values, and one differing
        // byte reports its whole value. With a step from 10 to 12 and the model now at 15, undoing
        // reports the value.
        if (Current(model, c) != (undoing ? c.after : c.before)) {
            changed.insert(ValueOf(c));
        }
    }
    return {changed.begin(), changed.end()};
}

// The list may be in any order, as it is sorted for the binary search. Only() with the same list
// returns exactly the changes removed here.
void EditStep::Drop(const std::vector<ValueRef>& values) {
    const auto sorted = Sorted(values);
    std::erase_if(m_changes, [&](const ByteChange& c) { return Contains(sorted, ValueOf(c)); });
}

EditStep EditStep::Only(const std::vector<ValueRef>& values) const {
    const auto sorted = Sorted(values);
    EditStep part;
    std::ranges::copy_if(m_changes, std::back_inserter(part.m_changes),
                         [&](const ByteChange& c) { return Contains(sorted, ValueOf(c)); });
    return part;
}

// A record byte gives its piece, anything else a register. Ten changed bytes within one piece give
// a single place.
std::vector<EditPlace> EditStep::Places() const {
    std::set<EditPlace> places;
    for (const auto& c : m_changes) {
        EditPlace p;
        if (IsRecord(c.area)) {
            p.side = SideOf(c.area);
            p.channel = c.channel;
            p.piece = c.offset / kPieceSize;
        } else {
            p.isRegister = true;
            if (c.area == EditArea::InputLinks) {
                p.registerId = reg::kInputLinks;
            } else if (c.area == EditArea::OutputLinks) {
                p.registerId = reg::kOutputLinks;
            } else if (c.area == EditArea::SysExtra) {
                p.registerId = reg::kEcho;
            } else {
                const auto ids = RegistersAtSystemOffset(c.offset);
                p.registerId = ids.empty() ? 0 : ids.front();
            }
        }
        places.insert(p);
    }
    return {places.begin(), places.end()};
}

// A byte only the later step changed had, before this step, the value it had before the later
// one, so the union of both is the whole change.
bool EditStep::Absorb(const EditStep& later) {
    // The later step may touch only values this one already holds; otherwise nothing is merged. An
    // empty later step passes and changes nothing.
    if (!std::ranges::includes(Values(), later.Values())) {
        return false;
    }
    const auto key = [](const ByteChange& c) { return std::tuple(c.area, c.channel, c.offset); };
    for (const auto& next : later.m_changes) {
        const auto it = std::ranges::find_if(
            m_changes, [&](const ByteChange& c) { return key(c) == key(next); });
        if (it == m_changes.end()) {
            m_changes.push_back(next);
        } else {
            // The earlier before value stays: 10 to 12 followed by 12 to 15 becomes 10 to 15.
            it->after = next.after;
            it->shadowToo = it->shadowToo || next.shadowToo;
        }
    }
    return true;
}

// Single unchanged bytes are normal within a changed value, so all must match. This becomes true
// when an absorbed edit returns to the starting value, and is true for an empty step.
bool EditStep::ChangesNothing() const {
    return std::ranges::all_of(m_changes, [](const ByteChange& c) { return c.before == c.after; });
}

std::vector<int> RegistersAtSystemOffset(int offset) {
    std::vector<int> ids;
    for (const auto& e : RegisterSources()) {
        // The end is exclusive: a register at offset 4 with length 2 covers 4 and 5. The loop does
        // not stop at a hit, so overlapping registers are all returned, in table order.
        if (e.source == RegisterSource::System && offset >= e.offset &&
            offset < e.offset + e.length) {
            ids.push_back(e.id);
        }
    }
    return ids;
}

}  // namespace korvo::model
