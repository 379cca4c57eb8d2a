#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "model/KeyEdit.h"
#include "model/ParamModel.h"
#include "protocol/Frame.h"

namespace korvo::session {

// How an item of a command ended up on the device.
enum class ItemState {
    Applied,       // the device acknowledged every frame it needs (or holds its value when read)
    NotConfirmed,  // a frame went out and no answer came
    NotApplied,    // a frame was never sent, or the device refused one
};

// What one command asked the device to take, item by item (a key, a program's name, its
// settings), and for each item the frames the device must answer before the item counts as
// applied. Only an answer counts: a frame that went out unanswered leaves its item not
// confirmed, one that never went out or was refused leaves it not applied.
//
// An item may say how to tell whether the device holds it (`held`) and how to ask for it again
// (`resend`): after the link came back (Resume) or the device changed its program (Recheck), the
// item is judged against the device's image read again.
struct LedgerItemHooks {
    std::function<bool()> held;    // the device's image (as read now) holds the item
    std::function<void()> resend;  // queue the item's frames again (its needs are re-made)
    bool neverResend = false;      // a camera movement: never sent twice
};

class EditLedger {
public:
    using Hooks = LedgerItemHooks;

    // A new item; returns its index.
    std::size_t AddItem(const QString& label, Hooks hooks = Hooks());
    void SetHooks(std::size_t item, Hooks hooks);
    // The item needs the device to answer this frame (registers are matched by id alone).
    void Need(std::size_t item, const protocol::FrameHead& frame);
    // Forgets every need of the item matching the predicate (frames that will never be sent).
    template <typename Pred>
    void Forget(Pred unsent) {
        for (Item& item : m_items) {
            std::erase_if(item.needs, [&](const FrameNeed& need) { return unsent(need.head); });
        }
    }

    // The wire: a frame went out whole, was answered, refused, or given up unanswered.
    void OnWritten(const protocol::FrameHead& sent);
    void OnAnswered(const protocol::FrameHead& sent);
    void OnRefused(const protocol::FrameHead& sent);
    void OnGivenUp(const protocol::FrameHead& sent);
    // After the device changed its program only the answer to `stillCounts` (the frame in flight
    // then) is taken; every other answer belongs to the reading of the new program.
    void Freeze(std::optional<protocol::FrameHead> stillCounts);
    bool Frozen() const { return m_frozen; }
    // The device's image was read again after a program change: an applied item the image no
    // longer holds was replaced, so it is not applied.
    void Recheck();
    // The link came back and the device's image was read again: an item the device holds counts
    // as applied; any other item goes again (a camera movement excepted).
    void Resume();

    ItemState State(std::size_t item) const;
    bool AllApplied() const;
    // Nothing more can happen: every need answered, refused or given up, or the device changed
    // its program, its image was read again and the frame in flight then was answered.
    bool Finished() const;
    bool AnyRefused() const { return m_refused; }
    // Labels by state, each once, in the order they were added; a key given twice counts as
    // applied only when every assignment of it was.
    QStringList Labels(ItemState state) const;

private:
    enum class NeedState { Pending, Sent, Answered, Refused, GivenUp };
    struct FrameNeed {
        protocol::FrameHead head;
        NeedState state = NeedState::Pending;
    };
    struct Item {
        QString label;
        std::vector<FrameNeed> needs;
        Hooks hooks;
        bool replaced = false;  // judged against the image read after a program change
        bool lost = false;      // not held after the link came back, and nothing went again
    };
    template <typename Fn>
    void ForMatching(const protocol::FrameHead& sent, NeedState from, Fn apply);

    std::vector<Item> m_items;
    bool m_frozen = false;
    bool m_rechecked = false;
    std::optional<protocol::FrameHead> m_stillCounts;
    bool m_refused = false;
};

// Edit hooks that record, for each assignment of a set, the frames it makes necessary: the
// pieces of every record it changed (linked channels included), the registers it marked and the
// whole records it queued. The inner hooks are called as before.
class SetRecorder {
public:
    SetRecorder(EditLedger& ledger, model::ParamModel& model, model::EditHooks inner);
    model::EditHooks Hooks();
    // Call once every assignment is applied: pieces equal to what the device holds are not sent.
    void ForgetUnchangedPieces();

private:
    void Before(std::size_t index);
    void After(std::size_t index);

    EditLedger& m_ledger;
    model::ParamModel& m_model;
    model::EditHooks m_inner;
    std::size_t m_item = 0;
    std::vector<std::uint8_t> m_before;  // live records before the current assignment
};

}  // namespace korvo::session
