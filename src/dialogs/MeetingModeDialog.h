#pragma once

#include <array>

#include "model/Layout.h"
#include "dialogs/SettingPanel.h"

class QLabel;

namespace korvo::controls {
class Selector;
}

namespace korvo::dialogs {

// Meeting (conference) mode: the global mode, the participant count and, per input, its own
// mode and two level choices, all in register 70. Every choice is stored and marked at once.
// The page's texts are the conference feature's Chinese names in both languages; only the OK
// button follows the language.
class MeetingModeDialog : public SettingPanel {
    Q_OBJECT
public:
    enum Column { kSeat, kLevelA, kLevelB, kColumnCount };

    MeetingModeDialog(panels::AppContext& context, QWidget* parent = nullptr);

    controls::Selector* ModeSelector() const { return m_mode; }
    controls::Selector* CountSelector() const { return m_count; }
    controls::Selector* InputSelector(Column column, int input) const;
    QLabel* NameLabel(int input) const { return m_names.at(static_cast<std::size_t>(input)); }
    controls::SkinButton* OkButton() const { return m_ok; }

protected:
    void Relabel() override;
    void ReloadFromModel() override;

private:
    void SetupControls();
    QLayout* BuildGlobalRow();
    QLayout* BuildInputBlock(int first, int count);
    void SetupConnections();
    void FillLists();
    void LoadFromModel();
    void Store(controls::Selector* selector, int offset, int index);

    controls::Selector* m_mode = nullptr;
    controls::Selector* m_count = nullptr;
    QLabel* m_modeLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    std::array<QLabel*, 2 * (kColumnCount + 1)> m_heads{};
    std::array<QLabel*, model::kChannels> m_names{};
    std::array<std::array<controls::Selector*, model::kChannels>, kColumnCount> m_inputs{};
    controls::SkinButton* m_ok = nullptr;
};

}  // namespace korvo::dialogs
