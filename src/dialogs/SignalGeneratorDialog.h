#pragma once

#include <array>

#include "model/Layout.h"
#include "dialogs/SettingPanel.h"

namespace korvo::controls {
class Fader;
class ValueField;
class StepArrows;
}  // namespace korvo::controls

namespace korvo::dialogs {

// Input source and signal generator: for each input, analog signal or the built-in generator,
// and the generator's waveform, frequency and level. Every change goes into the live input
// record at once (piece 17), so it is sent while the dialog stays open; linked inputs are not
// changed together. Opening limits every input's frequency to 20..20000 and level to 0..72.
class SignalGeneratorDialog : public SettingPanel {
    Q_OBJECT
public:
    enum Button { kSine, kWhite, kPink, kAnalog, kGenerator, kButtonCount };

    SignalGeneratorDialog(panels::AppContext& context, QWidget* parent = nullptr);

    int CurrentInput() const { return m_current; }
    void SelectInput(int input);
    void Press(Button button);

    controls::SkinButton* ChannelButton(int input) const { return m_channels.at(Index(input)); }
    controls::SkinButton* SourceButton(Button button) const { return m_buttons.at(button); }
    controls::ValueField* FrequencyField() const { return m_freqField; }
    controls::ValueField* LevelField() const { return m_levelField; }
    controls::Fader* FrequencyFader() const { return m_freqFader; }
    controls::Fader* LevelFader() const { return m_levelFader; }

protected:
    void Relabel() override;
    void ReloadFromModel() override;

private:
    static std::size_t Index(int input) { return static_cast<std::size_t>(input); }
    void SetupControls();
    QLayout* BuildChannelRows();
    QLayout* BuildFaderRow(QLabel*& label, controls::Fader*& fader,
                           controls::ValueField*& field, controls::StepArrows*& spin);
    QLayout* BuildButtonRow();
    void SetupConnections();
    void OnFrequency(int hz);
    void OnLevel(int raw);
    void ShowInput();

    int m_current = 0;
    std::array<controls::SkinButton*, model::kChannels> m_channels{};
    std::array<controls::SkinButton*, kButtonCount> m_buttons{};
    QLabel* m_freqLabel = nullptr;
    QLabel* m_levelLabel = nullptr;
    controls::Fader* m_freqFader = nullptr;
    controls::Fader* m_levelFader = nullptr;
    controls::ValueField* m_freqField = nullptr;
    controls::ValueField* m_levelField = nullptr;
    controls::StepArrows* m_freqSpin = nullptr;
    controls::StepArrows* m_levelSpin = nullptr;
    controls::SkinButton* m_ok = nullptr;
};

}  // namespace korvo::dialogs
