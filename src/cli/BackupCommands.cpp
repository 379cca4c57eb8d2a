// backup, restore and diff: a whole processor to a folder and back, and what a restore would
// change.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "cli/DeviceDiff.h"
#include "cli/DeviceLink.h"
#include "cli/KeyOutput.h"
#include "files/PresetFile.h"
#include "links/LinkUrl.h"
#include "session/BackupFolder.h"
#include "session/BackupRun.h"
#include "session/BackupTarget.h"
#include "session/StopSignals.h"
#include "text/TextIds.h"

namespace korvo::cli {

namespace {

Outcome OneWord(const CommandArgs& args, const char* usage, QString& word) {
    QStringList words;
    if (Outcome outcome = args.Positional(words); !outcome.Ok()) {
        return outcome;
    }
    if (words.size() != 1 || words[0].isEmpty()) {
        return Outcome::Usage(QStringLiteral("usage: korvoctl %1").arg(QString::fromLatin1(usage)));
    }
    word = words[0];
    return Outcome::Success();
}

// An audible command says so; on a terminal it asks, elsewhere it needs --yes.
Outcome Confirm(const CommandContext& context, bool yes, int warning, const QString& command) {
    const text::Language language = context.options.language;
    context.err << "korvoctl: " << TableText(warning, language) << u'\n';
    context.err.flush();
    if (yes) {
        return Outcome::Success();
    }
    if (!context.options.confirm) {
        return Outcome::Usage(
            QStringLiteral("%1 is audible: add --yes to run it when not on a terminal")
                .arg(command));
    }
    if (!context.options.confirm(TableText(text::kTextContinuePrompt, language))) {
        return Outcome::Failure(TableText(text::kTextNotConfirmed, language));
    }
    return Outcome::Success();
}

// An audible run asks first, then opens the link with the panel lock checked.
Outcome ConfirmAndOpen(const CommandContext& context, bool yes, int warning,
                       const QString& command, DeviceLink& link) {
    if (Outcome confirmed = Confirm(context, yes, warning, command); !confirmed.Ok()) {
        return confirmed;
    }
    return link.OpenUnlocked();
}

// Waits for the run to end. A wait that fails ends the run as a failure, and a backup may then
// still put the live settings back over the link: that gets a wait of its own.
void AwaitEnd(DeviceLink& link, session::BackupRun& run) {
    const auto done = [&run] { return run.Done(); };
    if (link.Await(done).Ok()) {
        return;
    }
    run.Abort(link.FailureReason());
    if (run.Running() && link.Recover().Ok() && !link.Await(done).Ok()) {
        run.StopNow(link.FailureReason());
    }
}

// A backup or a restore to its end over one link; the progress goes to standard error. The first
// SIGINT or SIGTERM stops the run the safe way (a backup puts the live settings back), a second
// one at once.
class AudibleRun {
public:
    AudibleRun(const CommandContext& context, DeviceLink& link, session::BackupRun& run)
        : m_link(link), m_run(run) {
        const text::Language language = context.options.language;
        QObject::connect(
            &run, &session::BackupRun::Progress, &link,
            [&context, language](int step, int total, const QString& what) {
                context.err << "korvoctl: "
                            << TableText(text::kTextStepOf, language).arg(step).arg(total).arg(what)
                            << u'\n';
                context.err.flush();
            });
        QObject::connect(&m_stops, &session::StopSignals::Stop, &link,
                         [&run, language](const QString& name, int count) {
                             const QString why =
                                 TableText(text::kTextInterruptedBy, language).arg(name);
                             count == 1 ? run.Stop(why) : run.StopNow(why);
                         });
    }

    void Run(const std::function<bool()>& start) {
        if (!start()) {
            m_run.Abort(m_link.FailureReason());
            return;
        }
        AwaitEnd(m_link, m_run);
    }

