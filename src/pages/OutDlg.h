#pragma once

#include "pages/ChannelPage.h"

namespace korvo::pages {

class DelayBlock;
class DynamicsBlock;

// The output channel page: the shared channel groups plus the limiter and the delay. Switching
// an output on while every output is off switches the outputs on again.
class OutDlg : public ChannelPage {
    Q_OBJECT

public:
    explicit OutDlg(AppContext& context, QWidget* parent = nullptr);

    void SelectOutput(int output) { SelectChannel(output); }

    DynamicsBlock* Limiter() const { return m_limiter; }
    DelayBlock* Delay() const { return m_delay; }

protected:
    void RefreshSideControls() override;
    void RelabelSideControls() override;
    void AfterOnFlagChanged(int channel) override;

private:
    DynamicsBlock* m_limiter = nullptr;
    DelayBlock* m_delay = nullptr;
};

}  // namespace korvo::pages
