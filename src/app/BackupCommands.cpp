/*
 * Turns the backup, restore and put-back commands into a chain of dialogs that ends in one
 * session::BackupRun, and reports how that run went. A command passes Refused(), a folder dialog
 * and a question; StartBackupInto or StartRestoreFrom then checks again, and StartRun sets the run
 * going. OnRunFinished shows the end message and either offers to put the live settings back at
 * once or leaves m_offerOnReconnect set for OnImageLoaded. m_run is kept after its end, because
 * its image and its pending put-back are needed until the next backup or restore replaces it.
 */
#include "app/BackupCommands.h"

#include <QDateTime>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/MainWindow.h"
#include "links/LinkUrl.h"
#include "model/Layout.h"
#include "panels/AppContext.h"
#include "dialogs/FileDialogs.h"
#include "dialogs/WaitingDialog.h"
#include "session/BackupRun.h"
#include "session/Session.h"
#include "text/TextIds.h"

namespace korvo::app {

namespace {

// A question opened without blocking, the answer that does something not the default (the room
// hears it: saying yes takes a deliberate click); `then` runs on yes.
void AskWith(MainWindow& window, const QString& question, const QString& yes, const QString& no,
             std::function<void()> then) {
    auto& context = window.Context();
    auto* box = new QMessageBox(QMessageBox::Question, context.Text(text::kTextTips), question,
                                QMessageBox::NoButton, &window);
    QPushButton* ok = box->addButton(yes, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(no, QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    // The box frees itself once answered, and `then` with it, so whatever `then` captured must
    // stay valid until that moment.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [ok, then = std::move(then)](QAbstractButton* clicked) {
                         // Compared by button, not by role or text; a No leaves `then` uncalled.
                         if (clicked == ok) {
                             then();
                         }
                     });
    box->open();
}

}  // namespace

BackupCommands::BackupCommands(MainWindow& window, QObject* parent)
    : QObject(parent), m_window(window) {
    auto& session = m_window.Session();
    // Stays connected for good; OnImageLoaded ignores the signal unless an offer is waiting.
    connect(&session, &session::Session::ImageLoaded, this, &BackupCommands::OnImageLoaded);
}

BackupCommands::~BackupCommands() = default;

// The run object is kept after it has ended, so a non-null m_run alone does not mean that
// something is under way.
bool BackupCommands::Running() const {
    return m_run != nullptr && m_run->Running();
}

// True when a command must not go on. It is asked before the folder dialog and again when the run
// is to start, since the dialogs do not block and the link, the lock or another run may have
// changed meanwhile. A run under way refuses without a message from here, and the lock is then not
// asked about.
bool BackupCommands::Refused() {
    auto& context = m_window.Context();
    if (Running() || context.RefuseIfLocked(&m_window)) {
        return true;
    }
    if (!m_window.Session().IsConnected()) {
        context.ShowMessage(&m_window, QString(), context.Text(text::kTextOpenLinkFirst));
        return true;
    }
    return false;
}

void BackupCommands::Backup() {
    if (Refused()) {
        return;
    }
    auto* dialog = dialogs::MakeFileDialog(&m_window, QString());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptSave);  // a new folder may be named
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& dir) {
        auto& context = m_window.Context();
        // An early check, so an unsuitable folder is reported before the question; StartBackupInto
        // does the binding one with Prepare.
        const session::FolderReport target = session::CheckBackupTarget(dir);
        if (!target.Ok()) {
            context.ShowMessage(&m_window, QString(),
                                session::FolderReportText(target, dir, context.Language()));
            return;
        }
        Ask(text::kTextBackupAudible, dir, [this, dir] { StartBackupInto(dir); });
    });
    dialog->open();
}

