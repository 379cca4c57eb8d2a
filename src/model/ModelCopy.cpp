/*
 * Fills one existing parameter model from another and compares two of them. Both copy functions
 * walk the channels of both sides through CopyRecord, then take the remaining blocks over with
 * CopyBlocks. They differ in the source of the live records: CopyModel reads the live bytes,
 * CopyAcknowledged the shadows, after which it also puts marked registers back to their last known
 * payload.
 */
#include "model/ModelCopy.h"

#include <algorithm>

namespace korvo::model {

namespace {

constexpr Side kSides[] = {Side::Input, Side::Output};

// Copies a record into `to` and rebuilds its filter set when the bytes differ.
void CopyRecord(std::span<const std::uint8_t> from, ParamModel& to, Side side, int channel) {
    const auto live = to.Live(side, channel);
    // An unchanged record skips the rebuild, so refreshing the same target repeatedly costs filter
    // work just for channels that differ.
    if (!std::ranges::equal(from, live)) {
        std::ranges::copy(from, live.begin());
        to.FilterSet(side, channel).Rebind();
    }
}

void CopyBlocks(const ParamModel& from, ParamModel& to) {
    to.System() = from.System();
    to.AutoMix() = from.AutoMix();
    to.SysExtra() = from.SysExtra();
    to.Camera() = from.Camera();
    to.Levels() = from.Levels();
    to.Registers() = from.Registers();
    to.Links(Side::Input) = from.Links(Side::Input);
    to.Links(Side::Output) = from.Links(Side::Output);
    to.SetProgramNumber(from.ProgramNumber());
}

}  // namespace

void CopyModel(const ParamModel& from, ParamModel& to) {
    for (const Side side : kSides) {
        for (int ch = 0; ch < kChannels; ++ch) {
            CopyRecord(from.Live(side, ch), to, side, ch);
            const auto shadow = from.Shadow(side, ch);
            std::ranges::copy(shadow, to.Shadow(side, ch).begin());
        }
    }
    CopyBlocks(from, to);
}

void CopyAcknowledged(const ParamModel& from, ParamModel& to) {
    for (const Side side : kSides) {
        for (int ch = 0; ch < kChannels; ++ch) {
            CopyRecord(from.Shadow(side, ch), to, side, ch);
            const auto shadow = from.Shadow(side, ch);
            std::ranges::copy(shadow, to.Shadow(side, ch).begin());
        }
    }
    // The blocks go first because the loop below overwrites parts of them. In the opposite order
    // the pending values of `from` would replace the restored ones.
    CopyBlocks(from, to);
    for (int id = 1; id <= RegisterTable::kCount; ++id) {
        if (!from.Registers().IsMarked(id)) {
            continue;
        }
        const std::vector<std::uint8_t> held = from.RegisterShadow(id);
        // A marked register with no recorded shadow keeps the value just copied from `from`; its
        // mark in `to` is cleared all the same.
        if (!held.empty()) {
            to.ApplyRegisterPayload(id, held);
        }
        to.Registers().Clear(id);
    }
}

bool SameSettings(const ParamModel& a, const ParamModel& b) {
    for (const Side side : kSides) {
        if (a.Links(side) != b.Links(side)) {
            return false;
        }
        for (int ch = 0; ch < kChannels; ++ch) {
            if (!std::ranges::equal(a.Live(side, ch), b.Live(side, ch))) {
                return false;
            }
        }
    }
    return a.System() == b.System() && a.AutoMix() == b.AutoMix() &&
           a.SysExtra() == b.SysExtra() && a.Camera() == b.Camera() &&
           a.ProgramNumber() == b.ProgramNumber();
}

}  // namespace korvo::model
