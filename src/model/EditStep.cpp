#include "model/EditStep.h"

#include <algorithm>
#include <span>

#include "model/RegisterMap.h"

namespace korvo::model {

namespace {

constexpr int kInputLinksRegister = 48;
constexpr int kOutputLinksRegister = 64;
constexpr int kSysExtraRegister = 176;

// Appends a change for every index where the two ranges differ.
template <typename Range>
void Compare(const Range& before, const Range& now, EditArea area, int channel,
             std::vector<ByteChange>& out) {
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != now[i]) {
            out.push_back({area, channel, static_cast<int>(i), static_cast<int>(before[i]),
                           static_cast<int>(now[i]), false});
        }
    }
}

bool IsRecord(EditArea area) {
    return area == EditArea::Input || area == EditArea::Output;
}

Side SideOf(EditArea area) {
    return area == EditArea::Input ? Side::Input : Side::Output;
}

// Where a change's value is written in the model; nullptr outside the model.
template <typename Model>
auto Slot(Model& model, const ByteChange& c) {
    switch (c.area) {
        case EditArea::Input:
        case EditArea::Output:
            return model.Live(SideOf(c.area), c.channel).data() + c.offset;
        case EditArea::System:
            return model.System().data() + c.offset;
        case EditArea::SysExtra:
            return model.SysExtra().data() + c.offset;
        default:
            return static_cast<decltype(model.System().data())>(nullptr);
    }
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
    for (auto& c : out) {
        if (IsRecord(c.area)) {
            const ParamModel::PieceRef piece{SideOf(c.area), c.channel, c.offset / kPieceSize};
            c.shadowToo = shadowEdits.contains(piece);
        }
    }
    return step;
}

void EditStep::Apply(bool after, ParamModel& model, const MarkRegister& mark) const {
    std::set<std::pair<Side, int>> filtersTouched;
    std::set<int> registers;
    for (const auto& c : m_changes) {
        const int value = after ? c.after : c.before;
        if (c.area == EditArea::InputLinks || c.area == EditArea::OutputLinks) {
            const Side side = c.area == EditArea::InputLinks ? Side::Input : Side::Output;
            if (c.offset >= 0 && c.offset < kChannels) {
                model.Links(side)[static_cast<std::size_t>(c.offset)] = value;
            }
            registers.insert(side == Side::Input ? kInputLinksRegister : kOutputLinksRegister);
            continue;
        }
        *Slot(model, c) = static_cast<std::uint8_t>(value);
        if (IsRecord(c.area)) {
            if (c.shadowToo) {
                model.Shadow(SideOf(c.area), c.channel)[static_cast<std::size_t>(c.offset)] =
                    static_cast<std::uint8_t>(value);
            }
            filtersTouched.insert({SideOf(c.area), c.channel});
        } else if (c.area == EditArea::SysExtra) {
            registers.insert(kSysExtraRegister);
        } else {
            for (const int id : RegistersAtSystemOffset(c.offset)) {
                registers.insert(id);
            }
        }
    }
    for (const auto& [side, channel] : filtersTouched) {
        model.FilterSet(side, channel).Rebind();
    }
    if (mark) {
        for (const int id : registers) {
            mark(id, model.Registers().Entry(id).channel);
        }
    }
}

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
                p.registerId = kInputLinksRegister;
            } else if (c.area == EditArea::OutputLinks) {
                p.registerId = kOutputLinksRegister;
            } else if (c.area == EditArea::SysExtra) {
                p.registerId = kSysExtraRegister;
            } else {
                const auto ids = RegistersAtSystemOffset(c.offset);
                p.registerId = ids.empty() ? 0 : ids.front();
            }
        }
        places.insert(p);
    }
    return {places.begin(), places.end()};
}

bool EditStep::SamePlaces(const EditStep& later) const {
    return Places() == later.Places();
}

// A byte only the later step changed had, before this step, the value it had before the later
// one, so the union of both is the whole change.
bool EditStep::Absorb(const EditStep& later) {
    if (!SamePlaces(later)) {
        return false;
    }
    const auto key = [](const ByteChange& c) { return std::tuple(c.area, c.channel, c.offset); };
    for (const auto& next : later.m_changes) {
        const auto it = std::ranges::find_if(
            m_changes, [&](const ByteChange& c) { return key(c) == key(next); });
        if (it == m_changes.end()) {
            m_changes.push_back(next);
        } else {
            it->after = next.after;
            it->shadowToo = it->shadowToo || next.shadowToo;
        }
    }
    return true;
}

bool EditStep::ChangesNothing() const {
    return std::ranges::all_of(m_changes, [](const ByteChange& c) { return c.before == c.after; });
}

std::vector<int> RegistersAtSystemOffset(int offset) {
    std::vector<int> ids;
    for (const auto& e : RegisterSources()) {
        if (e.source == RegisterSource::System && offset >= e.offset &&
            offset < e.offset + e.length) {
            ids.push_back(e.id);
        }
    }
    return ids;
}

}  // namespace korvo::model
