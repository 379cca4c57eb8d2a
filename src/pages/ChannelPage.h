#pragma once

#include <QMessageBox>
#include <QPointer>
#include <array>
#include <cstdint>
#include <span>

#include "dsp/ChannelFilterSet.h"
#include "model/ChannelEdits.h"
#include "panels/Page.h"
#include "panels/ResponseGraph.h"
#include "panels/ChannelButtons.h"
#include "panels/CrossoverBlock.h"
#include "panels/EqBandPanel.h"
#include "panels/GainBlock.h"
#include "panels/PagePanel.h"

class QVBoxLayout;

namespace korvo::controls {
class SkinButton;
}

namespace korvo::pages {


// What the input and output channel pages share: one channel of a side at a time, chosen with
// sixteen buttons; its name, mute, polarity, gain, crossovers, EQ reset and bypass, the response
// graph and the nine band panels. An edit writes the live record and copies the edited piece to
// the channel's link group; the change scanner sends it. The graph and the panels follow each
// other: a drag refreshes the band's panel, a panel edit redraws the graph. The pages add their
// own groups beside the graph and beside the band panels.
class ChannelPage : public panels::Page {
    Q_OBJECT

public:
    // The on flag, polarity, gain and delay share piece 1 of both record kinds.
    static constexpr int kLevelPiece = model::in::kOn / model::kPieceSize;

    model::Side PageSide() const { return m_side; }
    int CurrentChannel() const { return m_current; }
    // Makes channel k the one shown; nothing when it already is.
    void SelectChannel(int channel);

    void RefreshFromModel() override;
    void OnLanguageChanged() override;
    // A change the device reported for a channel of this side (the model holds it already).
    void OnDeviceMuteChanged(int channel);
    void OnDeviceGainChanged(int channel);
    // The graph changed filter element 0..10 of the current channel by a drag.
    void OnGraphEdited(int filterIndex);
    // A new image arrived: the graph draws no comparison curves.
    void ClearComparisons();

    panels::ChannelButtons* Buttons() const { return m_buttons; }
    panels::GainBlock* Levels() const { return m_gain; }
    panels::CrossoverBlock* Crossovers() const { return m_crossover; }
    panels::ResponseGraph* Graph() const { return m_graph; }
    // Panel of EQ band b (0..8), null outside.
    panels::EqBandPanel* BandPanel(int band) const;
    controls::SkinButton* EqResetButton() const { return m_eqReset; }
    controls::SkinButton* EqBypassButton() const { return m_eqBypass; }
    // The open EQ reset question, if any.
    QMessageBox* EqResetQuestion() const { return m_resetQuestion; }

signals:
    // Register 4, the global output switch, changed: the window redraws its Mute button.
    void GlobalOutputSwitchChanged();

protected:
    ChannelPage(panels::AppContext& context, model::Side side, QWidget* parent);

    // The derived page's own groups from the current record, and their texts.
    virtual void RefreshSideControls() = 0;
    virtual void RelabelSideControls() = 0;
    // The on flag of the current channel was toggled by the operator or reported by the device.
    virtual void AfterOnFlagChanged(int /*channel*/) {}

    // The derived constructor adds its groups here, then calls LoadFirstChannel: the column
    // beside the graph and the one beside the band panels.
    QVBoxLayout* RightColumn() const { return m_rightColumn; }
    QVBoxLayout* CornerColumn() const { return m_cornerColumn; }
    void LoadFirstChannel();

    std::span<std::uint8_t> Record();
    // Writes a u8 or u16 field of the current record and copies its piece to the link group.
    void StoreByte(int offset, int raw);
    void StoreWord(int offset, int raw);

    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetupControls();
    void SetupConnections();
    QLayout* BuildTopRow();
    QLayout* BuildBottomRow();
    panels::PagePanel* BuildEqArea();

    void OnRenamed(int channel, const QString& name);
    void OnMuteClicked();
    void OnPolarityClicked();
    void OnGainEdited(int raw);
    void OnCrossoverFrequency(model::Crossover which, int hz);
    void OnCrossoverType(model::Crossover which, int type);
    void OnCrossoverSlope(model::Crossover which, int slope);
    void AfterCrossoverEdit(model::Crossover which);
    void AskEqReset();
    void ResetEq();
    void ToggleEqBypass();

    void RefreshCaptions();
    void RefreshCrossovers();
    void BindEqPanels();
    void RefreshEqPanels();
    void RedrawGraph(int filterIndex);
    void DeliverGraphEdit();
    void CopyPiece(int piece);

    model::Side m_side;
    int m_current = -1;
    panels::ChannelButtons* m_buttons = nullptr;
    panels::GainBlock* m_gain = nullptr;
    panels::CrossoverBlock* m_crossover = nullptr;
    panels::PagePanel* m_eqPanel = nullptr;
    panels::ResponseGraph* m_graph = nullptr;
    std::array<panels::EqBandPanel*, dsp::ChannelFilterSet::kBandFilters> m_bands{};
    controls::SkinButton* m_eqReset = nullptr;
    controls::SkinButton* m_eqBypass = nullptr;
    QVBoxLayout* m_rightColumn = nullptr;
    QVBoxLayout* m_cornerColumn = nullptr;
    QPointer<QMessageBox> m_resetQuestion;
};

}  // namespace korvo::pages
