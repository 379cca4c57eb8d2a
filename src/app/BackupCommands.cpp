#include "app/BackupCommands.h"

#include <QDateTime>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/KorvoDlg.h"
#include "links/LinkUrl.h"
#include "pages/AppContext.h"
#include "pages/FileDialogs.h"
#include "pages/WaitingDlg.h"
#include "session/BackupRun.h"
#include "session/Session.h"
#include "text/TextIds.h"

namespace korvo::app {

namespace {

constexpr int kPleaseOpenTheLink = 20425;  // "请先联机" / "Please open the Link"

}  // namespace

BackupCommands::BackupCommands(KorvoDlg& window, QObject* parent)
    : QObject(parent), m_window(window) {}

bool BackupCommands::Running() const {
    return m_run != nullptr && m_run->Running();
}

bool BackupCommands::Refused() {
    auto& context = m_window.Context();
    if (Running() || context.RefuseIfLocked(&m_window)) {
        return true;
    }
    if (!m_window.Session().IsConnected()) {
        context.ShowMessage(&m_window, QString(), context.Text(kPleaseOpenTheLink));
        return true;
    }
    return false;
}

void BackupCommands::Backup() {
    if (Refused()) {
        return;
    }
    auto* dialog = pages::MakeFileDialog(&m_window, QString());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptSave);  // a new folder may be named
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& dir) {
        auto& context = m_window.Context();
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
    auto* dialog = pages::MakeFileDialog(&m_window, QString());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& dir) {
        auto& context = m_window.Context();
        session::BackupImage image;
        session::BackupManifest manifest;
        // The whole folder is checked before the question, so a damaged one writes nothing.
        const session::FolderReport read = session::ReadBackupFolder(dir, image, &manifest);
        if (!read.Ok()) {
            context.ShowMessage(&m_window, QString(),
                                session::FolderReportText(read, dir, context.Language()));
            return;
        }
        const QString from = QStringLiteral("%1 (%2, %3)")
                                 .arg(dir, manifest.device, manifest.created.toString(Qt::ISODate));
        Ask(text::kTextRestoreAudible, from, [this, dir] { StartRestoreFrom(dir); });
    });
    dialog->open();
}

// A question with OK and Cancel, opened without blocking; `then` runs on OK.
void BackupCommands::Ask(int questionId, const QString& detail, std::function<void()> then) {
    auto& context = m_window.Context();
    auto* box = new QMessageBox(QMessageBox::Question, context.Text(text::kTextTips),
                                context.Text(questionId) + QStringLiteral("\n\n") + detail,
                                QMessageBox::NoButton, &m_window);
    QPushButton* ok = box->addButton(context.Text(text::kTextOk), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(context.Text(text::kTextCancel), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);  // the room hears it: saying yes takes a deliberate click
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::buttonClicked, this,
            [ok, then = std::move(then)](QAbstractButton* clicked) {
                if (clicked == ok) {
                    then();
                }
            });
    box->open();
}

bool BackupCommands::StartBackupInto(const QString& dir) {
    if (Refused()) {
        return false;
    }
    auto& context = m_window.Context();
    const session::FolderReport target = session::CheckBackupTarget(dir);
    if (!target.Ok()) {
        context.ShowMessage(&m_window, QString(),
                            session::FolderReportText(target, dir, context.Language()));
        return false;
    }
    m_dir = dir;
    return StartRun(true);
}

bool BackupCommands::StartRestoreFrom(const QString& dir) {
    if (Refused()) {
        return false;
    }
    auto& context = m_window.Context();
    const session::FolderReport read = session::ReadBackupFolder(dir, m_image);
    if (!read.Ok()) {
        context.ShowMessage(&m_window, QString(),
                            session::FolderReportText(read, dir, context.Language()));
        return false;
    }
    m_dir = dir;
    return StartRun(false);
}

bool BackupCommands::StartRun(bool backup) {
    m_backup = backup;
    if (m_run != nullptr) {
        m_run->deleteLater();
    }
    m_run = new session::BackupRun(m_window.Session(), m_window.Context().Language(), this);
    connect(m_run, &session::BackupRun::Progress, this,
            [this](int step, int total, const QString& what) {
                if (pages::WaitingDlg* waiting = m_window.WaitingDialog()) {
                    waiting->SetStep(
                        m_window.Context().Text(text::kTextStepOf).arg(step).arg(total).arg(what));
                }
            });
    connect(m_run, &session::BackupRun::Finished, this, &BackupCommands::OnRunFinished);
    m_window.OpenWaitingDialog(0);
    m_window.HoldWaitingDialog(true);
    const bool started = backup ? m_run->StartBackup() : m_run->StartRestore(m_image);
    if (!started) {
        m_window.HoldWaitingDialog(false);
        m_window.CloseWaitingDialog();
    }
    return started;
}

void BackupCommands::OnRunFinished(bool succeeded) {
    auto& context = m_window.Context();
    m_window.HoldWaitingDialog(false);
    m_window.CloseWaitingDialog();
    QStringList lines;
    bool written = !m_backup;
    if (m_backup && m_run->ImageComplete()) {
        const session::BackupManifest manifest{links::ToString(m_window.Session().Links().UrlFor(
                                                   m_window.Session().Links().ActiveKind())),
                                               QDateTime::currentDateTimeUtc()};
        const session::FolderReport report =
            session::WriteBackupFolder(m_dir, m_run->Image(), manifest);
        written = report.Ok();
        if (!written) {
            lines << session::FolderReportText(report, m_dir, context.Language());
            succeeded = false;
        }
    }
    if (succeeded) {
        lines << context.Text(m_backup ? text::kTextBackupWritten : text::kTextRestoreFinished)
                     .arg(m_dir);
    } else {
        lines << m_run->ReportLines(
            context.Text(m_backup ? text::kTextMenuBackup : text::kTextMenuRestore));
        if (m_backup && written) {
            lines << context.Text(text::kTextBackupWritten).arg(m_dir);
        }
    }
    m_window.ShowPage(m_window.CurrentPage(), false);
    m_window.UpdateProgramLabel(m_window.Session().Model().ProgramNumber());
    context.ShowMessage(&m_window, QString(), lines.join(QLatin1Char('\n')));
    emit Finished(succeeded);
}

}  // namespace korvo::app
