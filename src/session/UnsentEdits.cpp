#include "session/UnsentEdits.h"

#include <algorithm>

#include "model/RegisterMap.h"
#include "protocol/Frame.h"

namespace korvo::session {

namespace {

using model::Side;

std::span<const std::uint8_t> PieceBytes(const model::ParamModel& model, Side side, int channel,
                                         int piece) {
    return model.Live(side, channel)
        .subspan(static_cast<std::size_t>(piece) * model::kPieceSize, model::kPieceSize);
}

bool PieceInRange(Side side, int channel, int piece) {
    return channel >= 0 && channel < model::kChannels && piece >= 0 &&
           piece < model::ParamModel::PieceCount(side);
}

bool Pending(const protocol::FrameBuffer& send) {
    return send.readyToSend != 0 || send.awaitingReply != 0;
}

}  // namespace

void UnsentEdits::NoteLinkLost(const protocol::Command& command, const model::ParamModel& model) {
    const auto kind = command.ActiveLink();
    if (kind != protocol::LinkKind::None && Pending(command.SendBuffer(kind))) {
        NoteFrame(command.SendBuffer(kind));
    }
    const auto& queue = command.Queue();
    for (std::size_t i = 0; i < queue.Size(); ++i) {
        NoteFrame(queue.At(i).buffer);
    }
    for (const auto& source : model::RegisterSources()) {
        if (model.Registers().IsMarked(source.id)) {
            m_registers.emplace(source.id, model.Registers().Entry(source.id).channel);
        }
        // The first loss before a resync holds the values the device was last believed to have.
        m_registersAtLoss.emplace(source.id, model.RegisterPayload(source.id));
    }
    NoteDifferingPieces(model);
    m_lost = true;
}

void UnsentEdits::NoteFrame(const protocol::FrameBuffer& frame) {
    const auto head = protocol::HeadOf(frame);
    if (head.code != protocol::code::kWrite && head.code != protocol::code::kChannelWrite) {
        return;
    }
    if (head.sub != protocol::sub::kInputPiece && head.sub != protocol::sub::kOutputPiece) {
        if (head.code == protocol::code::kWrite && head.sub == protocol::sub::kRegister &&
            model::FindRegisterSource(head.item) != nullptr) {
            m_registers.emplace(head.item, head.channel);
        }
        return;
    }
    const Side side = head.sub == protocol::sub::kInputPiece ? Side::Input : Side::Output;
    if (head.code == protocol::code::kWrite) {
        if (PieceInRange(side, head.channel, head.item)) {
            m_pieces.emplace(side, head.channel, head.item);
        }
        return;
    }
    // A whole-channel write: every piece of the target channel.
    for (int piece = 0; piece < model::ParamModel::PieceCount(side); ++piece) {
        if (PieceInRange(side, head.channel, piece)) {
            m_pieces.emplace(side, head.channel, piece);
        }
    }
}

void UnsentEdits::NoteDifferingPieces(const model::ParamModel& model) {
    for (Side side : {Side::Input, Side::Output}) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            const auto live = model.Live(side, ch);
            const auto shadow = model.Shadow(side, ch);
            for (int piece = 0; piece < model::ParamModel::PieceCount(side); ++piece) {
                const auto at = static_cast<std::size_t>(piece) * model::kPieceSize;
                if (!std::equal(live.begin() + at, live.begin() + at + model::kPieceSize,
                                shadow.begin() + at)) {
                    m_pieces.emplace(side, ch, piece);
                }
            }
        }
    }
}

void UnsentEdits::TakeOperatorValues(const model::ParamModel& model) {
    if (!m_lost) {
        return;
    }
    NoteDifferingPieces(model);
    for (const auto& [id, before] : m_registersAtLoss) {
        if (model.RegisterPayload(id) != before) {
            m_registers.emplace(id, model.Registers().Entry(id).channel);
        }
    }
    for (const auto& key : m_pieces) {
        const auto& [side, ch, piece] = key;
        const auto bytes = PieceBytes(model, side, ch, piece);
        m_pieceValues.emplace(key, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    for (const auto& [id, channel] : m_registers) {
        m_registerValues.emplace(id, model.RegisterPayload(id));
    }
}

std::vector<UnsentEdit> UnsentEdits::Settle(const model::ParamModel& model) {
    std::vector<UnsentEdit> edits;
    for (const auto& [key, value] : m_pieceValues) {
        const auto& [side, ch, piece] = key;
        const auto now = PieceBytes(model, side, ch, piece);
        if (!std::equal(value.begin(), value.end(), now.begin(), now.end())) {
            edits.push_back({UnsentEdit::Kind::Piece, side, ch, piece, 0, 0, value});
        }
    }
    for (const auto& [id, value] : m_registerValues) {
        if (model.RegisterPayload(id) != value) {
            UnsentEdit edit;
            edit.kind = UnsentEdit::Kind::Register;
            edit.registerId = id;
            edit.registerChannel = m_registers.count(id) != 0 ? m_registers.at(id) : 0;
            edit.bytes = value;
            edits.push_back(std::move(edit));
        }
    }
    Clear();
    return edits;
}

void UnsentEdits::Clear() {
    m_pieces.clear();
    m_registers.clear();
    m_registersAtLoss.clear();
    m_pieceValues.clear();
    m_registerValues.clear();
    m_lost = false;
}

void UnsentEdits::Apply(const std::vector<UnsentEdit>& edits, model::ParamModel& model,
                        protocol::Command& command) {
    for (const auto& edit : edits) {
        if (edit.kind == UnsentEdit::Kind::Piece) {
            if (!PieceInRange(edit.side, edit.channel, edit.piece) ||
                edit.bytes.size() != model::kPieceSize) {
                continue;
            }
            auto live = model.Live(edit.side, edit.channel);
            std::copy(edit.bytes.begin(), edit.bytes.end(),
                      live.begin() + static_cast<std::ptrdiff_t>(edit.piece) * model::kPieceSize);
            model.FilterSet(edit.side, edit.channel).Rebind();
            continue;
        }
        if (model.ApplyRegisterPayload(edit.registerId, edit.bytes)) {
            command.MarkRegister(edit.registerId, edit.registerChannel);
        }
    }
}

}  // namespace korvo::session
