#pragma once

#include <span>

class QWidget;

namespace korvo::app {

class MainWindow;

// One dialog the Setting menu opens (and `korvo --screenshot FILE --dialog NAME` renders).
// The menu lists the entries with a menu text in this order; an entry without an opener is shown
// disabled. Each opener creates its dialog over the window, opens it with open() (never exec())
// and returns it.
struct SettingDialogEntry {
    const char* name;         // the --dialog name
    int menuTextId;           // string-table id of the menu item; 0: not in the menu
    QWidget* (*open)(MainWindow& window);
};

std::span<const SettingDialogEntry> SettingDialogs();

// The entry named name, or nullptr.
const SettingDialogEntry* FindSettingDialog(const char* name);

}  // namespace korvo::app
