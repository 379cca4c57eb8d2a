#include "app/SettingDialogs.h"

#include <array>
#include <cstring>

#include "app/KorvoDlg.h"
#include "pages/CameraTrackingDlg.h"
#include "pages/ChannelOperatorDlg.h"
#include "pages/GPIODlg.h"
#include "pages/InputSrcDlg.h"
#include "pages/MeetingSetDlg.h"
#include "pages/SYSDlg.h"
#include "pages/ScenePaneDlg.h"
#include "pages/ShowCommandDlg.h"
#include "pages/WaitingDlg.h"
#include "text/TextIds.h"

namespace korvo::app {

namespace {

// Creates a dialog over the window, to be deleted when it closes, and opens it without blocking.
template <typename Dialog>
Dialog* OpenOver(KorvoDlg& window) {
    auto* dialog = new Dialog(window.Context(), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QWidget* OpenSystem(KorvoDlg& window) {
    return OpenOver<pages::SYSDlg>(window);
}

QWidget* OpenGpio(KorvoDlg& window) {
    return OpenOver<pages::GPIODlg>(window);
}

QWidget* OpenGenerator(KorvoDlg& window) {
    return OpenOver<pages::InputSrcDlg>(window);
}

QWidget* OpenChannelCopy(KorvoDlg& window) {
    auto* dialog = OpenOver<pages::ChannelOperatorDlg>(window);
    QObject::connect(dialog, &pages::ChannelOperatorDlg::ChannelsCopied, &window,
                     [&window] { window.ShowPage(window.CurrentPage(), false); });
    return dialog;
}

QWidget* OpenMeeting(KorvoDlg& window) {
    return OpenOver<pages::MeetingSetDlg>(window);
}

pages::ScenePaneDlg* OpenWallPanelDialog(KorvoDlg& window) {
    auto* dialog = OpenOver<pages::ScenePaneDlg>(window);
    QObject::connect(dialog, &pages::ScenePaneDlg::Written, &window,
                     [&window] { window.OpenWaitingDialog(pages::WaitingMode::Downloading); });
    return dialog;
}

QWidget* OpenWallPanel(KorvoDlg& window) {
    return OpenWallPanelDialog(window);
}

QWidget* OpenCamera(KorvoDlg& window) {
    return OpenOver<pages::CameraTrackingDlg>(window);
}

QWidget* OpenCentral(KorvoDlg& window) {
    return OpenOver<pages::ShowCommandDlg>(window);
}

// The icon picker of the first key, over the wall panel.
QWidget* OpenIconPicker(KorvoDlg& window) {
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

const SettingDialogEntry* FindSettingDialog(const char* name) {
    for (const auto& entry : kDialogs) {
        if (std::strcmp(entry.name, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace korvo::app
