#pragma once

#include "pages/ChannelPage.h"

namespace korvo::pages {

class AutoGainBlock;
class DynamicsBlock;

// The input channel page: the shared channel groups plus the noise gate and compressor rows and
// automatic gain.
class InDlg : public ChannelPage {
    Q_OBJECT

public:
    // Rows of the dynamics group: the noise gate above the compressor.
    enum DynamicsRow { kGateRow = 0, kCompRow = 1 };

    explicit InDlg(AppContext& context, QWidget* parent = nullptr);

    void SelectInput(int input) { SelectChannel(input); }

    DynamicsBlock* Dynamics() const { return m_dynamics; }
    AutoGainBlock* AutoGain() const { return m_autoGain; }

protected:
    void RefreshSideControls() override;
    void RelabelSideControls() override;

private:
    void OnAutoGainEdited(int offset, int raw);

    DynamicsBlock* m_dynamics = nullptr;
    AutoGainBlock* m_autoGain = nullptr;
};

}  // namespace korvo::pages
