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
    const links::TextLanguage language = context.options.language;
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

// Runs a backup or a restore to its end; the progress goes to standard error.
void RunToEnd(const CommandContext& context, DeviceLink& link, session::BackupRun& run,
              const std::function<bool()>& start) {
    const links::TextLanguage language = context.options.language;
    QObject::connect(
        &run, &session::BackupRun::Progress, &link,
        [&context, language](int step, int total, const QString& what) {
            context.err << "korvoctl: "
                        << TableText(text::kTextStepOf, language).arg(step).arg(total).arg(what)
                        << u'\n';
            context.err.flush();
        });
    if (!start()) {
        run.Abort(link.FailureReason());
        return;
    }
    if (Outcome waited = link.Await([&run] { return run.Done(); }); !waited.Ok()) {
        run.Abort(link.FailureReason());
    }
}

// Asks (the command is audible), opens the device and runs a backup or a restore to its end.
Outcome RunAudible(const CommandContext& context, bool yes, int warning, const QString& command,
                   const std::function<bool(session::BackupRun&)>& start,
                   const std::function<Outcome(const session::BackupRun&)>& finish) {
    if (Outcome confirmed = Confirm(context, yes, warning, command); !confirmed.Ok()) {
        return confirmed;
    }
    DeviceLink link(context.options);
    if (Outcome opened = link.OpenUnlocked(); !opened.Ok()) {
        return opened;
    }
    session::BackupRun run(link.Session(), context.options.language);
    RunToEnd(context, link, run, [&] { return start(run); });
    return finish(run);
}

QString DeviceName(const GlobalOptions& options) {
    return options.link ? links::ToString(*options.link) : QString();
}

}  // namespace

Outcome RunBackup(const CommandContext& context, CommandArgs& args) {
    const bool yes = args.TakeFlag(QStringLiteral("--yes"));
    QString dir;
    if (Outcome usage = OneWord(args, "backup DIR [--yes]", dir); !usage.Ok()) {
        return usage;
    }
    const links::TextLanguage language = context.options.language;
    // A folder that holds something is refused before the room hears anything.
    if (const session::FolderReport refused = session::CheckBackupTarget(dir); !refused.Ok()) {
        return Outcome::Failure(session::FolderReportText(refused, dir, language));
    }
    auto finish = [&](const session::BackupRun& run) {
        QStringList lines;
        if (run.ImageComplete()) {
            const session::BackupManifest manifest{DeviceName(context.options),
                                                   QDateTime::currentDateTimeUtc()};
            const session::FolderReport written =
                session::WriteBackupFolder(dir, run.Image(), manifest);
            if (!written.Ok()) {
                lines << session::FolderReportText(written, dir, language);
            }
        }
        if (!run.Succeeded()) {
            lines << run.ReportLines(QStringLiteral("backup"));
        }
        if (!lines.isEmpty()) {
            return Outcome::Failure(lines.join(u'\n'));
        }
        context.out << dir << u'\n';
        return Outcome::Success();
    };
    return RunAudible(
        context, yes, text::kTextBackupAudible, QStringLiteral("backup"),
        [](session::BackupRun& run) { return run.StartBackup(); }, finish);
}

Outcome RunRestore(const CommandContext& context, CommandArgs& args) {
    const bool yes = args.TakeFlag(QStringLiteral("--yes"));
    QString dir;
    if (Outcome usage = OneWord(args, "restore DIR [--yes]", dir); !usage.Ok()) {
        return usage;
    }
    const links::TextLanguage language = context.options.language;
    // A damaged or partial folder is refused before anything is sent.
    session::BackupImage image;
    if (const session::FolderReport read = session::ReadBackupFolder(dir, image); !read.Ok()) {
        return Outcome::Failure(session::FolderReportText(read, dir, language));
    }
    auto finish = [&](const session::BackupRun& run) {
        if (!run.Succeeded()) {
            return Outcome::Failure(run.ReportLines(QStringLiteral("restore")).join(u'\n'));
        }
        context.out << dir << u'\n';
        return Outcome::Success();
    };
    return RunAudible(
        context, yes, text::kTextRestoreAudible, QStringLiteral("restore"),
        [&image](session::BackupRun& run) { return run.StartRestore(image); }, finish);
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
    const links::TextLanguage language = context.options.language;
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
    RunToEnd(context, link, run, [&run] { return run.StartBackup(); });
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
