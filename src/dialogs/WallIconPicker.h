#pragma once

#include <array>

#include "model/SettingEdits.h"
#include "dialogs/SettingPanel.h"

namespace korvo::controls {
class TileButton;
}

namespace korvo::dialogs {

// The icon picker of a wall-panel key: twenty icons in five columns and four rows, the chosen
// one highlighted. It opens on the icon the key has now, so OK at once keeps it. OK emits
// IconChosen and closes; the close button cancels.
class WallIconPicker : public SettingPanel {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;

    WallIconPicker(panels::AppContext& context, const QString& title, int currentIcon, QWidget* parent = nullptr);

    int Chosen() const { return m_chosen; }
    void Choose(int icon);
    controls::TileButton* IconButton(int icon) const {
        return m_icons.at(static_cast<std::size_t>(icon));
    }
    controls::SkinButton* OkButton() const { return m_ok; }

signals:
    void IconChosen(int icon);

protected:
    void Relabel() override;

private:
    void SetupControls(const QString& title);

    std::array<controls::TileButton*, model::kWallIcons> m_icons{};
    controls::SkinButton* m_ok = nullptr;
    int m_chosen = 0;
};

}  // namespace korvo::dialogs
