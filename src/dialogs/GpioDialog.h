#pragma once

#include <array>

#include "files/GpioFile.h"
#include "files/GpioLayout.h"
#include "dialogs/SettingPanel.h"

class QGridLayout;
class QLabel;

namespace korvo::controls {
class Fader;
class Selector;
class ValueField;
class StepArrows;
class HexBytesField;
class SkinButton;
}  // namespace korvo::controls

namespace korvo::dialogs {

// The GPIO settings page: a working copy of the six pin records (page form), edited pin by pin
// (pins 1 to 4; 5 and 6 are carried unchanged), saved to the device only by Save, to and from a
// ".gpio" file by Save As and Open. Open it with open().
class GpioDialog : public SettingPanel {
    Q_OBJECT
public:
    GpioDialog(panels::AppContext& context, QWidget* parent = nullptr);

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
    void FillSelector(controls::Selector* box, const QStringList& items, int value,
                      int shown = -1);
    QStringList Options(std::span<const int> ids) const;
    QStringList Channels(int count) const;
    files::GpioRecord Record();
    void OnSelector(controls::Selector* box, int index);
    void OnStepChanged(int value);
    void OnCommandCommitted();
    void AskSaveFile();
    void AskOpenFile();

    files::GpioBlock m_page{};
    int m_pin = 0;
    std::array<controls::SkinButton*, files::gpio::kPins> m_pinButtons{};
    QGridLayout* m_grid = nullptr;
    QLabel* m_directionLabel = nullptr;
    QLabel* m_controlLabel = nullptr;
    QLabel* m_activeLabel = nullptr;
    QLabel* m_triggerLabel = nullptr;
    QLabel* m_paramLabel = nullptr;
    QLabel* m_secondLabel = nullptr;
    controls::Selector* m_direction = nullptr;
    controls::Selector* m_control = nullptr;
    controls::Fader* m_active = nullptr;
    controls::Selector* m_trigger = nullptr;
    controls::Selector* m_param = nullptr;    // scene or route source
    controls::Selector* m_side = nullptr;     // input/output
    controls::Selector* m_channel = nullptr;  // channel 1..16
    controls::HexBytesField* m_command = nullptr;
    controls::Selector* m_destination = nullptr;  // route destination
    controls::ValueField* m_step = nullptr;
    controls::StepArrows* m_stepSpin = nullptr;
    controls::SkinButton* m_saveAs = nullptr;
    controls::SkinButton* m_open = nullptr;
    controls::SkinButton* m_save = nullptr;
};

}  // namespace korvo::dialogs
