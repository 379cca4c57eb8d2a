// recall, store, export and import: the device's programs and preset files.
#include <memory>

#include "cli/CliTexts.h"
#include "cli/CommandReport.h"
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/EditLedger.h"
#include "files/PresetFile.h"
#include "protocol/Frame.h"
#include "text/TextIds.h"

namespace korvo::cli {

namespace {

constexpr int kLabelLength = 15;     // the program label shows at most 15 characters
constexpr int kNameLength = 7;       // a program name is typed with at most 7 bytes
constexpr int kStoredNameBytes = 8;  // and stored padded with spaces to 8 bytes

Outcome Words(const CommandArgs& args, qsizetype count, const char* usage, QStringList& words) {
    if (Outcome outcome = args.Positional(words); !outcome.Ok()) {
        return outcome;
    }
    if (words.size() != count) {
        return Outcome::Usage(QStringLiteral("usage: korvoctl %1").arg(QString::fromLatin1(usage)));
    }
    return Outcome::Success();
}

Outcome ProgramNumber(const QString& text, int& program) {
    bool ok = false;
    program = text.toInt(&ok);
    if (!ok || program < 1 || program > model::kPrograms) {
        return Outcome::Usage(QStringLiteral("program number must be 1..12, not '%1'").arg(text));
    }
    return Outcome::Success();
}

QString ProgramLabel(const model::ParamModel& model, int program) {
    return QString::fromStdString(model.ProgramName(program)).left(kLabelLength).trimmed();
}

// Writes the typed name into the program's name entry as the save dialog does: padded with
// spaces to 8 bytes, bytes 8..15 of the entry left as they were.
void WriteProgramName(model::ParamModel& model, int program, const QByteArray& name) {
    const auto at = static_cast<std::size_t>(model::sys::kProgramNames +
                                             program * model::sys::kProgramNameSize);
    for (int i = 0; i < kStoredNameBytes; ++i) {
        model.System()[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
    }
}

// A program transfer is two frames: the program's name, then the store (0xA5) or the image
// write (0xA7). Each is an item of its own, so a lost second frame shows as not applied.
void NeedProgramTransfer(EditLedger& ledger, const CommandContext& context, std::uint8_t code,
                         int program) {
    const auto slot = static_cast<std::uint8_t>(program);
    const std::size_t name = ledger.AddItem(QStringLiteral("system.program.%1.name").arg(program));
    ledger.Need(
        name, protocol::FrameHead{protocol::code::kWrite, protocol::sub::kProgramName, slot, 0, 0});
    const QString label =
        code == protocol::code::kStoreProgram
            ? TableText(text::kTextProgramSettings, context.options.language).arg(program)
            : TableText(text::kTextImageWrite, context.options.language);
    ledger.Need(ledger.AddItem(label), protocol::FrameHead{code, 0, slot, 0, 0});
}

Outcome DidNotComplete(const CommandContext& context, const QString& command,
                       const DeviceLink& link) {
    return Outcome::Failure(TableText(text::kTextDidNotComplete, context.options.language)
                                .arg(command, link.FailureReason()));
}

}  // namespace

Outcome RunRecall(const CommandContext& context, CommandArgs& args) {
    QStringList words;
    int program = 0;
    if (Outcome usage = Words(args, 1, "recall N", words); !usage.Ok()) {
        return usage;
    }
    if (Outcome usage = ProgramNumber(words[0], program); !usage.Ok()) {
        return usage;
    }
    DeviceLink link(context.options);
    if (Outcome opened = link.OpenUnlocked(); !opened.Ok()) {
        return opened;
    }
    const int before = link.ImagesLoaded();
    link.Session().RequestImage(program);
    if (Outcome loaded =
            link.Await([&] { return link.ImagesLoaded() > before && link.LastImage() == program; });
        !loaded.Ok()) {
        return DidNotComplete(context, QStringLiteral("recall"), link);
    }
    context.out << ProgramLabel(link.Model(), program) << u'\n';
    return Outcome::Success();
}

Outcome RunStore(const CommandContext& context, CommandArgs& args) {
    QStringList words;
    int program = 0;
    if (Outcome usage = Words(args, 2, "store N NAME", words); !usage.Ok()) {
        return usage;
    }
    if (Outcome usage = ProgramNumber(words[0], program); !usage.Ok()) {
        return usage;
    }
    const QByteArray name = words[1].toUtf8();
    if (name.size() > kNameLength) {
        return Outcome::Usage(
            QStringLiteral("program name '%1' is longer than 7 bytes (%2 in UTF-8)")
                .arg(words[1])
                .arg(name.size()));
    }
    DeviceLink link(context.options);
    if (Outcome opened = link.OpenUnlocked(); !opened.Ok()) {
        return opened;
    }
    WriteProgramName(link.Model(), program, name);
    EditLedger ledger;
    NeedProgramTransfer(ledger, context, protocol::code::kStoreProgram, program);
    FollowAnswers(link, ledger);
    link.Session().StartProgramTransfer(protocol::code::kStoreProgram, program);
    const Outcome waited = AwaitLedger(link, ledger);
    if (Outcome done = LedgerOutcome(context, QStringLiteral("store"), link, ledger, waited);
        !done.Ok()) {
        return done;
    }
    context.out << program << u' ' << ProgramLabel(link.Model(), program) << u'\n';
    return Outcome::Success();
}

Outcome RunExport(const CommandContext& context, CommandArgs& args) {
    QStringList words;
    if (Outcome usage = Words(args, 1, "export FILE", words); !usage.Ok()) {
        return usage;
    }
    const QString chosen = words[0];
    if (chosen.isEmpty() || chosen.endsWith(u'/')) {
        return Outcome::Usage(QStringLiteral("export needs a file name, not '%1'").arg(chosen));
    }
    // The name as given and the name written must both be free or a writable regular file
    // (export /dev/full is refused, not turned into /dev/full.qv).
    const std::string path = files::PresetExportPath(chosen.toStdString());
    for (const std::string& target : {chosen.toStdString(), path}) {
        const files::PresetReport refused = files::CheckPresetTarget(target);
        if (refused.status != files::PresetStatus::Ok) {
            return Outcome::Failure(PresetReportText(refused, QString::fromStdString(target),
                                                     context.options.language));
        }
    }
    DeviceLink link(context.options);
    if (Outcome opened = link.OpenUnlocked(); !opened.Ok()) {
        return opened;
    }
    const files::PresetReport written = files::WritePresetReport(path, link.Model());
    if (written.status != files::PresetStatus::Ok) {
        return Outcome::Failure(
            PresetReportText(written, QString::fromStdString(path), context.options.language));
    }
    context.out << QString::fromStdString(path) << u'\n';
    return Outcome::Success();
}

Outcome RunImport(const CommandContext& context, CommandArgs& args) {
    QStringList words;
    if (Outcome usage = Words(args, 1, "import FILE", words); !usage.Ok()) {
        return usage;
    }
    const std::string path = words[0].toStdString();
    // A file that does not read is refused before anything reaches the device.
    const auto check = std::make_unique<model::ParamModel>();
    if (const files::PresetReport read = files::ReadPresetReport(path, *check);
        read.status != files::PresetStatus::Ok) {
        return Outcome::Failure(PresetReportText(read, words[0], context.options.language));
    }
    DeviceLink link(context.options);
    if (Outcome opened = link.OpenUnlocked(); !opened.Ok()) {
        return opened;
    }
    if (const files::PresetReport read = files::ReadPresetReport(path, link.Model());
        read.status != files::PresetStatus::Ok) {
        return Outcome::Failure(PresetReportText(read, words[0], context.options.language));
    }
    EditLedger ledger;
    NeedProgramTransfer(ledger, context, protocol::code::kWriteImage, 0);
    FollowAnswers(link, ledger);
    link.Session().StartProgramTransfer(protocol::code::kWriteImage, 0);
    const Outcome waited = AwaitLedger(link, ledger);
    if (Outcome done = LedgerOutcome(context, QStringLiteral("import"), link, ledger, waited);
        !done.Ok()) {
        return done;
    }
    context.out << ProgramLabel(link.Model(), 0) << u'\n';
    return Outcome::Success();
}

}  // namespace korvo::cli
