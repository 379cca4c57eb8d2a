#pragma once

#include "pages/ChannelPage.h"
#include "panels/AutoGainBlock.h"
#include "panels/DynamicsBlock.h"

namespace korvo::pages {


// The input channel page: the shared channel groups plus the noise gate and compressor rows and
// automatic gain.
class InputChannelPage : public ChannelPage {
    Q_OBJECT

public:
    // Rows of the dynamics group: the noise gate above the compressor.
    enum DynamicsRow { kGateRow = 0, kCompRow = 1 };

    explicit InputChannelPage(panels::AppContext& context, QWidget* parent = nullptr);

    void SelectInput(int input) { SelectChannel(input); }

    panels::DynamicsBlock* Dynamics() const { return m_dynamics; }
    panels::AutoGainBlock* AutoGain() const { return m_autoGain; }

protected:
    void RefreshSideControls() override;
    void RelabelSideControls() override;

private:
    void OnAutoGainEdited(int offset, int raw);

    panels::DynamicsBlock* m_dynamics = nullptr;
    panels::AutoGainBlock* m_autoGain = nullptr;
};

}  // namespace korvo::pages
