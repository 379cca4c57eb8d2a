#pragma once

#include <array>

#include "dialogs/SettingPanel.h"
#include "panels/CameraPanel.h"
#include "panels/SpinField.h"

class QGridLayout;
class QLabel;

namespace korvo::controls {
class Fader;
class Selector;
}  // namespace korvo::controls

namespace korvo::dialogs {


// The camera tracking page: the voice-tracking settings (register 40), one microphone's camera
// entry at a time (each edit sends the whole entry as a kind 1 frame) and the camera panel that
// drives a camera directly. While tracking is on, every setting and the whole panel are greyed:
// only the tracking switch and the microphone chooser stay usable. Open it with open().
class CameraTrackingDialog : public SettingPanel {
    Q_OBJECT
public:
    // The tracking settings' drop-downs, in the order of their bytes 1 and 4..7.
    enum Choice { kDefaultMic, kPauseTime, kSwitchTime, kResendGap, kResendCount, kChoices };

    CameraTrackingDialog(panels::AppContext& context, QWidget* parent = nullptr);

    int CurrentMic() const { return m_mic; }
    void ChooseMic(int mic);

    panels::CameraPanel* Panel() const { return m_panel; }
    panels::SpinField* ThresholdField() const { return m_threshold; }
    controls::Fader* ThresholdSlider() const { return m_slider; }
    controls::Selector* ChoiceSelector(Choice choice) const;
    controls::Fader* TrackingSwitch() const { return m_tracking; }
    controls::Selector* MicChooser() const { return m_micChooser; }
    QLabel* TrackingLabel(int row) const {
        return m_trackingLabels.at(static_cast<std::size_t>(row));
    }
    QLabel* MicLabel(int row) const { return m_micLabels.at(static_cast<std::size_t>(row)); }
    controls::Fader* MicEnable() const { return m_micEnable; }
    controls::Selector* MicPriority() const { return m_priority; }
    panels::SpinField* MicPreset() const { return m_micPreset; }
    panels::SpinField* MicCamera() const { return m_micCamera; }
    controls::Selector* MicProtocol() const { return m_micProtocol; }

protected:
    void Relabel() override;
    void ReloadFromModel() override;

private:
    QLayout* BuildTrackingGrid();
    QLayout* BuildMicGrid();
    void SetupTrackingConnections();
    void SetupMicConnections();
    void Refresh();
    void ShowTracking();
    void ShowMic();
    void ApplyEnableRule();
    void StoreTracking(int offset, int value);
    void StoreThreshold(int raw);
    void StoreMicByte(int offset, int value, bool send);
    void OnMicProtocol(int index);
    void SendMicEntry();

    int m_mic = 0;
    QLabel* m_trackingHeading = nullptr;
    QLabel* m_micHeading = nullptr;
    QLabel* m_cameraHeading = nullptr;
    std::array<QLabel*, 7> m_trackingLabels{};
    std::array<QLabel*, 6> m_micLabels{};
    panels::SpinField* m_threshold = nullptr;
    controls::Fader* m_slider = nullptr;
    std::array<controls::Selector*, kChoices> m_choices{};
    controls::Fader* m_tracking = nullptr;
    controls::Selector* m_micChooser = nullptr;
    controls::Fader* m_micEnable = nullptr;
    controls::Selector* m_priority = nullptr;
    panels::SpinField* m_micPreset = nullptr;
    panels::SpinField* m_micCamera = nullptr;
    controls::Selector* m_micProtocol = nullptr;
    panels::CameraPanel* m_panel = nullptr;
};

}  // namespace korvo::dialogs