void BackupCommands::Restore() {
    if (Refused()) {
        return;
    }
    auto* dialog = dialogs::MakeFileDialog(&m_window, QString());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& dir) {
        auto& context = m_window.Context();
        // This image is dropped at the end of the handler. Only the verdict and the manifest are
        // used here, the latter to name the backup's device and time in the question.
        session::BackupImage image;
        session::BackupManifest manifest;
        // The whole folder is checked before the question, so a damaged one writes nothing.
        const session::FolderReport read = session::ReadBackupFolder(dir, image, &manifest);
        if (!read.Ok()) {
            context.ShowMessage(&m_window, QString(),
                                session::FolderReportText(read, dir, context.Language()));
            return;
        }
        // One arg() call with three strings fills all the places in a single pass, so a folder
        // name that contains "%2" is not taken for a placeholder.
        const QString from = QStringLiteral("%1 (%2, %3)")
                                 .arg(dir, manifest.device, manifest.created.toString(Qt::ISODate));
        Ask(text::kTextRestoreAudible, from, [this, dir] { StartRestoreFrom(dir); });
    });
    dialog->open();
}

// A question with OK and Cancel, opened without blocking; `then` runs on OK.
void BackupCommands::Ask(int questionId, const QString& detail, std::function<void()> then) {
    auto& context = m_window.Context();
    AskWith(m_window, context.Text(questionId) + QStringLiteral("\n\n") + detail,
            context.Text(text::kTextOk), context.Text(text::kTextCancel), std::move(then));
}

bool BackupCommands::StartBackupInto(const QString& dir) {
    if (Refused()) {
        return false;
    }
    auto& context = m_window.Context();
    // The whole target is checked, and its partial folder made, before anything is audible.
    const session::FolderReport target = session::BackupTarget::Prepare(dir, m_target);
    if (!target.Ok()) {
        context.ShowMessage(&m_window, QString(),
                            session::FolderReportText(target, dir, context.Language()));
        return false;
    }
    m_dir = dir;
    auto& links = m_window.Session().Links();
    // Kept from before the run: it goes into the manifest, and BackupDeviceConnected later
    // compares it with the link then in use.
    m_backupLink = links.UrlFor(links.ActiveKind());
    // An offer left from an earlier backup lapses here, because StartRun replaces the run that
    // held its live settings.
    m_offerOnReconnect = false;
    return StartRun(Mode::Backup);
}

bool BackupCommands::StartRestoreFrom(const QString& dir) {
    if (Refused()) {
        return false;
    }
    auto& context = m_window.Context();
    // Read a second time, now into m_image, which the run writes from. The folder may have changed
    // while the question was open, and this method can also be called without the dialogs.
    const session::FolderReport read = session::ReadBackupFolder(dir, m_image);
    if (!read.Ok()) {
        context.ShowMessage(&m_window, QString(),
                            session::FolderReportText(read, dir, context.Language()));
        return false;
    }
    m_dir = dir;
    return StartRun(Mode::Restore);
}

// Works on the run that the failed backup left behind, so it needs that object to exist, to be
// idle and to have something pending. The null test has to come before PutBackPending().
bool BackupCommands::PutLiveSettingsBack() {
    if (Running() || m_run == nullptr || !m_run->PutBackPending() ||
        !m_window.Session().IsConnected()) {
        return false;
    }
    m_offerOnReconnect = false;
    return StartRun(Mode::PutBack);
}

void BackupCommands::HandleStopSignal(const QString& name, int count, std::function<void()> quit) {
    if (Running()) {
        const QString why = m_window.Context().Text(text::kTextInterruptedBy).arg(name);
        if (count > 1) {
            m_run->StopNow(why);
        } else {
            m_run->Stop(why);
        }
    }
    // Asked again because the stop may have ended the run before returning. OnRunFinished then
    // found no stored `quit`, so it is called below. Otherwise it is stored, and a second signal
    // merely replaces it, so the program quits once.
    if (Running()) {
        m_quitAfterRun = std::move(quit);
        return;
    }
    quit();
}

