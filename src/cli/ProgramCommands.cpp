// recall, store, export and import: the device's programs and preset files.
#include <algorithm>
#include <functional>
#include <memory>
#include <span>

#include "cli/CliTexts.h"
#include "cli/CommandReport.h"
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/EditLedger.h"
#include "cli/KeyOutput.h"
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
    return PlainText(
        QString::fromStdString(model.ProgramName(program)).left(kLabelLength).trimmed());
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
// write (0xA7). Each is an item of its own, so a lost second frame shows on its own. `start`
// (re)writes what the transfer needs into the model and starts it; after the link came back,
// an unanswered transfer starts again whole (an answered one is kept, or judged by `held`).
void NeedProgramTransfer(EditLedger& ledger, const CommandContext& context, std::uint8_t code,
                         int program, const std::function<void()>& start,
                         const std::function<bool()>& held = {}) {
    const auto slot = static_cast<std::uint8_t>(program);
    const protocol::FrameHead nameFrame{protocol::code::kWrite, protocol::sub::kProgramName, slot,
                                        0, 0};
    const protocol::FrameHead programFrame{code, 0, slot, 0, 0};
    const std::size_t name = ledger.AddItem(QStringLiteral("system.program.%1.name").arg(program));
    const QString label =
        code == protocol::code::kStoreProgram
            ? TableText(text::kTextProgramSettings, context.options.language).arg(program)
            : TableText(text::kTextImageWrite, context.options.language);
    const std::size_t body = ledger.AddItem(label);
    const auto needBoth = [&ledger, name, body, nameFrame, programFrame] {
        ledger.Need(name, nameFrame);
        ledger.Need(body, programFrame);
    };
    needBoth();
    // The name goes with the program frame: either resend asks for both again.
    const auto again = [needBoth, start] {
        needBoth();
        start();
    };
    ledger.SetHooks(name, {{}, again, false});
    ledger.SetHooks(body, {held, again, false});
}

// Puts a preset's channel records, name, automixer and echo-canceller blocks into the live model;
// the shadows stay what the device holds until it answers the image write.
void ImportInto(model::ParamModel& model, const model::ParamModel& file) {
    for (const model::Side side : {model::Side::Input, model::Side::Output}) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            std::ranges::copy(file.Live(side, ch), model.Live(side, ch).begin());
            model.FilterSet(side, ch).Rebind();
        }
    }
    const auto name = std::span(file.System()).subspan(model::sys::kProgramNames,
                                                       model::sys::kProgramNameSize);
    std::ranges::copy(name, model.System().begin() + model::sys::kProgramNames);
    model.AutoMix() = file.AutoMix();
    model.SysExtra() = file.SysExtra();
    model.CopyAutoMixToSystem();
}

// The device's image (as read now) holds the preset's channel records.
bool HoldsImage(const model::ParamModel& model, const model::ParamModel& file) {
    for (const model::Side side : {model::Side::Input, model::Side::Output}) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            if (!std::ranges::equal(file.Live(side, ch), model.Live(side, ch))) {
                return false;
            }
        }
    }
    return true;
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
    EditLedger ledger;
    const auto recall = [&link, program] { link.Session().RequestImage(program); };
    const protocol::FrameHead read{protocol::code::kReadImage, 0, static_cast<std::uint8_t>(program),
                                   0, 0};
    const std::size_t item = ledger.AddItem(QStringLiteral("recall %1").arg(program));
    ledger.SetHooks(item, {{}, [&ledger, item, read, recall] {
                               ledger.Need(item, read);
                               recall();
                           }, false});
    ledger.Need(item, read);
    FollowAnswers(link, ledger);
    recall();
    const Outcome waited = AwaitLedger(link, ledger);
    if (Outcome done = LedgerOutcome(context, QStringLiteral("recall"), link, ledger, waited);
        !done.Ok()) {
        return done;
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
    if (words[1].trimmed().isEmpty()) {
        return Outcome::Usage(
            QStringLiteral("a program needs a name (1 to 7 bytes, not only spaces)"));
    }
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
    EditLedger ledger;
    const auto start = [&link, program, name] {
        WriteProgramName(link.Model(), program, name);
        link.Session().StartProgramTransfer(protocol::code::kStoreProgram, program);
    };
    NeedProgramTransfer(ledger, context, protocol::code::kStoreProgram, program, start);
    FollowAnswers(link, ledger);
    start();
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
    EditLedger ledger;
    // The file goes into the live records only: what the device holds moves when it answers.
    const auto start = [&link, &check] {
        ImportInto(link.Model(), *check);
        link.Session().StartProgramTransfer(protocol::code::kWriteImage, 0);
    };
    const auto held = [&link, &check] { return HoldsImage(link.Model(), *check); };
    NeedProgramTransfer(ledger, context, protocol::code::kWriteImage, 0, start, held);
    FollowAnswers(link, ledger);
    start();
    const Outcome waited = AwaitLedger(link, ledger);
    if (Outcome done = LedgerOutcome(context, QStringLiteral("import"), link, ledger, waited);
        !done.Ok()) {
        return done;
    }
    context.out << ProgramLabel(link.Model(), 0) << u'\n';
    return Outcome::Success();
}

}  // namespace korvo::cli
