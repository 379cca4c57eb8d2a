#pragma once

// A home folder of its own for a test of the file dialogs: HOME points at a temporary folder
// holding an empty "Documents" folder (no user-dirs file, so that is the documents folder), and
// the folder the dialogs remembered is forgotten. Everything is put back at the end.
#include <QByteArray>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

namespace korvo::testing {

class TemporaryHome {
public:
    TemporaryHome()
        : m_home(qgetenv("HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
          m_config(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", m_dir.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        QDir(m_dir.path()).mkpath(QStringLiteral("Documents"));
        ForgetLastFolder();
    }
    ~TemporaryHome() {
        qputenv("HOME", m_home);
        if (m_hadConfig) {
            qputenv("XDG_CONFIG_HOME", m_config);
        }
        ForgetLastFolder();
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString Path(const QString& name = QString()) const {
        return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    }
    QString Documents() const { return Path(QStringLiteral("Documents")); }
    // A folder inside the home folder, made if needed.
    QString Folder(const QString& name) const {
        QDir(m_dir.path()).mkpath(name);
        return Path(name);
    }

private:
    static void ForgetLastFolder() {
        QSettings(QStringLiteral("Korvo"), QStringLiteral("korvo"))
            .remove(QStringLiteral("files/lastFolder"));
    }

    QTemporaryDir m_dir;
    QByteArray m_home;
    bool m_hadConfig;
    QByteArray m_config;
};

// The file dialog a press opened under parent (the visible one; closed ones wait for deletion).
inline QFileDialog* OpenFileDialog(const QWidget& parent) {
    for (QFileDialog* dialog : parent.findChildren<QFileDialog*>()) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Chooses path in a file dialog as its OK button does.
inline void ChooseInFileDialog(QFileDialog& dialog, const QString& path) {
    dialog.selectFile(path);
    QMetaObject::invokeMethod(&dialog, "accept");
}

// The folder a file dialog shows, comparable with a path made by the test.
inline QString ShownFolder(const QFileDialog& dialog) {
    return QDir(dialog.directory()).canonicalPath();
}

}  // namespace korvo::testing
