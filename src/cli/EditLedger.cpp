/*
 * Tracks which edits of a command reached the device, by matching the frames each item needs
 * against the frames that were answered. SetRecorder fills in the needs while assignments run: its
 * hooks note registers and whole channels, and a comparison of the model before and after each
 * assignment finds the changed pieces. Replies then arrive through OnAnswered until Freeze stops
 * the counting, except for one frame that may still be in flight. The assignment index serves as
 * the item number, so items must be added in the order of the assignments before these run.
 */
#include "cli/EditLedger.h"

#include <algorithm>

namespace korvo::cli {

namespace {

using protocol::FrameHead;

// Registers are answered whatever channel byte went with them.
FrameHead Normalised(FrameHead head) {
    // Needs and answers both pass through here, so a register write sent with channel 3 matches a
    // need noted with channel 0. Other frames keep their channel, because there it tells which
    // record was written.
    if (head.code == protocol::code::kWrite && head.sub == protocol::sub::kRegister) {
        head.channel = 0;
    }
    return head;
}

std::uint8_t PieceSub(model::Side side) {
    return side == model::Side::Input ? protocol::sub::kInputPiece : protocol::sub::kOutputPiece;
}

// Before and After both walk the sides in this order; the offsets into the snapshot depend on it.
constexpr model::Side kSides[] = {model::Side::Input, model::Side::Output};

}  // namespace

std::size_t EditLedger::AddItem(const QString& label) {
    m_items.push_back({label, {}});
    return m_items.size() - 1;
}

// A frame is held once per item, however often the item asks for it. An unknown item number throws
// from at().
void EditLedger::Need(std::size_t item, const FrameHead& frame) {
    auto& needs = m_items.at(item).needs;
    const FrameHead head = Normalised(frame);
    if (std::ranges::find(needs, head) == needs.end()) {
        needs.push_back(head);
    }
}

void EditLedger::OnAnswered(const FrameHead& sent, const FrameHead& reply) {
    // Handled ahead of the freeze, so a device error is noted even afterwards. The refused frame
    // is not added to the answers, so this reply does not make an item applied.
    if (reply.code == protocol::code::kDeviceError) {
        m_deviceError = true;
        return;
    }
    const FrameHead head = Normalised(sent);
    if (m_frozen) {
        // An empty optional differs from any frame, so a freeze without a frame in flight drops
        // each later reply. The one exception is cleared once used and counts a single time.
        if (m_stillCounts != head) {
            return;
        }
        m_stillCounts.reset();
    }
    m_answered.push_back(head);
}

void EditLedger::Freeze(std::optional<FrameHead> stillCounts) {
    // The first freeze stands; a later call must not put another frame in place of the one that
    // was in flight at that moment.
    if (m_frozen) {
        return;
    }
    m_frozen = true;
    m_stillCounts = stillCounts ? std::optional(Normalised(*stillCounts)) : std::nullopt;
}

bool EditLedger::Applied(std::size_t item) const {
    // An item without needs counts as applied, since all_of holds for an empty list: an assignment
    // that changed nothing has nothing to wait for.
    return std::ranges::all_of(m_items.at(item).needs, [this](const FrameHead& need) {
        return std::ranges::find(m_answered, need) != m_answered.end();
    });
}

bool EditLedger::AllApplied() const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!Applied(i)) {
            return false;
        }
    }
    return true;
}

QStringList EditLedger::Labels(bool applied) const {
    QStringList labels;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (Applied(i) == applied) {
            labels.append(m_items[i].label);
        }
    }
    labels.removeDuplicates();
    return labels;
}

QStringList EditLedger::AppliedLabels() const {
    // A key given twice counts as applied only when every assignment of it was.
    QStringList applied = Labels(true);
    const QStringList pending = Labels(false);
    // If one assignment of a key is applied and another is pending, the label is in both lists and
    // is removed here, so it is reported as pending only.
    applied.removeIf([&pending](const QString& label) { return pending.contains(label); });
    return applied;
}

QStringList EditLedger::PendingLabels() const {
    return Labels(false);
}

SetRecorder::SetRecorder(EditLedger& ledger, model::ParamModel& model, EditHooks inner)
    : m_ledger(ledger), m_model(model), m_inner(std::move(inner)) {}

// The returned hooks hold a pointer to this recorder, which therefore has to outlive them.
EditHooks SetRecorder::Hooks() {
    EditHooks hooks;
    hooks.markRegister = [this](int id, std::uint8_t channel) {
        m_ledger.Need(m_item, FrameHead{protocol::code::kWrite, protocol::sub::kRegister, 0, 0,
                                        static_cast<std::uint8_t>(id)});
        // An inner hook may be left unset, and calling an empty std::function throws.
        if (m_inner.markRegister) {
            m_inner.markRegister(id, channel);
        }
    };
    hooks.queueChannel = [this](model::Side side, int channel) {
        m_ledger.Need(m_item, FrameHead{protocol::code::kChannelWrite, PieceSub(side), 0,
                                        static_cast<std::uint8_t>(channel), 0});
        if (m_inner.queueChannel) {
            m_inner.queueChannel(side, channel);
        }
    };
    hooks.beforeAssignment = [this](std::size_t index) { Before(index); };
    hooks.afterAssignment = [this](std::size_t index) { After(index); };
    return hooks;
}

void SetRecorder::Before(std::size_t index) {
    // Hooks that fire between Before and After charge their frames to this item.
    m_item = index;
    m_before.clear();
    for (const model::Side side : kSides) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            const auto live = m_model.Live(side, ch);
            m_before.insert(m_before.end(), live.begin(), live.end());
        }
    }
}

void SetRecorder::After(std::size_t index) {
    std::size_t at = 0;
    for (const model::Side side : kSides) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            const auto live = m_model.Live(side, ch);
            for (int piece = 0; piece < model::ParamModel::PieceCount(side); ++piece) {
                // Offsets count from the start of the record: piece 2 begins at 2 * kPieceSize,
                // and in the snapshot at that plus the sizes of the records already passed.
                const auto start = static_cast<std::size_t>(piece * model::kPieceSize);
                const auto now = live.subspan(start, model::kPieceSize);
                if (!std::ranges::equal(
                        now, std::span(m_before).subspan(at + start, model::kPieceSize))) {
                    m_ledger.Need(index, FrameHead{protocol::code::kWrite, PieceSub(side), 0,
                                                   static_cast<std::uint8_t>(ch),
                                                   static_cast<std::uint8_t>(piece)});
                }
            }
            // Steps by the whole record, not by its pieces, because Before copied the whole
            // record.
            at += live.size();
        }
    }
}

// Drops piece needs that no longer lead to a write. If one assignment changes a value from 0 to 5
// and a later one sets it back to 0, both noted the piece, yet live and shadow agree again and no
// answer would come. Call it after the last assignment.
void SetRecorder::ForgetUnchangedPieces() {
    m_ledger.Forget([this](const FrameHead& need) {
        // Register and channel frames come from the hooks, not from a comparison of records, so
        // their needs stay.
        if (need.code != protocol::code::kWrite ||
            (need.sub != protocol::sub::kInputPiece && need.sub != protocol::sub::kOutputPiece)) {
            return false;
        }
        const model::Side side =
            need.sub == protocol::sub::kInputPiece ? model::Side::Input : model::Side::Output;
        const auto start = static_cast<std::size_t>(need.item * model::kPieceSize);
        return std::ranges::equal(
            m_model.Live(side, need.channel).subspan(start, model::kPieceSize),
            m_model.Shadow(side, need.channel).subspan(start, model::kPieceSize));
    });
}

}  // namespace korvo::cli
