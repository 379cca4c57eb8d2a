#include "app/SettingDialogs.h"

#include <array>
#include <cstring>

#include "app/KorvoDlg.h"

namespace korvo::app {

namespace {

// Menu order: System, GPIO, Signal Generator, Channel Copy, Meeting Mode, Wall Panel, Camera
// Tracking, Help. Dialogs that are not menu items (the icon picker) carry text id 0.
constexpr std::array kDialogs = std::to_array<SettingDialogEntry>({
    {"system", 202, nullptr},
    {"gpio", 204, nullptr},
    {"generator", 203, nullptr},
    {"copy", 205, nullptr},
    {"camera", 206, nullptr},
    {"central", 207, nullptr},
});

}  // namespace

std::span<const SettingDialogEntry> SettingDialogs() { return kDialogs; }

const SettingDialogEntry* FindSettingDialog(const char* name) {
    for (const auto& entry : kDialogs) {
        if (std::strcmp(entry.name, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace korvo::app
