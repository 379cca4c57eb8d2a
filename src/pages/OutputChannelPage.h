#pragma once

#include "pages/ChannelPage.h"
#include "panels/DelayBlock.h"
#include "panels/DynamicsBlock.h"

namespace korvo::pages {


// The output channel page: the shared channel groups plus the limiter and the delay. Switching
// an output on while every output is off switches the outputs on again.
class OutputChannelPage : public ChannelPage {
    Q_OBJECT

public:
    explicit OutputChannelPage(panels::AppContext& context, QWidget* parent = nullptr);

    void SelectOutput(int output) { SelectChannel(output); }

    panels::DynamicsBlock* Limiter() const { return m_limiter; }
    panels::DelayBlock* Delay() const { return m_delay; }

protected:
    void RefreshSideControls() override;
    void RelabelSideControls() override;
    void AfterOnFlagChanged(int channel) override;

private:
    panels::DynamicsBlock* m_limiter = nullptr;
    panels::DelayBlock* m_delay = nullptr;
};

}  // namespace korvo::pages
