/*
 * Builds the input-only groups beside the shared ones and keeps them in step with the current
 * input's record. Dynamics edits are stored as plain bytes, whereas automatic gain edits are
 * resolved to a catalogue key and written through the session. The selected channel is looked up
 * at each edit, so the connections made once in the constructor serve all channels.
 */
#include "pages/InputChannelPage.h"

#include <QVBoxLayout>

#include "panels/AutoGainBlock.h"
#include "panels/DynamicsBlock.h"
#include "session/FieldWriter.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace in = model::in;

namespace {
constexpr int kGateThresholdOffset = 100;  // −100 … −20 dB
constexpr int kCompThresholdOffset = 60;   // −60 … +20 dB
}  // namespace

InputChannelPage::InputChannelPage(panels::AppContext& context, QWidget* parent)
    : ChannelPage(context, model::Side::Input, parent) {
    m_dynamics =
        new panels::DynamicsBlock(context, text::kTextDynamics,
                          {{text::kTextGateRow, in::kGateThreshold, kGateThresholdOffset, true},
                           {text::kTextCompRow, in::kCompThreshold, kCompThresholdOffset, true}},
                          this);
    m_autoGain = new panels::AutoGainBlock(context, this);
    RightColumn()->addWidget(m_dynamics, 1);
    CornerColumn()->addWidget(m_autoGain);
    // The signal's two arguments go to StoreByte as offset and raw value, which also updates
    // linked channels.
    connect(m_dynamics, &panels::DynamicsBlock::Edited, this, &InputChannelPage::StoreByte);
    connect(m_autoGain, &panels::AutoGainBlock::Edited, this, &InputChannelPage::OnAutoGainEdited);
    // Must follow the creation of both groups; during the base constructor these overrides could
    // not yet be reached.
    OnLanguageChanged();
    LoadFirstChannel();
}

void InputChannelPage::RefreshSideControls() {
    const auto record = Record();
    m_dynamics->Show(kGateRow, record.subspan(in::kGateThreshold, panels::DynamicsBlock::kFieldCount));
    m_dynamics->Show(kCompRow, record.subspan(in::kCompThreshold, panels::DynamicsBlock::kFieldCount));
    m_autoGain->Show(record);
}

void InputChannelPage::RelabelSideControls() {
    m_dynamics->Relabel(Context());
    m_autoGain->Relabel(Context());
}

// Through the catalogue: the threshold and target rule, the link copy; the field is set back to
// what the rule stored when the threshold would pass the target.
void InputChannelPage::OnAutoGainEdited(int offset, int raw) {
    const model::Key* key = model::RecordKeyAt(model::Area::Input, CurrentChannel(), offset);
    // An offset without a catalogue key is dropped before the model or the field is touched.
    if (key == nullptr) {
        return;
    }
    session::WriteField(Context().Session(), *key, {raw, {}});
    if (offset == in::kAgcThreshold || offset == in::kAgcTarget) {
        // Read back after the write, since the stored value can differ from raw.
        m_autoGain->ShowField(offset, model::ReadField(Context().Model(), *key).raw);
    }
}

}  // namespace korvo::pages
