/*
 * Adds the noise gate, compressor and automatic gain controls to the shared channel page and
 * carries their edits into the current input's record. Dynamics edits go straight to the inherited
 * byte store, while automatic gain edits are sorted by offset, because some pass a model rule and
 * some are two bytes wide. Refreshing runs the other way, from the record into the groups.
 */
#include "pages/InDlg.h"

#include <QVBoxLayout>

#include "pages/AutoGainBlock.h"
#include "pages/DynamicsBlock.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace in = model::in;

namespace {
constexpr int kGateThresholdOffset = 100;  // −100 … −20 dB
constexpr int kCompThresholdOffset = 60;   // −60 … +20 dB
}  // namespace

InDlg::InDlg(AppContext& context, QWidget* parent)
    : ChannelPage(context, model::Side::Input, parent) {
    m_dynamics =
        new DynamicsBlock(context, text::kTextDynamics,
                          {{text::kTextGateRow, in::kGateThreshold, kGateThresholdOffset, true},
                           {text::kTextCompRow, in::kCompThreshold, kCompThresholdOffset, true}},
                          this);
    m_autoGain = new AutoGainBlock(context, this);
    RightColumn()->addWidget(m_dynamics, 1);
    CornerColumn()->addWidget(m_autoGain);
    connect(m_dynamics, &DynamicsBlock::Edited, this, &InDlg::StoreByte);
    connect(m_autoGain, &AutoGainBlock::Edited, this, &InDlg::OnAutoGainEdited);
    // These calls come last because the refresh and relabel overrides use both groups without a
    // null check.
    OnLanguageChanged();
    LoadFirstChannel();
}

void InDlg::RefreshSideControls() {
    const auto record = Record();
    // Each row reads consecutive bytes from its threshold on, so those record fields must stay
    // adjacent.
    m_dynamics->Show(kGateRow, record.subspan(in::kGateThreshold, DynamicsBlock::kFieldCount));
    m_dynamics->Show(kCompRow, record.subspan(in::kCompThreshold, DynamicsBlock::kFieldCount));
    m_autoGain->Show(record);
}

void InDlg::RelabelSideControls() {
    m_dynamics->Relabel(Context());
    m_autoGain->Relabel(Context());
}

void InDlg::OnAutoGainEdited(int offset, int raw) {
    auto& params = Context().Model();
    switch (offset) {
        case in::kAgcThreshold:
            // Set back to what the rule stored when the threshold would pass the target.
            m_autoGain->ShowField(offset, model::SetAgcThreshold(params, CurrentChannel(), raw));
            break;
        case in::kAgcTarget:
            m_autoGain->ShowField(offset, model::SetAgcTarget(params, CurrentChannel(), raw));
            break;
        case in::kAgcAttack:
        case in::kAgcRelease:
            StoreWord(offset, raw);
            // Returns early because StoreWord has already copied the piece to the link group.
            return;
        default:
            StoreByte(offset, raw);
            return;
    }
    // Only threshold and target arrive here; integer division turns the byte offset into its piece
    // number.
    params.CopyInputPieceToLinked(CurrentChannel(), offset / model::kPieceSize);
}

}  // namespace korvo::pages
