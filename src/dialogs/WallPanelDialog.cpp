/*
 * Edits the wall panel's key icons in m_working, a copy of the model's block, while m_picked
 * records which keys the operator has decided. A pressed key opens a WallIconPicker, whose result
 * goes into the copy and sets the flag. A reload from the model refreshes everything not flagged,
 * so device changes and pending choices live side by side. OK merges the flagged keys into the
 * model and marks the register for sending.
 */
#include "dialogs/WallPanelDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/TileButton.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "dialogs/ProgramNames.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {
constexpr int kTitleText = 211;  // "墙板" / "Pane"
constexpr int kKeySide = 84;
constexpr int kLabelWidth = 110;

std::size_t At(int key) {
    return static_cast<std::size_t>(key);
}
}  // namespace

WallPanelDialog::WallPanelDialog(panels::AppContext& context, QWidget* parent) : SettingPanel(context, parent) {
    // Comes before SetupControls, which already draws each key from m_working.
    CopyDeviceBlock();
    SetupControls();
    FollowLanguage();
    FollowDevice();
}

// The working copy takes the model's block, except the keys the operator has chosen an icon for.
void WallPanelDialog::CopyDeviceBlock() {
    const auto& system = Context().Model().System();
    for (int at = 0; at < model::kWallBlockSize; ++at) {
        // The bytes after the keys have no flag and are refreshed each time; the range test comes
        // first so that m_picked is not indexed past its end.
        if (at >= model::kWallKeys || !m_picked[At(at)]) {
            m_working[At(at)] = system[At(model::sys::kWallIcons + at)];
        }
    }
}

void WallPanelDialog::ReloadFromModel() {
    CopyDeviceBlock();
    for (int key = 0; key < model::kWallKeys; ++key) {
        ShowKey(key);
    }
    // The labels are made from program names in the model, which may have changed as well.
    Relabel();
}

void WallPanelDialog::SetupControls() {
    setObjectName("WallPanelDialog");
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    for (int key = 0; key < model::kWallKeys; ++key) {
        auto* button = new controls::TileButton(this, key);
        button->setObjectName(QStringLiteral("key%1").arg(key + 1));
        button->setFixedSize(kKeySide, kKeySide);
        connect(button, &QAbstractButton::clicked, this, [this, key] { PressKey(key); });
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("label%1").arg(key + 1));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFixedWidth(kLabelWidth);
        m_keys[At(key)] = button;
        m_labels[At(key)] = label;
        // Each row of keys takes two grid rows, buttons above labels: key 6 has its button in row
        // 2 and its label in row 3, both in column 2.
        const int row = 2 * (key / kColumns);
        grid->addWidget(button, row, key % kColumns, Qt::AlignHCenter);
        grid->addWidget(label, row + 1, key % kColumns, Qt::AlignHCenter);
        ShowKey(key);
    }
    Body()->addLayout(grid);
    m_ok = AddOkRow();
    connect(m_ok, &QAbstractButton::clicked, this, &WallPanelDialog::OnOk);
}

QString WallPanelDialog::KeyLabel(int key) {
    // Program numbers start at 1, so key 0 shows the name of program 1.
    return ProgramNameText(Context().Model(), key + 1, kLabelCharacters);
}

void WallPanelDialog::ShowKey(int key) {
    const int icon = WorkingIcon(key);
    m_keys[At(key)]->SetPictogram(icon, {kKeySide, kKeySide});
    m_keys[At(key)]->SetSelected(false);
}

void WallPanelDialog::Relabel() {
    SetTitle(Context().Text(kTitleText));
    m_ok->SetCaption(Context().Text(text::kTextOk));
    for (int key = 0; key < model::kWallKeys; ++key) {
        m_labels[At(key)]->setText(KeyLabel(key));
    }
}

// Ignored while a picker is open, so two pickers never compete. WA_DeleteOnClose destroys the
// picker after it closes, which empties the QPointer and lets the next press through.
void WallPanelDialog::PressKey(int key) {
    if (key < 0 || key >= model::kWallKeys || m_picker) {
        return;
    }
    auto* picker = new WallIconPicker(Context(), KeyLabel(key), WorkingIcon(key), this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &WallIconPicker::IconChosen, this, [this, key](int icon) {
        model::SetWallIcon(m_working, key, icon);
        // Set even if the icon is the one the key already had, which pins it: choose 3 over 3, let
        // the device change to 5, and OK writes 3 back.
        m_picked[At(key)] = true;
        ShowKey(key);
    });
    m_picker = picker;
    picker->open();
}

// Only the keys the operator chose an icon for are written over what the model holds now; the
// other keys and bytes 12..15 stay as the device has them. Nothing changed: nothing is sent.
void WallPanelDialog::OnOk() {
    // A reference, so the assignments below change the model itself.
    auto& system = Context().Model().System();
    bool changed = false;
    for (int key = 0; key < model::kWallKeys; ++key) {
        auto& byte = system[At(model::sys::kWallIcons + key)];
        if (m_picked[At(key)] && byte != m_working[At(key)]) {
            byte = m_working[At(key)];
            changed = true;
        }
    }
    // The page closes before Written goes out, so what the receiver opens does not appear over it.
    accept();
    if (changed) {
        Context().Session().MarkRegister(model::kWallRegister);
        emit Written();
    }
}

}  // namespace korvo::dialogs
