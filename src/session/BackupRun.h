#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

#include "protocol/Frame.h"
#include "session/BackupFolder.h"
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
// Backup: reads the system block and the current settings, recalls programs 1..12 one by one
// and reads each image (the room hears every recall), then writes the current settings back with
// an image write, so the room ends as it began. Restore: for each program writes its image and
// stores it under its name, then recalls it and compares; then writes the system registers and
// the current settings, and reads those back to compare.
//
// Camera entries are written only where they differ from what the device holds, and always with
// the entry's own microphone number (the device files an entry under that number), so that byte
// of an entry is not compared.
class BackupRun : public QObject {
    Q_OBJECT
public:
    BackupRun(Session& session, text::Language language, QObject* parent = nullptr);
    ~BackupRun() override;

    // False (nothing sent) without a link or while a run is under way.
    bool StartBackup();
    bool StartRestore(const BackupImage& image);
    // Ends the run now with this reason (the caller gave up waiting); frames already queued stay.
    void Abort(const QString& reason);

    bool Running() const { return m_running; }
    bool Done() const { return m_done; }
    bool Succeeded() const { return m_done && m_failure.isEmpty() && m_differences.isEmpty(); }
    // Backup: every image and the system block were read (the folder can be written even when
    // writing the current settings back failed).
    bool ImageComplete() const { return m_imageComplete; }
    const BackupImage& Image() const { return m_image; }

    QString FailureReason() const { return m_failure; }
    // What the device took (restore) or gave (backup), and the rest, in the run's order.
    QStringList DoneItems() const;
    QStringList NotDoneItems() const;
    // Restore: what read back differently from the backup.
    QStringList Differences() const { return m_differences; }
    // The lines a caller shows for a run that did not succeed: reason, done, not done, differences.
    QStringList ReportLines(const QString& command) const;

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

    bool Begin();
    int AddItem(const QString& label);
    void AddStep(const QString& label, int item, std::function<void()> start,
                 std::function<void()> done = {});
    void StartStep();
    void Need(const protocol::FrameHead& head);
    void OnRefused(const protocol::FrameHead& sent);
    void OnAnswered(const protocol::FrameHead& sent, const protocol::FrameHead& reply);
    void StepDone();
    void Fail(const QString& reason);
    void OnDeviceError();
    void Finish();
    QString Text(int id) const;

    // Step bodies (BackupSteps.cpp).
    void AddBackupSteps();
    void AddRestoreSteps();
    void RequestRead(int program);
    void TakeImage(int program);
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
    BackupImage m_image;
    model::SystemBlock m_held{};  // the device's system block as last read (its names)
    std::vector<Step> m_steps;
    std::vector<Item> m_items;
    std::vector<protocol::FrameHead> m_needs;
    std::size_t m_step = 0;
    std::size_t m_writeBackStep = 0;  // backup: the step that puts the current settings back
    bool m_stepAnswered = false;
    bool m_running = false;
    bool m_done = false;
    bool m_imageComplete = false;
    QString m_failure;
    QStringList m_differences;
    QString m_command;
};

}  // namespace korvo::session
