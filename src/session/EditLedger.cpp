/*
 * Tracks which protocol frames each labelled edit depends on and how far each frame has got, so
 * that edits can be reported as applied, unconfirmed or not applied. SetRecorder notes the frames
 * while assignments run, and the On methods then move them on as they are written, answered,
 * refused or given up. Freeze followed by Recheck settles the outcome early, while Resume sends
 * again what the device lacks. The recorder uses assignment indexes as ledger item indexes, so the
 * two must agree.
 */
#include "session/EditLedger.h"

#include <algorithm>

namespace korvo::session {

namespace {

using protocol::FrameHead;

// Registers are answered whatever channel byte went with them.
FrameHead Normalised(FrameHead head) {
    if (head.code == protocol::code::kWrite && head.sub == protocol::sub::kRegister) {
        head.channel = 0;
    }
    return head;
}

std::uint8_t PieceSub(model::Side side) {
    return side == model::Side::Input ? protocol::sub::kInputPiece : protocol::sub::kOutputPiece;
}

constexpr model::Side kSides[] = {model::Side::Input, model::Side::Output};

}  // namespace

std::size_t EditLedger::AddItem(const QString& label, Hooks hooks) {
    m_items.push_back({label, {}, std::move(hooks), false, false});
    return m_items.size() - 1;
}

void EditLedger::SetHooks(std::size_t item, Hooks hooks) {
    m_items.at(item).hooks = std::move(hooks);
}

// Keeps one need per frame and item: a frame asked for twice is reopened instead of added, so an
// answered one goes back to Pending.
void EditLedger::Need(std::size_t item, const FrameHead& frame) {
    auto& needs = m_items.at(item).needs;
    const FrameHead head = Normalised(frame);
    const auto same = [&head](const FrameNeed& need) { return need.head == head; };
    const auto it = std::ranges::find_if(needs, same);
    if (it == needs.end()) {
        needs.push_back({head, NeedState::Pending});
    } else if (it->state != NeedState::Pending) {
        it->state = NeedState::Pending;  // asked again: it must go out and be answered again
    }
}

// Applies `apply` to the needs of `sent` that are in state `from` (every item, since two keys
// may share a piece).
template <typename Fn>
void EditLedger::ForMatching(const FrameHead& sent, NeedState from, Fn apply) {
    const FrameHead head = Normalised(sent);
    for (Item& item : m_items) {
        for (FrameNeed& need : item.needs) {
            if (need.head == head && need.state == from) {
                apply(need);
            }
        }
    }
}

// Only a pending need moves to Sent, so writing a frame again does not undo an answer. Once
// frozen, a need that has not gone out stays Pending.
void EditLedger::OnWritten(const FrameHead& sent) {
    if (m_frozen) {
        return;
    }
    ForMatching(sent, NeedState::Pending, [](FrameNeed& need) { need.state = NeedState::Sent; });
}

void EditLedger::OnAnswered(const FrameHead& sent) {
    const FrameHead head = Normalised(sent);
    if (m_frozen) {
        // After a freeze only the answer that Freeze named is accepted, and only once. Clearing it
        // lets Finished stop waiting for it.
        if (m_stillCounts != head) {
            return;
        }
        m_stillCounts.reset();
    }
    const auto answer = [](FrameNeed& need) { need.state = NeedState::Answered; };
    ForMatching(head, NeedState::Sent, answer);
    ForMatching(head, NeedState::Pending, answer);  // a frame built before the item was noted
}

void EditLedger::OnRefused(const FrameHead& sent) {
    m_refused = true;
    const auto refuse = [](FrameNeed& need) { need.state = NeedState::Refused; };
    ForMatching(sent, NeedState::Sent, refuse);
    ForMatching(sent, NeedState::Pending, refuse);
}

// A need still Pending is left as it is and keeps its item NotApplied; one given up after sending
// yields NotConfirmed, as the frame may have arrived.
void EditLedger::OnGivenUp(const FrameHead& sent) {
    ForMatching(sent, NeedState::Sent, [](FrameNeed& need) { need.state = NeedState::GivenUp; });
}

void EditLedger::Freeze(std::optional<FrameHead> stillCounts) {
    if (m_frozen) {
        return;
    }
    m_frozen = true;
    m_stillCounts = stillCounts ? std::optional(Normalised(*stillCounts)) : std::nullopt;
}

void EditLedger::Recheck() {
    m_rechecked = true;
    for (Item& item : m_items) {
        // Overrides the frame states: an item whose held hook says no becomes NotApplied even if
        // its frames were all answered.
        if (item.hooks.held && !item.hooks.held()) {
            item.replaced = true;
        }
    }
}

// A held hook decides alone where there is one; without it, an item that State finds Applied is
// skipped. The rest is sent again, except items that were refused, are marked neverResend or have
// no resend hook.
void EditLedger::Resume() {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        const bool answered = State(i) == ItemState::Applied;
        if (item.hooks.held) {
            if (item.hooks.held()) {
                for (FrameNeed& need : item.needs) {
                    need.state = NeedState::Answered;  // the device's image shows it holds it
                }
                item.lost = false;
                continue;
            }
        } else if (answered) {
            continue;
        }
        const bool refused = std::ranges::any_of(
            item.needs, [](const FrameNeed& n) { return n.state == NeedState::Refused; });
        if (item.hooks.neverResend || refused || !item.hooks.resend) {
            continue;
        }
        // Emptied first so that only what is noted during resend remains. If that is nothing,
        // State would take the empty list for Applied, hence the lost flag.
        item.needs.clear();
        item.hooks.resend();
        // The device does not hold it and nothing went out for it again: never counted applied.
        item.lost = item.needs.empty();
    }
}

