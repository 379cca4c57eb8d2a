#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "links/LinkUrl.h"
#include "session/BackupFolder.h"
#include "session/BackupTarget.h"

namespace korvo::session {
class BackupRun;
}

namespace korvo::app {

class MainWindow;

// The Setting menu's Backup… and Restore…: a whole processor to a folder and back. Both are
// audible (the device recalls or stores every program), so each asks first and names what the
// room will hear and what will be overwritten; the waiting dialog shows the steps; the end says
// what was done and what was not. A backup keeps the live settings in a recovery preset before
// its first recall; when they could not be put back at its end, the window offers to put them
// back once the device answers.
class BackupCommands : public QObject {
    Q_OBJECT
public:
    BackupCommands(MainWindow& window, QObject* parent = nullptr);
    ~BackupCommands() override;

    void Backup();   // folder dialog, question, then StartBackupInto
    void Restore();  // folder dialog, checks, question, then StartRestore

    // Without the dialogs (after the question): false, with the message shown, when the run
    // cannot start (no link, a target that cannot take a backup, a damaged backup).
    bool StartBackupInto(const QString& dir);
    bool StartRestoreFrom(const QString& dir);
    bool Running() const;

    // A failed backup left the live settings off the device: writes them back (false when there
    // is nothing to put back or no link).
    bool PutLiveSettingsBack();

    // SIGINT or SIGTERM (`name`, the `count`th) reached the program: a run under way ends the safe
    // way (a backup puts the live settings back first) and `quit` runs once it has ended; a second
    // signal ends the run at once. Without a run `quit` runs now.
    void HandleStopSignal(const QString& name, int count, std::function<void()> quit);

signals:
    // A backup, a restore or a put-back ended; succeeded: everything it set out to do was done.
    void Finished(bool succeeded);

private:
    enum class Mode { Backup, Restore, PutBack };

    bool Refused();
    void Ask(int questionId, const QString& detail, std::function<void()> then);
    bool StartRun(Mode mode);
    void OnRunFinished(bool succeeded);
    QStringList BackupEndLines(bool& succeeded);
    void OfferPutBack();
    bool BackupDeviceConnected();
    void OnImageLoaded(int program);

    MainWindow& m_window;
    QPointer<session::BackupRun> m_run;
    Mode m_mode = Mode::Backup;
    QString m_dir;
    session::BackupImage m_image;
    session::BackupTarget m_target;
    links::LinkUrl m_backupLink;  // the device the live settings belong to
    bool m_offerOnReconnect = false;
    std::function<void()> m_quitAfterRun;  // a stop signal waits for the run's end
};

}  // namespace korvo::app
