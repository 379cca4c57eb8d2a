#pragma once

#include <array>

#include "files/GpioFile.h"
#include "files/GpioLayout.h"
#include "pages/SettingPanel.h"

class QGridLayout;
class QLabel;

namespace korvo::controls {
class BitmapSlider;
class ComBoxBtn;
class NumEdit;
class NumSpin;
class QuickEdit;
class XPButton;
}  // namespace korvo::controls

namespace korvo::pages {

// The GPIO settings page: a working copy of the six pin records (page form), edited pin by pin
// (pins 1 to 4; 5 and 6 are carried unchanged), saved to the device only by Save, to and from a
// ".gpio" file by Save As and Open. Open it with open().
class GPIODlg : public SettingPanel {
    Q_OBJECT
public:
    GPIODlg(AppContext& context, QWidget* parent = nullptr);

    const files::GpioBlock& WorkingCopy() const { return m_page; }
    int SelectedPin() const { return m_pin; }
    void SelectPin(int pin);
    // File operations without their dialogs (the buttons ask for the path first).
    bool SaveToFile(const QString& path);
    bool LoadFromFile(const QString& path);
    // Save: the working copy goes to the model and, answered by the device, register 192.
    void Save();

protected:
    void Relabel() override;

private:
    void SetupControls();
    void SetupRows(QGridLayout* grid);
    void SetupConnections();
    void ConnectSelectors();
    void ShowPin();
    void PlaceSwitchAndTrigger(bool output);
    void ShowParameterRows(const files::GpioLayout& layout);
    void FillSelector(controls::ComBoxBtn* box, const QStringList& items, int value,
                      int shown = -1);
    QStringList Options(std::span<const int> ids) const;
    QStringList Channels(int count) const;
    files::GpioRecord Record();
    void OnSelector(controls::ComBoxBtn* box, int index);
    void OnStepChanged(int value);
    void OnCommandCommitted();
    void AskSaveFile();
    void AskOpenFile();

    files::GpioBlock m_page{};
    int m_pin = 0;
    std::array<controls::XPButton*, files::gpio::kPins> m_pinButtons{};
    QGridLayout* m_grid = nullptr;
    QLabel* m_directionLabel = nullptr;
    QLabel* m_controlLabel = nullptr;
    QLabel* m_activeLabel = nullptr;
    QLabel* m_triggerLabel = nullptr;
    QLabel* m_paramLabel = nullptr;
    QLabel* m_secondLabel = nullptr;
    controls::ComBoxBtn* m_direction = nullptr;
    controls::ComBoxBtn* m_control = nullptr;
    controls::BitmapSlider* m_active = nullptr;
    controls::ComBoxBtn* m_trigger = nullptr;
    controls::ComBoxBtn* m_param = nullptr;    // scene or route source
    controls::ComBoxBtn* m_side = nullptr;     // input/output
    controls::ComBoxBtn* m_channel = nullptr;  // channel 1..16
    controls::QuickEdit* m_command = nullptr;
    controls::ComBoxBtn* m_destination = nullptr;  // route destination
    controls::NumEdit* m_step = nullptr;
    controls::NumSpin* m_stepSpin = nullptr;
    controls::XPButton* m_saveAs = nullptr;
    controls::XPButton* m_open = nullptr;
    controls::XPButton* m_save = nullptr;
};

}  // namespace korvo::pages
