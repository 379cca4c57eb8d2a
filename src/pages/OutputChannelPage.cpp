#include "pages/OutputChannelPage.h"

#include <QVBoxLayout>

#include "model/ByteOrder.h"
#include "panels/DelayBlock.h"
#include "panels/DynamicsBlock.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace out = model::out;

namespace {
constexpr int kLimiterThresholdOffset = 60;  // −60 … +20 dB
constexpr int kGlobalOutputRegister = 4;
}  // namespace

OutputChannelPage::OutputChannelPage(panels::AppContext& context, QWidget* parent)
    : ChannelPage(context, model::Side::Output, parent) {
    // The limiter's ratio is not offered; its byte is kept as the device holds it.
    m_limiter =
        new panels::DynamicsBlock(context, text::kTextLimiter,
                          {{0, out::kLimiterThreshold, kLimiterThresholdOffset, false}}, this);
    m_delay = new panels::DelayBlock(context, this);
    RightColumn()->addWidget(m_limiter, 1);
    CornerColumn()->addWidget(m_delay);
    connect(m_limiter, &panels::DynamicsBlock::Edited, this, &OutputChannelPage::StoreByte);
    connect(m_delay, &panels::DelayBlock::Edited, this, [this](int raw) { StoreWord(out::kDelay, raw); });
    OnLanguageChanged();
    LoadFirstChannel();
}

void OutputChannelPage::RefreshSideControls() {
    const auto record = Record();
    m_limiter->Show(0, record.subspan(out::kLimiterThreshold, panels::DynamicsBlock::kFieldCount));
    m_delay->Show(model::ReadU16(record, out::kDelay));
}

void OutputChannelPage::RelabelSideControls() {
    m_limiter->Relabel(Context());
    m_delay->Relabel(Context());
}

void OutputChannelPage::AfterOnFlagChanged(int channel) {
    if (model::ApplyOutputOnRule(Context().Model(), channel)) {
        // Marked, unlike the device's own habit, so that the device and the window agree.
        Context().Session().MarkRegister(kGlobalOutputRegister);
        emit GlobalOutputSwitchChanged();
    }
}

}  // namespace korvo::pages
