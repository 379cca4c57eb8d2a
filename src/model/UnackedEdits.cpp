/*
 * Takes a snapshot of pending edits before the model is overwritten and puts them back afterwards.
 * Records are compared byte by byte, live against shadow, while registers are picked by their
 * changed mark. Each factory fills just its own list, so a caller that needs both kinds takes two
 * snapshots.
 */
#include "model/UnackedEdits.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "model/RegisterMap.h"

namespace korvo::model {

namespace {
constexpr std::array<Side, 2> kSides{Side::Input, Side::Output};
}  // namespace

UnackedEdits UnackedEdits::OfRecords(const ParamModel& model) {
    UnackedEdits edits;
    for (const Side side : kSides) {
        for (int ch = 0; ch < kChannels; ++ch) {
            const auto live = model.Live(side, ch);
            const auto shadow = model.Shadow(side, ch);
            for (std::size_t i = 0; i < live.size(); ++i) {
                if (live[i] != shadow[i]) {
                    edits.m_bytes.push_back({side, ch, i, live[i]});
                }
            }
        }
    }
    return edits;
}

UnackedEdits UnackedEdits::OfRegisters(const ParamModel& model) {
    UnackedEdits edits;
    for (const auto& source : RegisterSources()) {
        if (model.Registers().IsMarked(source.id)) {
            edits.m_registers.push_back({source.id, model.RegisterPayload(source.id)});
        }
    }
    return edits;
}

void UnackedEdits::Restore(ParamModel& model) const {
    std::set<std::pair<Side, int>> touched;
    for (const Byte& byte : m_bytes) {
        // Only the live side is written; the shadow is left alone, so a byte that differs from it
        // still counts as an edit.
        model.Live(byte.side, byte.channel)[byte.offset] = byte.value;
        touched.emplace(byte.side, byte.channel);
    }
    // Rebinding waits until all bytes are back, and the set holds each channel once however many
    // of its bytes were restored.
    for (const auto& [side, channel] : touched) {
        model.FilterSet(side, channel).Rebind();
    }
    for (const Register& reg : m_registers) {
        model.ApplyRegisterPayload(reg.id, reg.payload);
    }
}

bool HasUnackedEdits(const ParamModel& model) {
    if (model.Registers().FirstMarked() != 0) {
        return true;
    }
    for (const Side side : kSides) {
        for (int ch = 0; ch < kChannels; ++ch) {
            if (!std::ranges::equal(model.Live(side, ch), model.Shadow(side, ch))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace korvo::model
