#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "session/BackupFolder.h"

namespace korvo::session {
class BackupRun;
}

namespace korvo::app {

class KorvoDlg;

// The Setting menu's Backup… and Restore…: a whole processor to a folder and back. Both are
// audible (the device recalls or stores every program), so each asks first and names what the
// room will hear and what will be overwritten; the waiting dialog shows the steps; the end says
// what was done and what was not.
class BackupCommands : public QObject {
    Q_OBJECT
public:
    BackupCommands(KorvoDlg& window, QObject* parent = nullptr);

    void Backup();   // folder dialog, question, then StartBackupInto
    void Restore();  // folder dialog, checks, question, then StartRestore

    // Without the dialogs (after the question): false, with the message shown, when the run
    // cannot start (no link, a folder that is not empty, a damaged backup).
    bool StartBackupInto(const QString& dir);
    bool StartRestoreFrom(const QString& dir);
    bool Running() const;

signals:
    void Finished(bool succeeded);

private:
    bool Refused();
    void Ask(int questionId, const QString& detail, std::function<void()> then);
    bool StartRun(bool backup);
    void OnRunFinished(bool succeeded);

    KorvoDlg& m_window;
    QPointer<session::BackupRun> m_run;
    bool m_backup = false;
    QString m_dir;
    session::BackupImage m_image;
};

}  // namespace korvo::app
