/*
 * Picks the start folder for file dialogs and keeps it in the application settings. MakeFileDialog
 * takes the folder from FileDialogFolder when a dialog is built and ties RememberFileDialogChoice
 * to its selection, so the next dialog built opens where the last choice was made.
 */
#include "dialogs/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace korvo::dialogs {

namespace {

constexpr const char* kLastFolderKey = "files/lastFolder";

QSettings Settings() {
    return QSettings(QStringLiteral("Korvo"), QStringLiteral("korvo"));
}

}  // namespace

QString FileDialogFolder() {
    const QString last = Settings().value(QLatin1StringView(kLastFolderKey)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) {
        return last;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        return documents;
    }
    return QDir::homePath();
}

void RememberFileDialogChoice(const QString& chosen) {
    if (chosen.isEmpty()) {
        return;
    }
    // absolutePath drops the last part of the path, so a file /a/b.gpio and a folder /a/b both
    // store /a.
    const QString folder = QFileInfo(chosen).absolutePath();
    Settings().setValue(QLatin1StringView(kLastFolderKey), folder);
}

QFileDialog* MakeFileDialog(QWidget* parent, const QString& caption, const QString& filter) {
    auto* dialog = new QFileDialog(parent, caption, FileDialogFolder(), filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, &RememberFileDialogChoice);
    return dialog;
}

}  // namespace korvo::dialogs
