#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "cli/KeyEdit.h"
#include "model/ParamModel.h"
#include "protocol/Frame.h"

namespace korvo::cli {

// What one command asked the device to take, item by item (a key, a program's name, its
// settings), and for each item the frames the device must answer before the item counts as
// applied. Only an answer counts: a frame that went out unanswered leaves its item not applied.
class EditLedger {
public:
    // A new item; returns its index.
    std::size_t AddItem(const QString& label);
    // The item needs the device to answer this frame (registers are matched by id alone).
    void Need(std::size_t item, const protocol::FrameHead& frame);
    // Forgets every need of the item matching the predicate (frames that will never be sent).
    template <typename Pred>
    void Forget(Pred unsent) {
        for (Item& item : m_items) {
            std::erase_if(item.needs, unsent);
        }
    }
    // The device answered `sent`; a device error reply takes nothing.
    void OnAnswered(const protocol::FrameHead& sent, const protocol::FrameHead& reply);
    // After the device changed its program only the answer to `stillCounts` (the frame in flight
    // then) is taken; every other answer belongs to the reading of the new program.
    void Freeze(std::optional<protocol::FrameHead> stillCounts);

    bool Applied(std::size_t item) const;
    bool AllApplied() const;
    bool DeviceReportedError() const { return m_deviceError; }
    // Labels of the applied and of the other items, each once, in the order they were added.
    QStringList AppliedLabels() const;
    QStringList PendingLabels() const;

private:
    struct Item {
        QString label;
        std::vector<protocol::FrameHead> needs;
    };
    QStringList Labels(bool applied) const;

    std::vector<Item> m_items;
    std::vector<protocol::FrameHead> m_answered;
    bool m_frozen = false;
    std::optional<protocol::FrameHead> m_stillCounts;
    bool m_deviceError = false;
};

// Edit hooks that record, for each assignment of a set, the frames it makes necessary: the
// pieces of every record it changed (linked channels included), the registers it marked and the
// whole records it queued. The inner hooks are called as before.
class SetRecorder {
public:
    SetRecorder(EditLedger& ledger, model::ParamModel& model, EditHooks inner);
    EditHooks Hooks();
    // Call once every assignment is applied: pieces equal to what the device holds are not sent.
    void ForgetUnchangedPieces();

private:
    void Before(std::size_t index);
    void After(std::size_t index);

    EditLedger& m_ledger;
    model::ParamModel& m_model;
    EditHooks m_inner;
    std::size_t m_item = 0;
    std::vector<std::uint8_t> m_before;  // live records before the current assignment
};

}  // namespace korvo::cli
