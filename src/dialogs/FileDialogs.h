#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace korvo::dialogs {

// Where the window's file dialogs open: the folder of the last file or folder chosen in any of
// them (settings key "files/lastFolder"), else the user's documents folder, else the home
// folder. Nothing is created for it.
QString FileDialogFolder();
// Remembers the folder that holds a chosen file or folder.
void RememberFileDialogChoice(const QString& chosen);

// A file dialog (deleted on close, opened by the caller with open()) that starts in
// FileDialogFolder() and remembers what is chosen in it.
QFileDialog* MakeFileDialog(QWidget* parent, const QString& caption,
                            const QString& filter = QString());

}  // namespace korvo::dialogs
