#pragma once

#include "pages/PagePanel.h"

namespace korvo::controls {
class BitmapSlider;
class XPButton;
}  // namespace korvo::controls

namespace korvo::pages {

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

    controls::XPButton* MuteButton() const { return m_mute; }
    controls::XPButton* PolarityButton() const { return m_polarity; }
    controls::BitmapSlider* Fader() const { return m_fader; }
    SpinField* Field() const { return m_field; }

signals:
    void MuteClicked();
    void PolarityClicked();
    void GainEdited(int raw);

private:
    controls::XPButton* m_mute = nullptr;
    controls::XPButton* m_polarity = nullptr;
    controls::BitmapSlider* m_fader = nullptr;
    SpinField* m_field = nullptr;
};

}  // namespace korvo::pages
