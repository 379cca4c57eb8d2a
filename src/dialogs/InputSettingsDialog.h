#pragma once

#include <array>

#include "model/Layout.h"
#include "dialogs/SettingPanel.h"

class QLabel;

namespace korvo::controls {
class Selector;
}

namespace korvo::dialogs {

// Per-input hardware and conference settings: the feedback suppressor each input goes through
// (input byte 15, copied to the input's link group), phantom power (register 130), sensitivity
// (register 132) and the echo canceller's local and remote inputs with the automatic-mixer
// output (register 176). Every change is written to the model at once.
class InputSettingsDialog : public SettingPanel {
    Q_OBJECT
public:
    enum Row { kFeedback, kPhantom, kSensitivity, kRowCount };
    static constexpr int kAutoMixerButton = model::kChannels;  // index among the local buttons

    InputSettingsDialog(panels::AppContext& context, QWidget* parent = nullptr);

    controls::Selector* Selector(Row row, int input) const;
    // Local buttons 0..15 and the AutoMixer button (16); remote buttons 0..15.
    controls::SkinButton* LocalButton(int bit) const;
    controls::SkinButton* RemoteButton(int input) const;

protected:
    void Relabel() override;
    void ReloadFromModel() override;

private:
    void SetupControls();
    QLayout* BuildSelectorGrid();
    QLayout* BuildEchoSection();
    QLayout* BuildEchoBlock(QLabel*& heading, int buttons, bool local);
    void SetupConnections();
    void FillLists();
    void OnChoice(Row row, int input, int index);
    void OnEchoButton(int bit, bool local);
    void ShowModel();

    std::array<QLabel*, kRowCount> m_rowLabels{};
    std::array<QLabel*, model::kChannels> m_columnHeads{};
    std::array<std::array<controls::Selector*, model::kChannels>, kRowCount> m_selectors{};
    QLabel* m_echoHeading = nullptr;
    QLabel* m_localHeading = nullptr;
    QLabel* m_remoteHeading = nullptr;
    std::array<controls::SkinButton*, model::kChannels + 1> m_local{};
    std::array<controls::SkinButton*, model::kChannels> m_remote{};
};

}  // namespace korvo::dialogs
