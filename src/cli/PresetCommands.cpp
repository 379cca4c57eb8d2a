// preset show | set | diff | curve: offline work on preset files.
#include <memory>

#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "cli/KeyOutput.h"
#include "cli/KeyValue.h"
#include "dsp/FrequencyGrid.h"
#include "files/PresetFile.h"
#include "text/NumberText.h"

namespace korvo::cli {

namespace {

using ModelPtr = std::unique_ptr<model::ParamModel>;

// Replaces `model` with a newly allocated one before reading, so the caller's pointer is set even
// when the read fails. The contents count only after an Ok outcome. Any other status becomes exit
// status 1, with the text in the language of the options.
Outcome Read(const CommandContext& context, const QString& path, ModelPtr& model) {
    model = std::make_unique<model::ParamModel>();
    const files::PresetReport read = files::ReadPresetReport(path.toStdString(), *model);
    if (read.status != files::PresetStatus::Ok) {
        return Outcome::Failure(PresetReportText(read, path, context.options.language));
    }
    return Outcome::Success();
}

Outcome Show(const CommandContext& context, CommandArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    QStringList words;
    // Two failures share this branch. An error from Positional is passed on as it is, while a
    // wrong number of words, zero included, gets the usage line. Set, Diff and Curve tell them
    // apart the same way.
    if (Outcome usage = args.Positional(words); !usage.Ok() || words.size() != 1) {
        return usage.Ok() ? Outcome::Usage(
                                QStringLiteral("usage: korvoctl preset show FILE [--json] [--raw]"))
                          : usage;
    }
    ModelPtr model;
    if (Outcome read = Read(context, words[0], model); !read.Ok()) {
        return read;
    }
    const auto keys = PresetKeys();
    // --json wins when both flags are given: `raw` reaches PrintKeys only.
    json ? PrintJson(context.out, *model, keys) : PrintKeys(context.out, *model, keys, raw);
    return Outcome::Success();
}

// The edits go into a model in memory, and the file is written once, after all of them have been
// accepted. A failure at any step before that leaves the file untouched.
Outcome Set(const CommandContext& context, CommandArgs& args) {
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    const bool strict = args.TakeFlag(QStringLiteral("--strict"));
    QStringList words;
    if (Outcome usage = args.Positional(words); !usage.Ok() || words.isEmpty()) {
        return usage.Ok() ? Outcome::Usage(QStringLiteral(
                                "usage: korvoctl preset set FILE [--raw] [--strict] KEY=VALUE..."))
                          : usage;
    }
    // Takes the file name off the list, so that ParseAssignments sees the assignments alone. They
    // are parsed before the file is opened: a bad assignment is reported even when the file cannot
    // be read.
    const QString path = words.takeFirst();
    std::vector<Assignment> assignments;
    if (Outcome usage = ParseAssignments(words, true, assignments); !usage.Ok()) {
        return usage;
    }
    ModelPtr model;
    if (Outcome read = Read(context, path, model); !read.Ok()) {
        return read;
    }
    Outcome applied = ApplyAssignments(*model, assignments, raw, EditHooks{});
    if (applied.Ok()) {
        // The outcome of the report replaces `applied`, so it can still stop the write below.
        applied = ReportChanges(context.err, ChangedValues(*model, assignments, raw), strict);
    }
    if (!applied.Ok()) {
        return applied;  // the file stays as it was
    }
    const files::PresetReport written = files::WritePresetReport(path.toStdString(), *model);
    if (written.status != files::PresetStatus::Ok) {
        return Outcome::Failure(PresetReportText(written, path, context.options.language));
    }
    // Collects one key per assignment, in the order of the assignments. The values printed come
    // from the edited model, not from the typed text.
    std::vector<const Key*> keys;
    for (const Assignment& assignment : assignments) {
        keys.push_back(assignment.key);
    }
    PrintKeys(context.out, *model, keys, raw);
    return Outcome::Success();
}

// Differences do not touch the exit status: it is 0 once both files have been read, whether they
// match or not.
Outcome Diff(const CommandContext& context, CommandArgs& args) {
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    QStringList words;
    if (Outcome usage = args.Positional(words); !usage.Ok() || words.size() != 2) {
        return usage.Ok() ? Outcome::Usage(QStringLiteral("usage: korvoctl preset diff A B"))
                          : usage;
    }
    ModelPtr a;
    ModelPtr b;
    if (Outcome read = Read(context, words[0], a); !read.Ok()) {
        return read;
    }
    if (Outcome read = Read(context, words[1], b); !read.Ok()) {
        return read;
    }
    PrintDifferences(context.out, *a, *b, PresetKeys(), raw);
    return Outcome::Success();
}

// Turns the 1-based channel of the command line into a side and a 0-based index: "input.3" gives
// Input and 2, while "input.0" gives -1 and is refused. On failure `side` keeps its value but
// `channel` may already be overwritten, so use both only after an Ok outcome.
Outcome ChannelOf(const QString& text, model::Side& side, int& channel) {
    const QStringList parts = text.split(u'.');
    bool ok = false;
    // `ok` stays false unless there are exactly two parts, so "input" and "input.1.2" are refused,
    // and parts[1] is never touched when it does not exist.
    channel = parts.size() == 2 ? parts[1].toInt(&ok) - 1 : -1;
    if (!ok || channel < 0 || channel >= model::kChannels ||
        (parts[0] != u"input" && parts[0] != u"output")) {
        return Outcome::Usage(
            QStringLiteral("channel must be input.N or output.N (N 1..16), not '%1'").arg(text));
    }
    side = parts[0] == u"input" ? model::Side::Input : model::Side::Output;
    return Outcome::Success();
}

Outcome Curve(const CommandContext& context, CommandArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    QStringList words;
    if (Outcome usage = args.Positional(words); !usage.Ok() || words.size() != 2) {
        return usage.Ok() ? Outcome::Usage(QStringLiteral(
                                "usage: korvoctl preset curve FILE CHANNEL [--json]"))
                          : usage;
    }
    model::Side side = model::Side::Input;
    int channel = 0;
    // The channel is checked before the file is read, so a mistyped channel is a usage error (2)
    // even if the file is missing.
    if (Outcome usage = ChannelOf(words[1], side, channel); !usage.Ok()) {
        return usage;
    }
    ModelPtr model;
    if (Outcome read = Read(context, words[0], model); !read.Ok()) {
        return read;
    }
    // The reference points into `model`, which has to live until the loop is done. SumCurve comes
    // first because the loop only picks up the finished curve through SumDb().
    dsp::ChannelFilterSet& filters = model->FilterSet(side, channel);
    filters.SumCurve();
    QStringList hz;
    QStringList db;
    // One index picks the frequency and its level, so both lists have the same length and the
    // loops below can pair them. QString::number ignores the user's locale and writes a decimal
    // point, as JSON needs; six significant digits turn 12345.678 into 12345.7.
    for (std::size_t i = 0; i < dsp::kGridPoints; ++i) {
        hz << QString::number(dsp::kGridFrequencies[i], 'g', 6);
        db << QString::fromStdString(text::FormatFixed(filters.SumDb()[i], 3));
    }
    if (json) {
        context.out << "{\"channel\": " << JsonString(words[1]) << ", \"frequencies\": ["
                    << hz.join(u", ") << "], \"db\": [" << db.join(u", ") << "]}\n";
        return Outcome::Success();
    }
    for (qsizetype i = 0; i < hz.size(); ++i) {
        context.out << hz[i] << u'\t' << db[i] << u'\n';
    }
    return Outcome::Success();
}

}  // namespace

// Takes the first word as the subcommand and leaves the other arguments to its handler. The match
// is case-sensitive, so "Show" is unknown. No word and an unknown word get different messages,
// both with status 2.
Outcome RunPreset(const CommandContext& context, CommandArgs& args) {
    const QString sub = args.TakeWord();
    CommandArgs& subArgs = args;
    if (sub == u"show") {
        return Show(context, subArgs);
    }
    if (sub == u"set") {
        return Set(context, subArgs);
    }
    if (sub == u"diff") {
        return Diff(context, subArgs);
    }
    if (sub == u"curve") {
        return Curve(context, subArgs);
    }
    return Outcome::Usage(sub.isEmpty() ? QStringLiteral("preset needs show, set, diff or curve")
                                        : QStringLiteral("unknown preset command '%1'").arg(sub));
}

}  // namespace korvo::cli