bool BackupCommands::StartRun(Mode mode) {
    m_mode = mode;
    // A put-back continues with the run of the failed backup, which knows what is pending and
    // already has its signals connected; a new run would know nothing of it. Backup and restore
    // start with a fresh run.
    if (mode != Mode::PutBack) {
        if (m_run != nullptr) {
            // Deleted from the event loop and not here, so a call that comes from one of the old
            // run's own signals does not destroy it under its feet.
            m_run->deleteLater();
        }
        m_run = new session::BackupRun(m_window.Session(), m_window.Context().Language(), this);
        connect(
            m_run, &session::BackupRun::Progress, this,
            [this](int step, int total, const QString& what) {
                // The dialog may be absent, and the run goes on without showing its steps. The
                // step text is filled in last, after both numbers, so a percent sign in it is not
                // replaced by a later arg().
                if (dialogs::WaitingDialog* waiting = m_window.WaitingDialog()) {
                    waiting->SetStep(
                        m_window.Context().Text(text::kTextStepOf).arg(step).arg(total).arg(what));
                }
            });
        connect(m_run, &session::BackupRun::Finished, this, &BackupCommands::OnRunFinished);
    }
    m_window.OpenWaitingDialog(dialogs::WaitingMode::Waiting);
    // Held until the run ends: each way out, the failed start below and OnRunFinished, releases
    // the hold before closing the dialog.
    m_window.HoldWaitingDialog(true);
    bool started = false;
    switch (mode) {
        case Mode::Backup:
            // The run hands over the live settings as a preset to be kept. An empty string tells
            // it that the recovery file was written; any other text is the reason it was not.
            started = m_run->StartBackup([this](const std::vector<std::uint8_t>& preset) {
                const session::FolderReport kept = m_target.WriteRecovery(preset);
                auto& context = m_window.Context();
                return kept.Ok()
                           ? QString()
                           : context.Text(text::kTextLiveSettingsNotKept)
                                 .arg(session::FolderReportText(kept, m_dir, context.Language()));
            });
            break;
        case Mode::Restore:
            started = m_run->StartRestore(m_image);
            break;
        case Mode::PutBack:
            started = m_run->StartPutBack();
            break;
    }
    if (!started) {
        m_window.HoldWaitingDialog(false);
        m_window.CloseWaitingDialog();
    }
    return started;
}

void BackupCommands::OnRunFinished(bool succeeded) {
    // The waiting dialog goes first, so that the end message does not open behind it.
    auto& context = m_window.Context();
    m_window.HoldWaitingDialog(false);
    m_window.CloseWaitingDialog();
    QStringList lines;
    switch (m_mode) {
        case Mode::Backup:
            lines = BackupEndLines(succeeded);
            break;
        case Mode::Restore:
            if (succeeded) {
                lines << context.Text(text::kTextRestoreFinished).arg(m_dir)
                      << m_run->NeverWrittenNote();
            } else {
                lines << m_run->ReportLines(context.Text(text::kTextMenuRestore));
            }
            break;
        case Mode::PutBack:
            // The run's own verdict is replaced: a put-back has succeeded exactly when nothing is
            // pending any more.
            succeeded = !m_run->PutBackPending();
            lines = BackupEndLines(succeeded);
            break;
    }
    // The run has recalled or stored programs on the device, so the page is shown anew and the
    // label takes its number from the model.
    m_window.ShowPage(m_window.CurrentPage(), false);
    m_window.UpdateProgramLabel(m_window.Session().Model().ProgramNumber());
    const bool putBackPending = m_mode != Mode::Restore && m_run->PutBackPending();
    // With settings still pending, the link decides when to ask. If it dropped during the backup,
    // offerNow is false and m_offerOnReconnect becomes true, so the question waits for the device.
    // If it is up, the question comes now, and "not now" leaves no second offer for a reconnect.
    const bool offerNow = putBackPending && m_window.Session().IsConnected();
    m_offerOnReconnect = putBackPending && !offerNow;
    context.ShowMessage(&m_window, QString(), lines.join(QLatin1Char('\n')));
    // No question is opened when the program is about to quit; the end message still names the
    // recovery file.
    if (offerNow && !m_quitAfterRun) {
        OfferPutBack();
    }
    emit Finished(succeeded);
    if (m_quitAfterRun) {
        // The member is emptied before the call, so a stored `quit` runs once. It comes after
        // Finished, so listeners hear the result first.
        std::exchange(m_quitAfterRun, {})();
    }
}

