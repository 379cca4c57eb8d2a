#pragma once

#include <QPointer>
#include <array>

#include "model/ParamModel.h"
#include "panels/Page.h"
#include "panels/ChannelStrip.h"
#include "panels/OverviewArrow.h"

class QStackedWidget;

namespace korvo::controls {
class OverlayLabel;
}

namespace korvo::pages {


// The overview page: a console of 16 channel strips showing the inputs or the outputs (mute,
// link group, gain, meter) above, the matrix mixer or the automatic mixer below. It also owns
// what joining a link group does to a channel.
class OverviewPage : public panels::Page {
    Q_OBJECT

public:
    explicit OverviewPage(panels::AppContext& context, QWidget* parent = nullptr);

    void RefreshFromModel() override;
    void OnLanguageChanged() override;

    // Every channel of both sides alone again; the selectors show their own entries and the
    // link tables go to the device (registers 48 and 64).
    void ResetLinkGroups();
    // Level bytes arrived: the meters of the side shown take them.
    void OnLevels();
    // The link closed: the meters take the levels as they are (and fall without a link).
    void RefreshMeters();
    // A change made at the device to channel (0..15) of side; the model already holds it.
    void OnDeviceMuteChanged(model::Side side, int channel);
    void OnDeviceGainChanged(model::Side side, int channel);

    void ShowInputs();
    void ShowOutputs();
    void ShowMixer();
    void ShowAutoMixer();
    // Puts the real lower pages in place of the placeholders (the page takes ownership). Pages
    // derived from Page also follow RefreshFromModel and OnLanguageChanged.
    void SetLowerPages(QWidget* mixer, QWidget* autoMixer);

    model::Side CurrentSide() const { return m_side; }
    bool ShowingMixer() const { return m_showMixer; }
    panels::ChannelStrip* Strip(int index) const { return m_strips.at(static_cast<std::size_t>(index)); }
    QString SideCaption() const;
    QWidget* MixerPage() const { return m_mixer; }
    QWidget* AutoMixerPage() const { return m_autoMixer; }


signals:
    // Register 4 (the global output switch) changed: the window redraws its Mute button.
    void GlobalOutputSwitchChanged();
    // Output channel's link group changed: the matrix mixer redraws that output's row.
    void OutputLinkChanged(int channel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetupControls();
    void SetupConnections();
    QWidget* BuildUpper();
    QWidget* BuildLower();

    void OnMuteClicked(int channel);
    void OnGainEdited(int channel, int raw);
    void OnLinkChosen(int channel, int group);
    void ShowSide(model::Side side);
    void ShowLowerPage(bool mixer);
    void ApplyGlobalOutputRule(int channel);

    void RefreshStrip(int channel);
    void RefreshLinkedMutes(int channel);
    void RefreshLinkedGains(int channel);
    void RefreshSelectors();
    void RelabelSide();
    void FeedMeters();
    bool OnFlag(model::Side side, int channel);
    int Gain(model::Side side, int channel);
    bool Linked(int channel, int other);
    static panels::Page* LowerPage(QWidget* widget);

    model::Side m_side = model::Side::Input;
    bool m_showMixer = true;
    std::array<panels::ChannelStrip*, model::kChannels> m_strips{};
    panels::OverviewArrow* m_inputsButton = nullptr;
    panels::OverviewArrow* m_outputsButton = nullptr;
    panels::OverviewArrow* m_mixerButton = nullptr;
    panels::OverviewArrow* m_autoMixerButton = nullptr;
    controls::OverlayLabel* m_caption = nullptr;
    QWidget* m_upper = nullptr;
    QWidget* m_lower = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPointer<QWidget> m_mixer;
    QPointer<QWidget> m_autoMixer;
};

}  // namespace korvo::pages
