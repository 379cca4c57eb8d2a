#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "model/ParamModel.h"
#include "protocol/Command.h"

namespace korvo::session {

// One edit the device may not hold: a piece of a channel record or a system register, with the
// value the operator had given it.
struct UnsentEdit {
    enum class Kind { Piece, Register };
    Kind kind = Kind::Piece;
    model::Side side = model::Side::Input;
    int channel = 0;     // 0..15 (pieces)
    int piece = 0;       // 0..17 inputs, 0..16 outputs
    int registerId = 0;  // registers
    std::uint8_t registerChannel = 0;
    std::vector<std::uint8_t> bytes;  // the operator's value
};

// Keeps track of edits across a lost link: what was in flight, queued or not yet scanned when
// the link failed, and what was edited while it was down. After the device's image has been read
// again, the edits the device does not already hold are listed, and can be applied over the
// fresh image.
class UnsentEdits {
public:
    // The link is failing: the frame in flight, the queued writes, the marked registers and the
    // pieces that differ from their shadow are not known to be on the device. Call before the
    // queue is dropped. Several losses before a resync add up.
    void NoteLinkLost(const protocol::Command& command, const model::ParamModel& model);
    // The link is back, before the connect sequence overwrites the shadows: adds what was edited
    // while it was down and keeps the operator's values (the first ones taken win).
    void TakeOperatorValues(const model::ParamModel& model);
    // After the device's image was read: the edits whose value the device does not hold. The
    // record is cleared.
    std::vector<UnsentEdit> Settle(const model::ParamModel& model);

    // A loss was noted and not yet settled.
    bool Tracking() const { return m_lost; }
    void Clear();

    // Writes the edits into the live model and marks their registers, so the change scanner
    // sends them again.
    static void Apply(const std::vector<UnsentEdit>& edits, model::ParamModel& model,
                      protocol::Command& command);

private:
    using PieceKey = std::tuple<model::Side, int, int>;  // side, channel, piece
    void NoteFrame(const protocol::FrameBuffer& frame);
    void NoteDifferingPieces(const model::ParamModel& model);

    std::set<PieceKey> m_pieces;
    std::map<int, std::uint8_t> m_registers;                      // id -> channel byte
    std::map<int, std::vector<std::uint8_t>> m_registersAtLoss;   // id -> payload when lost
    std::map<PieceKey, std::vector<std::uint8_t>> m_pieceValues;  // taken when the link returned
    std::map<int, std::vector<std::uint8_t>> m_registerValues;
    bool m_lost = false;
};

}  // namespace korvo::session