// The end of a backup or of a put-back: the folder written (or why not); when the run did not
// succeed, its report, where the live settings are kept and whether they went back.
QStringList BackupCommands::BackupEndLines(bool& succeeded) {
    // `succeeded` goes in as the run's verdict and can come out false, which OnRunFinished then
    // passes on in Finished.
    auto& context = m_window.Context();
    QStringList lines;
    if (m_mode == Mode::PutBack && succeeded) {
        return {context.Text(text::kTextPutBackDone)};
    }
    bool written = false;
    // A run can fail after it has read everything, for example while putting the live settings
    // back. The image is complete then, so the folder is still written: the lines are the run's
    // report, the folder written, the recovery file and, if still pending, the offer.
    if (m_mode == Mode::Backup && m_run->ImageComplete()) {
        const session::BackupManifest manifest{links::ToString(m_backupLink),
                                               QDateTime::currentDateTimeUtc()};
        const session::FolderReport report = m_target.Complete(m_run->Image(), manifest);
        written = report.Ok();
        if (!written) {
            lines << session::FolderReportText(report, m_dir, context.Language());
            // Reading the device went well but the folder could not be finished, so the backup as
            // a whole counts as failed.
            succeeded = false;
        }
    }
    if (succeeded) {
        return {context.Text(text::kTextBackupWritten).arg(m_dir)};
    }
    lines << m_run->ReportLines(context.Text(text::kTextMenuBackup));
    if (written) {
        lines << context.Text(text::kTextBackupWritten).arg(m_dir);
    }
    if (const QString file = m_target.RecoveryFile(); !file.isEmpty()) {
        lines << context.Text(text::kTextLiveSettingsKept).arg(file);
        if (m_run->PutBackPending()) {
            lines << context.Text(text::kTextPutBackOffered).arg(file);
        }
    }
    return lines;
}

void BackupCommands::OfferPutBack() {
    auto& context = m_window.Context();
    AskWith(m_window, context.Text(text::kTextPutBackQuestion).arg(m_dir),
            context.Text(text::kTextPutBackButton), context.Text(text::kTextNotNow),
            [this] { PutLiveSettingsBack(); });
}

// Whether the connected device is the one the backup read: the same link, and the same program
// names as its system block held before the first recall.
bool BackupCommands::BackupDeviceConnected() {
    auto& session = m_window.Session();
    auto& links = session.Links();
    // Tested first, as it is the cheap half; another address rules the device out without looking
    // at its names.
    if (!(links.UrlFor(links.ActiveKind()) == m_backupLink)) {
        return false;
    }
    const auto& held = session.Model().System();
    const auto& read = m_run->Image().blocks.system;
    // Comparing starts at the second name, so entry 0 is left out and (kProgramEntries - 1) *
    // kProgramNameSize bytes must match. The same offsets are used in both blocks: the connected
    // device's in the model and the one the backup read.
    const auto first = model::sys::kProgramNames + model::sys::kProgramNameSize;
    const auto end =
        model::sys::kProgramNames + model::sys::kProgramEntries * model::sys::kProgramNameSize;
    return std::equal(held.begin() + first, held.begin() + end, read.begin() + first);
}

// The device the live settings belong to is back: the put-back is offered, once.
void BackupCommands::OnImageLoaded(int program) {
    // The flag is cleared only once all the conditions hold, so connecting to some other device in
    // between does not use up the offer.
    if (!m_offerOnReconnect || program != 0 || Running() || m_run == nullptr ||
        !m_run->PutBackPending() || !BackupDeviceConnected()) {
        return;
    }
    m_offerOnReconnect = false;
    QTimer::singleShot(0, this, [this] { OfferPutBack(); });  // out of the receive path
}

}  // namespace korvo::app