    // A backup that lost its link before the live settings went back: once the device answers
    // again (the link opened anew), they go back. Not after a second stop signal.
    void PutBackIfLost() {
        if (!m_run.PutBackPending() || m_link.Session().IsConnected() || m_stops.Count() > 1) {
            return;
        }
        if (m_link.Recover().Ok() && m_run.StartPutBack()) {
            AwaitEnd(m_link, m_run);
        }
    }

private:
    DeviceLink& m_link;
    session::BackupRun& m_run;
    session::StopSignals m_stops;
};

QString DeviceName(const GlobalOptions& options) {
    return options.link ? links::ToString(*options.link) : QString();
}

// What a backup that did not succeed says beyond the run's own lines: where the live settings
// are kept and, when they did not go back, how to put them back.
QStringList RecoveryLines(const session::BackupRun& run, const session::BackupTarget& target,
                          text::Language language) {
    QStringList lines;
    const QString file = target.RecoveryFile();
    if (file.isEmpty()) {
        return lines;
    }
    lines << TableText(text::kTextLiveSettingsKept, language).arg(file);
    if (run.PutBackPending()) {
        lines << TableText(text::kTextPutBackByImport, language).arg(file);
    }
    return lines;
}

}  // namespace

Outcome RunBackup(const CommandContext& context, CommandArgs& args) {
    const bool yes = args.TakeFlag(QStringLiteral("--yes"));
    QString dir;
    if (Outcome usage = OneWord(args, "backup DIR [--yes]", dir); !usage.Ok()) {
        return usage;
    }
    const text::Language language = context.options.language;
    // The target is checked whole, and its partial folder made, before the room hears anything.
    session::BackupTarget target;
    if (const session::FolderReport refused = session::BackupTarget::Prepare(dir, target);
        !refused.Ok()) {
        return Outcome::Failure(session::FolderReportText(refused, dir, language));
    }
    DeviceLink link(context.options);
    if (Outcome opened =
            ConfirmAndOpen(context, yes, text::kTextBackupAudible, QStringLiteral("backup"), link);
        !opened.Ok()) {
        return opened;
    }
    session::BackupRun run(link.Session(), language);
    AudibleRun audible(context, link, run);
    audible.Run([&] {
        return run.StartBackup([&target, language, &dir](const std::vector<std::uint8_t>& preset) {
            const session::FolderReport kept = target.WriteRecovery(preset);
            return kept.Ok() ? QString()
                             : TableText(text::kTextLiveSettingsNotKept, language)
                                   .arg(session::FolderReportText(kept, dir, language));
        });
    });
    audible.PutBackIfLost();
    QStringList lines;
    if (run.ImageComplete()) {
        const session::BackupManifest manifest{DeviceName(context.options),
                                               QDateTime::currentDateTimeUtc()};
        const session::FolderReport written = target.Complete(run.Image(), manifest);
        if (!written.Ok()) {
            lines << session::FolderReportText(written, dir, language);
        }
    }
    if (!run.Succeeded()) {
        lines << run.ReportLines(QStringLiteral("backup")) << RecoveryLines(run, target, language);
    }
    if (!lines.isEmpty()) {
        return Outcome::Failure(lines.join(u'\n'));
    }
    context.out << dir << u'\n';
    return Outcome::Success();
}

Outcome RunRestore(const CommandContext& context, CommandArgs& args) {
    const bool yes = args.TakeFlag(QStringLiteral("--yes"));
    QString dir;
    if (Outcome usage = OneWord(args, "restore DIR [--yes]", dir); !usage.Ok()) {
        return usage;
    }
    const text::Language language = context.options.language;
    // A damaged or partial folder is refused before anything is sent.
    session::BackupImage image;
    if (const session::FolderReport read = session::ReadBackupFolder(dir, image); !read.Ok()) {
        return Outcome::Failure(session::FolderReportText(read, dir, language));
    }
    DeviceLink link(context.options);
    if (Outcome opened =
            ConfirmAndOpen(context, yes, text::kTextRestoreAudible, QStringLiteral("restore"), link);
        !opened.Ok()) {
        return opened;
    }
    session::BackupRun run(link.Session(), language);
    AudibleRun(context, link, run).Run([&] { return run.StartRestore(image); });
    if (!run.Succeeded()) {
        return Outcome::Failure(run.ReportLines(QStringLiteral("restore")).join(u'\n'));
    }
    context.err << "korvoctl: " << run.NeverWrittenNote() << u'\n';
    context.out << dir << u'\n';
    return Outcome::Success();
}

Outcome RunDiff(const CommandContext& context, CommandArgs& args) {
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    const bool programs = args.TakeFlag(QStringLiteral("--programs"));
    const bool yes = args.TakeFlag(QStringLiteral("--yes"));
    QString path;
    if (Outcome usage = OneWord(args, "diff DIR|FILE [--raw] [--programs [--yes]]", path);
        !usage.Ok()) {
        return usage;
    }
    const text::Language language = context.options.language;
    const bool folder = QFileInfo(path).isDir();
    session::BackupImage image;
    auto file = std::make_unique<model::ParamModel>();
    if (folder) {
        if (const session::FolderReport read = session::ReadBackupFolder(path, image); !read.Ok()) {
            return Outcome::Failure(session::FolderReportText(read, path, language));
        }
    } else if (const files::PresetReport read = files::ReadPresetReport(path.toStdString(), *file);
               read.status != files::PresetStatus::Ok) {
        return Outcome::Failure(PresetReportText(read, path, language));
    }
    if (programs && !folder) {
        return Outcome::Usage(
            QStringLiteral("--programs compares a backup folder, not a preset file"));
    }
    if (programs) {
        if (Outcome confirmed =
                Confirm(context, yes, text::kTextBackupAudible, QStringLiteral("diff --programs"));
            !confirmed.Ok()) {
            return confirmed;
        }
    }
    DeviceLink link(context.options);
    if (Outcome opened = programs ? link.OpenUnlocked() : link.Open(); !opened.Ok()) {
        return opened;
    }
    if (!folder) {
        PrintDifferences(context.out, link.Model(), *file, PresetKeys(), raw);
        return Outcome::Success();
    }
    PrintFolderDifferences(context.out, link.Model(), image, raw);
    if (!programs) {
        context.err << "korvoctl: " << TableText(text::kTextProgramsNotCompared, language) << u'\n';
        return Outcome::Success();
    }
    session::BackupRun run(link.Session(), language);
    AudibleRun audible(context, link, run);
    audible.Run([&run] { return run.StartBackup(); });
    audible.PutBackIfLost();
    if (!run.ImageComplete()) {
        return Outcome::Failure(run.ReportLines(QStringLiteral("diff")).join(u'\n'));
    }
    PrintProgramDifferences(context.out, run.Image(), image, raw);
    if (!run.Succeeded()) {
        return Outcome::Failure(run.ReportLines(QStringLiteral("diff")).join(u'\n'));
    }
    return Outcome::Success();
}

}  // namespace korvo::cli
