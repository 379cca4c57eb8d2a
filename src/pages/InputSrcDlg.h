#pragma once

#include <array>

#include "model/Layout.h"
#include "pages/SettingPanel.h"

namespace korvo::controls {
class BitmapSlider;
class NumEdit;
class NumSpin;
}  // namespace korvo::controls

namespace korvo::pages {

// Input source and signal generator: for each input, analog signal or the built-in generator,
// and the generator's waveform, frequency and level. Every change goes into the live input
// record at once (piece 17), so it is sent while the dialog stays open; linked inputs are not
// changed together. Opening limits every input's frequency to 20..20000 and level to 0..72.
class InputSrcDlg : public SettingPanel {
    Q_OBJECT
public:
    enum Button { kSine, kWhite, kPink, kAnalog, kGenerator, kButtonCount };

    InputSrcDlg(AppContext& context, QWidget* parent = nullptr);

    int CurrentInput() const { return m_current; }
    void SelectInput(int input);
    void Press(Button button);

    controls::XPButton* ChannelButton(int input) const { return m_channels.at(Index(input)); }
    controls::XPButton* SourceButton(Button button) const { return m_buttons.at(button); }
    controls::NumEdit* FrequencyField() const { return m_freqField; }
    controls::NumEdit* LevelField() const { return m_levelField; }
    controls::BitmapSlider* FrequencyFader() const { return m_freqFader; }
    controls::BitmapSlider* LevelFader() const { return m_levelFader; }

protected:
    void Relabel() override;
    void ReloadFromModel() override;

private:
    static std::size_t Index(int input) { return static_cast<std::size_t>(input); }
    void SetupControls();
    QLayout* BuildChannelRows();
    QLayout* BuildFaderRow(QLabel*& label, controls::BitmapSlider*& fader,
                           controls::NumEdit*& field, controls::NumSpin*& spin);
    QLayout* BuildButtonRow();
    void SetupConnections();
    void OnFrequency(int hz);
    void OnLevel(int raw);
    void ShowInput();

    int m_current = 0;
    std::array<controls::XPButton*, model::kChannels> m_channels{};
    std::array<controls::XPButton*, kButtonCount> m_buttons{};
    QLabel* m_freqLabel = nullptr;
    QLabel* m_levelLabel = nullptr;
    controls::BitmapSlider* m_freqFader = nullptr;
    controls::BitmapSlider* m_levelFader = nullptr;
    controls::NumEdit* m_freqField = nullptr;
    controls::NumEdit* m_levelField = nullptr;
    controls::NumSpin* m_freqSpin = nullptr;
    controls::NumSpin* m_levelSpin = nullptr;
    controls::XPButton* m_ok = nullptr;
};

}  // namespace korvo::pages
