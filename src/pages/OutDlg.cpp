#include "pages/OutDlg.h"

#include <QVBoxLayout>

#include "model/ByteOrder.h"
#include "pages/DelayBlock.h"
#include "pages/DynamicsBlock.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace out = model::out;

namespace {
constexpr int kLimiterThresholdOffset = 60;  // −60 … +20 dB
}  // namespace

OutDlg::OutDlg(AppContext& context, QWidget* parent)
    : ChannelPage(context, model::Side::Output, parent) {
    // The limiter's ratio is not offered; its byte is kept as the device holds it.
    m_limiter =
        new DynamicsBlock(context, text::kTextLimiter,
                          {{0, out::kLimiterThreshold, kLimiterThresholdOffset, false}}, this);
    m_delay = new DelayBlock(context, this);
    RightColumn()->addWidget(m_limiter, 1);
    CornerColumn()->addWidget(m_delay);
    connect(m_limiter, &DynamicsBlock::Edited, this, &OutDlg::StoreByte);
    connect(m_delay, &DelayBlock::Edited, this, [this](int raw) { StoreWord(out::kDelay, raw); });
    OnLanguageChanged();
    LoadFirstChannel();
}

void OutDlg::RefreshSideControls() {
    const auto record = Record();
    m_limiter->Show(0, record.subspan(out::kLimiterThreshold, DynamicsBlock::kFieldCount));
    m_delay->Show(model::ReadU16(record, out::kDelay));
}

void OutDlg::RelabelSideControls() {
    m_limiter->Relabel(Context());
    m_delay->Relabel(Context());
}

void OutDlg::AfterOnFlagChanged(int channel) {
    if (model::ApplyOutputOnRule(Context().Model(), channel)) {
        // Marked, unlike the device's own habit, so that the device and the window agree.
        Context().Session().SendSettings(session::SettingsBlock::GlobalOutput);
        emit GlobalOutputSwitchChanged();
    }
}

}  // namespace korvo::pages
