/*
 * Keeps the table of dialogs that can be opened by name or from a menu, with an opener function
 * for each entry. The openers build on OpenOver, which creates a dialog over the window and
 * returns while it is still open; some then connect a signal so that the window reacts to what the
 * dialog did. SettingDialogs hands out the table in its order, and FindSettingDialog looks an
 * entry up by name.
 */
#include "app/SettingDialogs.h"

#include <array>
#include <cstring>

#include "app/MainWindow.h"
#include "dialogs/CameraTrackingDialog.h"
#include "dialogs/ChannelCopyDialog.h"
#include "dialogs/GpioDialog.h"
#include "dialogs/SignalGeneratorDialog.h"
#include "dialogs/MeetingModeDialog.h"
#include "dialogs/InputSettingsDialog.h"
#include "dialogs/WallPanelDialog.h"
#include "dialogs/CentralCommandsDialog.h"
#include "dialogs/WaitingDialog.h"
#include "text/TextIds.h"

namespace korvo::app {

namespace {

// Creates a dialog over the window, to be deleted when it closes, and opens it without blocking.
template <typename Dialog>
Dialog* OpenOver(MainWindow& window) {
    // Dialog needs a constructor taking the context and a parent. The returned pointer is valid
    // until the dialog closes and deletes itself, so it is for use at once, not for storing.
    auto* dialog = new Dialog(window.Context(), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QWidget* OpenSystem(MainWindow& window) {
    return OpenOver<dialogs::InputSettingsDialog>(window);
}

QWidget* OpenGpio(MainWindow& window) {
    return OpenOver<dialogs::GpioDialog>(window);
}

QWidget* OpenGenerator(MainWindow& window) {
    return OpenOver<dialogs::SignalGeneratorDialog>(window);
}

QWidget* OpenChannelCopy(MainWindow& window) {
    auto* dialog = OpenOver<dialogs::ChannelCopyDialog>(window);
    // Connecting after open() is in time, because open() returns without waiting for the user.
    // With the window as context object, the connection ends when the window is destroyed, so the
    // captured reference is not used after that.
    QObject::connect(dialog, &dialogs::ChannelCopyDialog::ChannelsCopied, &window,
                     [&window] { window.ShowPage(window.CurrentPage(), false); });
    return dialog;
}

QWidget* OpenMeeting(MainWindow& window) {
    return OpenOver<dialogs::MeetingModeDialog>(window);
}

dialogs::WallPanelDialog* OpenWallPanelDialog(MainWindow& window) {
    auto* dialog = OpenOver<dialogs::WallPanelDialog>(window);
    QObject::connect(dialog, &dialogs::WallPanelDialog::Written, &window,
                     [&window] { window.OpenWaitingDialog(dialogs::WaitingMode::Downloading); });
    return dialog;
}

QWidget* OpenWallPanel(MainWindow& window) {
    return OpenWallPanelDialog(window);
}

QWidget* OpenCamera(MainWindow& window) {
    return OpenOver<dialogs::CameraTrackingDialog>(window);
}

QWidget* OpenCentral(MainWindow& window) {
    return OpenOver<dialogs::CentralCommandsDialog>(window);
}

// The icon picker of the first key, over the wall panel.
QWidget* OpenIconPicker(MainWindow& window) {
    auto* panel = OpenWallPanelDialog(window);
    panel->PressKey(0);
    return panel->Picker();
}

// Menu order: System, GPIO, Signal Generator, Channel Copy, Meeting Mode, Wall Panel, Camera
// Tracking, Help. Dialogs that are not menu items (the icon picker) carry text id 0.
constexpr std::array kDialogs = std::to_array<SettingDialogEntry>({
    {"system", 202, OpenSystem},
    {"gpio", 204, OpenGpio},
    {"generator", 203, OpenGenerator},
    {"copy", 205, OpenChannelCopy},
    {"meeting", text::kTextMenuMeeting, OpenMeeting},
    {"wallpanel", text::kTextMenuWallPanel, OpenWallPanel},
    {"icons", 0, OpenIconPicker},
    {"camera", 206, OpenCamera},
    {"central", 207, OpenCentral},
});

}  // namespace

std::span<const SettingDialogEntry> SettingDialogs() {
    return kDialogs;
}

// The match is exact and case-sensitive: "copy" finds the Channel Copy entry, "Copy" gives
// nullptr. The name must not be null, as strcmp reads it. The result points into the constant
// table, so it stays valid and is not to be freed.
const SettingDialogEntry* FindSettingDialog(const char* name) {
    for (const auto& entry : kDialogs) {
        if (std::strcmp(entry.name, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace korvo::app
