/*
 * Picks the one frame to send next by comparing the model's live bytes with its shadow copy.
 * ScanForChanges tries marked registers, then has ScanSide walk the channels of each side, where
 * FirstChangedPiece narrows a difference to a single piece. Each call starts again from the first
 * channel, so no scan position is kept.
 */
#include "protocol/ChangeScanner.h"

#include <cstring>

#include "protocol/FrameBuilders.h"

namespace korvo::protocol {

namespace {

using model::Side;

// First piece of `channel` whose live bytes differ from the shadow, or -1.
int FirstChangedPiece(const model::ParamModel& model, Side side, int channel) {
    const auto live = model.Live(side, channel);
    const auto shadow = model.Shadow(side, channel);
    if (std::memcmp(live.data(), shadow.data(), live.size()) == 0) {
        return -1;  // the common, idle case: one compare per record
    }
    for (int piece = 0; piece < model::ParamModel::PieceCount(side); ++piece) {
        const auto offset = static_cast<std::size_t>(piece * model::kPieceSize);
        if (std::memcmp(live.data() + offset, shadow.data() + offset, model::kPieceSize) != 0) {
            return piece;
        }
    }
    // Reached when the differing bytes lie outside the pieces that PieceCount covers.
    return -1;
}

bool ScanSide(model::ParamModel& model, Side side, FrameBuffer& send) {
    for (int channel = 0; channel < model::kChannels; ++channel) {
        const int piece = FirstChangedPiece(model, side, channel);
        if (piece < 0) {
            continue;
        }
        BuildPieceFrame(send, model, side, channel, piece);
        return true;
    }
    return false;
}

}  // namespace

void ScanForChanges(model::ParamModel& model, FrameBuffer& send) {
    const int id = model.Registers().FirstMarked();
    // Id 0 means that no register is marked.
    if (id != 0) {
        BuildRegisterFrame(send, model, id);
        return;
    }
    // The short circuit matters: both scans write to the same buffer, so outputs are scanned only
    // when no input frame was built.
    if (ScanSide(model, Side::Input, send) || ScanSide(model, Side::Output, send)) {
        return;
    }
    BuildLevelPoll(send);
}

}  // namespace korvo::protocol
