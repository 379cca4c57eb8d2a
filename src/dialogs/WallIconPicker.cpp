/*
 * Lays out one tile per icon and keeps exactly one of them selected, with its index in m_chosen.
 * Tile clicks and outside callers both go through Choose, which updates the index and the
 * highlights together. Nothing is reported until OK emits the index, so closing the panel
 * otherwise leaves the caller's icon alone.
 */
#include "dialogs/WallIconPicker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/TileButton.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {
constexpr int kIconSide = 64;
}  // namespace

// The clamp gives the picker a valid tile to start on whatever the key holds: -1 opens on icon 0,
// and a number past the end on the last icon.
WallIconPicker::WallIconPicker(panels::AppContext& context, const QString& title, int currentIcon, QWidget* parent)
    : SettingPanel(context, parent), m_chosen(std::clamp(currentIcon, 0, model::kWallIcons - 1)) {
    SetupControls(title);
    FollowLanguage();
    // Needs the tiles from SetupControls, since Choose sets the selection on every one of them.
    Choose(m_chosen);
}

void WallIconPicker::SetupControls(const QString& title) {
    setObjectName("WallIconPicker");
    SetTitle(title);
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    for (int icon = 0; icon < model::kWallIcons; ++icon) {
        auto* button = new controls::TileButton(this, icon);
        button->setObjectName(QStringLiteral("icon%1").arg(icon));
        button->SetPictogram(icon, {kIconSide, kIconSide});
        button->setFixedSize(kIconSide, kIconSide);
        connect(button, &QAbstractButton::clicked, this, [this, icon] { Choose(icon); });
        m_icons[static_cast<std::size_t>(icon)] = button;
        // Fills row by row: icon 7 lands in row 1, column 2.
        grid->addWidget(button, icon / kColumns, icon % kColumns);
    }
    Body()->addLayout(grid);
    m_ok = AddOkRow();
    connect(m_ok, &QAbstractButton::clicked, this, [this] {
        // Emitted before accept(), so directly connected receivers have the icon before the panel
        // closes. It is sent even when the choice equals the starting icon.
        emit IconChosen(m_chosen);
        accept();
    });
}

// An index out of range is ignored and the earlier choice stands. The loop visits all tiles, so
// the previous highlight is cleared without having to remember which it was.
void WallIconPicker::Choose(int icon) {
    if (icon < 0 || icon >= model::kWallIcons) {
        return;
    }
    m_chosen = icon;
    for (int other = 0; other < model::kWallIcons; ++other) {
        m_icons[static_cast<std::size_t>(other)]->SetSelected(other == icon);
    }
}

void WallIconPicker::Relabel() {
    m_ok->SetCaption(Context().Text(text::kTextOk));
}

}  // namespace korvo::dialogs
