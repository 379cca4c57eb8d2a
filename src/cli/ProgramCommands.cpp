// recall, store, export and import: the device's programs and preset files.
#include <memory>

#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "files/PresetFile.h"
#include "protocol/Frame.h"

namespace korvo::cli {

namespace {

constexpr int kLabelLength = 15;     // the program label shows at most 15 characters
constexpr int kNameLength = 7;       // a program name is typed with at most 7 characters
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
    if (Outcome opened = OpenUnlocked(context, link); !opened.Ok()) {
        return opened;
    }
    const int before = link.ImagesLoaded();
    link.Session().RequestImage(program);
    if (Outcome loaded =
            link.Await([&] { return link.ImagesLoaded() > before && link.LastImage() == program; });
        !loaded.Ok()) {
        return loaded;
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
            QStringLiteral("program name '%1' is longer than 7 characters").arg(words[1]));
    }
    DeviceLink link(context.options);
    if (Outcome opened = OpenUnlocked(context, link); !opened.Ok()) {
        return opened;
    }
    WriteProgramName(link.Model(), program, name);
    const int before = link.OperationsDone();
    link.Session().StartProgramTransfer(protocol::code::kStoreProgram, program);
    if (Outcome stored = link.Await([&] { return link.OperationsDone() > before; }); !stored.Ok()) {
        return stored;
    }
    context.out << program << u' ' << ProgramLabel(link.Model(), program) << u'\n';
    return Outcome::Success();
}

Outcome RunExport(const CommandContext& context, CommandArgs& args) {
    QStringList words;
    if (Outcome usage = Words(args, 1, "export FILE", words); !usage.Ok()) {
        return usage;
    }
    DeviceLink link(context.options);
    if (Outcome opened = OpenUnlocked(context, link); !opened.Ok()) {
        return opened;
    }
    const std::string path = files::PresetExportPath(words[0].toStdString());
    const files::PresetStatus status = files::WritePreset(path, link.Model());
    if (status != files::PresetStatus::Ok) {
        return Outcome::Failure(PresetStatusText(status, context.options.language));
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
    if (const files::PresetStatus status = files::ReadPreset(path, *check);
        status != files::PresetStatus::Ok) {
        return Outcome::Failure(PresetStatusText(status, context.options.language));
    }
    DeviceLink link(context.options);
    if (Outcome opened = OpenUnlocked(context, link); !opened.Ok()) {
        return opened;
    }
    if (const files::PresetStatus status = files::ReadPreset(path, link.Model());
        status != files::PresetStatus::Ok) {
        return Outcome::Failure(PresetStatusText(status, context.options.language));
    }
    const int before = link.OperationsDone();
    link.Session().StartProgramTransfer(protocol::code::kWriteImage, 0);
    if (Outcome written = link.Await([&] { return link.OperationsDone() > before; });
        !written.Ok()) {
        return written;
    }
    context.out << ProgramLabel(link.Model(), 0) << u'\n';
    return Outcome::Success();
}

}  // namespace korvo::cli
