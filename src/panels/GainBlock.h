#pragma once

#include "panels/PagePanel.h"

namespace korvo::controls {
class Fader;
class SkinButton;
}  // namespace korvo::controls

namespace korvo::panels {

class SpinField;

// The level group of a channel page: mute and polarity buttons, the gain fader and the gain
// field (raw 0..48, shown raw − 36, raw 0 "OFF"). Fader and field follow each other.
class GainBlock : public PagePanel {
    Q_OBJECT

public:
    static constexpr int kGainMax = 48;

    explicit GainBlock(const AppContext& context, QWidget* parent = nullptr);

    // The mute button is lit red while the on flag is 0.
    void ShowOnFlag(int on);
    // Minus sign while the polarity byte is 0, plus sign while it is 1.
    void ShowPolarity(int polarity);
    void ShowGain(int raw);
    void Relabel(const AppContext& context);

    controls::SkinButton* MuteButton() const { return m_mute; }
    controls::SkinButton* PolarityButton() const { return m_polarity; }
    controls::Fader* Fader() const { return m_fader; }
    SpinField* Field() const { return m_field; }

signals:
    void MuteClicked();
    void PolarityClicked();
    void GainEdited(int raw);

private:
    controls::SkinButton* m_mute = nullptr;
    controls::SkinButton* m_polarity = nullptr;
    controls::Fader* m_fader = nullptr;
    SpinField* m_field = nullptr;
};

}  // namespace korvo::panels