// The worst need decides: one answered, one sent and one pending give NotApplied; only answered
// and sent ones give NotConfirmed. An item without needs is Applied, as when an edit changed
// nothing.
ItemState EditLedger::State(std::size_t index) const {
    const Item& item = m_items.at(index);
    if (item.replaced || item.lost) {
        return ItemState::NotApplied;
    }
    const auto any = [&item](NeedState state) {
        return std::ranges::any_of(item.needs, [state](const FrameNeed& n) { return n.state == state; });
    };
    if (any(NeedState::Refused) || any(NeedState::Pending)) {
        return ItemState::NotApplied;
    }
    if (any(NeedState::Sent) || any(NeedState::GivenUp)) {
        return ItemState::NotConfirmed;
    }
    return ItemState::Applied;
}

bool EditLedger::AllApplied() const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (State(i) != ItemState::Applied) {
            return false;
        }
    }
    return true;
}

bool EditLedger::Finished() const {
    // Once frozen and rechecked with no answer awaited, needs still Pending or Sent no longer hold
    // up the end.
    if (m_frozen && m_rechecked && !m_stillCounts) {
        return true;
    }
    for (const Item& item : m_items) {
        for (const FrameNeed& need : item.needs) {
            if (need.state == NeedState::Pending || need.state == NeedState::Sent) {
                return false;
            }
        }
    }
    return true;
}

QStringList EditLedger::Labels(ItemState state) const {
    // A label whose assignments end in several states takes the worst of them.
    QStringList labels;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        labels.append(m_items[i].label);
    }
    labels.removeDuplicates();
    QStringList chosen;
    for (const QString& label : labels) {
        ItemState worst = ItemState::Applied;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].label == label) {
                // Relies on ItemState being ordered from best to worst. Two items under one label,
                // one Applied and one NotConfirmed, put that label in the NotConfirmed list only.
                worst = std::max(worst, State(i));
            }
        }
        if (worst == state) {
            chosen.append(label);
        }
    }
    return chosen;
}

SetRecorder::SetRecorder(EditLedger& ledger, model::ParamModel& model, model::EditHooks inner)
    : m_ledger(ledger), m_model(model), m_inner(std::move(inner)) {}

// The lambdas capture this, so the recorder must outlive the hooks it hands out. Register and
// channel writes are noted for m_item, the assignment Before last announced, and then passed to
// the inner hooks.
model::EditHooks SetRecorder::Hooks() {
    model::EditHooks hooks;
    hooks.markRegister = [this](int id, std::uint8_t channel) {
        m_ledger.Need(m_item, FrameHead{protocol::code::kWrite, protocol::sub::kRegister, 0, 0,
                                        static_cast<std::uint8_t>(id)});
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

// Copies the live values because the assignment changes the model itself; After needs the old ones
// to compare with.
void SetRecorder::Before(std::size_t index) {
    m_item = index;
    m_before.clear();
    for (const model::Side side : kSides) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            const auto live = m_model.Live(side, ch);
            m_before.insert(m_before.end(), live.begin(), live.end());
        }
    }
}

// Must follow Before, and walks sides and channels in the same order. The offset at marks where
// the current channel starts in the copy, so its piece 2 is compared at at + 2 * kPieceSize.
void SetRecorder::After(std::size_t index) {
    std::size_t at = 0;
    for (const model::Side side : kSides) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            const auto live = m_model.Live(side, ch);
            for (int piece = 0; piece < model::ParamModel::PieceCount(side); ++piece) {
                const auto start = static_cast<std::size_t>(piece * model::kPieceSize);
                const auto now = live.subspan(start, model::kPieceSize);
                if (!std::ranges::equal(
                        now, std::span(m_before).subspan(at + start, model::kPieceSize))) {
                    m_ledger.Need(index, FrameHead{protocol::code::kWrite, PieceSub(side), 0,
                                                   static_cast<std::uint8_t>(ch),
                                                   static_cast<std::uint8_t>(piece)});
                }
            }
            at += live.size();
        }
    }
}

// The test is true only for a single-piece write whose live and shadow values are equal; register
// and whole-channel needs answer false. The item field is the piece number, so piece 3 starts at 3
// * kPieceSize.
void SetRecorder::ForgetUnchangedPieces() {
    m_ledger.Forget([this](const FrameHead& need) {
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

}  // namespace korvo::session
