#pragma once

#include <QPointer>
#include <array>

#include "model/SettingEdits.h"
#include "dialogs/WallIconPicker.h"
#include "dialogs/SettingPanel.h"

class QLabel;

namespace korvo::dialogs {

// The wall panel's twelve scene keys, each labelled with the first eight characters of its
// program's name and showing its icon. Pressing a key opens the icon picker; the choices stay
// in a working copy until OK writes the chosen keys to register 112 (emitting Written, after
// which the window shows the download notice). The close button discards them. What the device
// changes while the page is open shows at once on the keys not chosen.
class WallPanelDialog : public SettingPanel {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kLabelCharacters = 8;

    WallPanelDialog(panels::AppContext& context, QWidget* parent = nullptr);

    // Opens the picker for key 0..11 (non-blocking); the open picker, if any.
    void PressKey(int key);
    WallIconPicker* Picker() const { return m_picker; }
    int WorkingIcon(int key) const { return model::WallIcon(m_working, key); }
    QString KeyLabel(int key);
    controls::TileButton* KeyButton(int key) const {
        return m_keys.at(static_cast<std::size_t>(key));
    }
    controls::SkinButton* OkButton() const { return m_ok; }

signals:
    void Written();

protected:
    void Relabel() override;
    void ReloadFromModel() override;

private:
    void SetupControls();
    void CopyDeviceBlock();
    void ShowKey(int key);
    void OnOk();

    std::array<std::uint8_t, model::kWallBlockSize> m_working{};
    std::array<bool, model::kWallKeys> m_picked{};  // keys the operator chose an icon for
    std::array<controls::TileButton*, model::kWallKeys> m_keys{};
    std::array<QLabel*, model::kWallKeys> m_labels{};
    controls::SkinButton* m_ok = nullptr;
    QPointer<WallIconPicker> m_picker;
};

}  // namespace korvo::dialogs
