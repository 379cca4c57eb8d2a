#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "protocol/Frame.h"
#include "session/BackupFolder.h"
#include "session/RestoreLedger.h"
#include "session/Session.h"
#include "text/Language.h"

namespace korvo::session {

// The system registers a restore writes: tracking, meeting mode, wall-panel icons, phantom power,
// the 10/20 dB selector, input sensitivity and the GPIO pins. The echo-canceller block travels
// with each program's image.
std::span<const int> RestoredRegisters();

// A backup or a restore of a whole processor over a connected session, step by step, driven by
// the device's answers; nothing in it waits or blocks.
//
// Backup: reads the system block and the current settings (the live settings, handed to a
// recovery keeper before anything else happens), recalls programs 1..12 one by one and reads each
// image (the room hears every recall), then writes the current settings back with an image write,
// so the room ends as it began. However it ends once a program was recalled (a refusal, a lost
// reply, a stop), it drops what it queued and writes the live settings back while the link
// holds; after a lost link StartPutBack() does it once the device is back.
//
// Restore: for each program writes its image and stores it under its name, then recalls it and
// compares; then writes the system registers and the current settings, and reads those back to
// compare. However it ends early, nothing it queued goes out after that, and its report says per
// program what the device holds.
//
// Camera entries are written only where they differ from what the device holds, and always with
// the entry's own microphone number (the device files an entry under that number), so that byte
// of an entry is not compared.
class BackupRun : public QObject {
    Q_OBJECT
public:
    // Keeps the live settings (a preset) somewhere safe before the first recall; a non-empty
    // answer says why it could not, and the backup ends with nothing recalled.
    using RecoveryKeeper = std::function<QString(const std::vector<std::uint8_t>& preset)>;

    BackupRun(Session& session, text::Language language, QObject* parent = nullptr);
    ~BackupRun() override;

    // False (nothing sent) without a link or while a run is under way.
    bool StartBackup(RecoveryKeeper keep = {});
    bool StartRestore(const BackupImage& image);
    // Backup: writes the live settings back after a run that ended without doing so (the link
    // was lost). False without a link, while running or when nothing is to be put back.
    bool StartPutBack();
    // Ends the run the safe way: a backup drops what it queued and puts the live settings back; a
    // restore drops what it queued and ends once its frame in flight was answered.
    void Stop(const QString& reason);
    // The caller gave up waiting: ends the run as a failure with this reason (a backup still puts
    // the live settings back while the link holds).
    void Abort(const QString& reason);
    // Ends the run at once: nothing it queued goes out and nothing is put back.
    void StopNow(const QString& reason);

    bool Running() const { return m_running; }
    bool Done() const { return m_done; }
    bool Succeeded() const { return m_done && m_failure.isEmpty() && m_differences.isEmpty(); }
    // Backup: every image and the system block were read (the folder can be written even when
    // writing the current settings back failed).
    bool ImageComplete() const { return m_imageComplete; }
    const BackupImage& Image() const { return m_image; }
    // Backup: a program was recalled and the live settings are not back on the device yet.
    bool PutBackPending() const { return m_recalled && !m_wroteBack; }

    QString FailureReason() const { return m_failure; }
    // What the device took (restore) or gave (backup), and the rest, in the run's order.
    QStringList DoneItems() const;
    QStringList NotDoneItems() const;
    // Restore: what read back differently from the backup.
    QStringList Differences() const { return m_differences; }
    // The lines a caller shows for a run that did not succeed: the reason; for a backup what was
    // done and what not; for a restore what each program holds now; the differences; for a
    // restore what it never writes.
    QStringList ReportLines(const QString& command) const;
    // Restore: the settings a restore never writes, and why.
    QString NeverWrittenNote() const;

signals:
    // Step `step` (1-based) of `total` starts.
    void Progress(int step, int total, const QString& what);
    void Finished(bool succeeded);

private:
    struct Step {
        QString label;
        int item = -1;  // the item this step completes (-1: none)
        std::function<void()> start;
        std::function<void()> done;
    };
    struct Item {
        QString label;
        bool done = false;
        bool partly = false;
    };

    enum class Kind { None, Backup, Restore };

    bool Begin(Kind kind);
    int AddItem(const QString& label);
    void AddStep(const QString& label, int item, std::function<void()> start,
                 std::function<void()> done = {});
    void StartStep();
    void Need(const protocol::FrameHead& head);
    bool Needed(const protocol::FrameHead& head) const;
    void OnWritten(const protocol::FrameHead& sent);
    void OnRefused(const protocol::FrameHead& sent);
    void OnAnswered(const protocol::FrameHead& sent, const protocol::FrameHead& reply);
    void StepDone();
    void Fail(const QString& reason);
    std::optional<protocol::FrameHead> HeadGoingOut();
    void DropOwnFrames();
    void GoToWriteBack();
    bool InWriteBack() const { return m_kind == Kind::Backup && m_step >= m_writeBackStep; }
    void Finish();
    QString Text(int id) const;

    // Step bodies (BackupSteps.cpp).
    void AddBackupSteps();
    void AddRestoreSteps();
    void RequestRead(int program);
    void TakeImage(int program);
    void KeepLiveSettings();
    void LoadPreset(int program);
    void AddCurrentSettingsSteps(const QString& label, int item);
    void QueueCameraEntries(int program);
    void QueueTransfer(std::uint8_t transferCode, int program);
    void QueueCurrentSettings();
    void QueueProgram(int program);
    void QueueRegisters();
    bool ImageMatches(int program);
    void CompareProgram(int program);
    void CompareCurrentAndSystem();

    Session& m_session;
    text::Language m_language;
    Kind m_kind = Kind::None;
    RecoveryKeeper m_keep;
    BackupImage m_image;
    model::SystemBlock m_held{};  // the device's system block as last read (its names)
    std::vector<Step> m_steps;
    std::vector<Item> m_items;
    std::vector<protocol::FrameHead> m_needs;
    std::optional<protocol::FrameHead> m_inFlight;  // a frame of this run awaiting its answer
    std::size_t m_step = 0;
    std::size_t m_writeBackStep = 0;  // backup: the step that puts the current settings back
    bool m_stepAnswered = false;
    bool m_running = false;
    bool m_done = false;
    bool m_imageComplete = false;
    bool m_recalled = false;   // backup: a recall went out
    bool m_wroteBack = false;  // backup: the device took the live settings back
    bool m_stopping = false;   // restore: ends once its frame in flight is answered
    RestoreLedger m_ledger;
    QString m_failure;
    QStringList m_differences;
    QString m_command;
};

}  // namespace korvo::session
