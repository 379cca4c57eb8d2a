// dump, get, set and levels: reading and editing the settings of a connected device.
#include <memory>

#include "cli/CliTexts.h"
#include "cli/CommandReport.h"
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/EditLedger.h"
#include "cli/KeyOutput.h"
#include "protocol/FrameBuilders.h"

namespace korvo::cli {

namespace {

constexpr int kMaxLevelReports = 1000000;

Outcome NoArguments(const CommandArgs& args, const char* command) {
    QStringList words;
    const Outcome outcome = args.Positional(words);
    if (!outcome.Ok() || words.isEmpty()) {
        return outcome;
    }
    return Outcome::Usage(QStringLiteral("%1 takes no argument '%2'")
                              .arg(QString::fromLatin1(command), words.first()));
}

QString LevelLine(const model::LevelBlock& levels, bool json) {
    QStringList inputs;
    QStringList outputs;
    for (int i = 0; i < model::kChannels; ++i) {
        inputs << QString::number(levels[static_cast<std::size_t>(i)]);
        outputs << QString::number(levels[static_cast<std::size_t>(i + model::kChannels)]);
    }
    if (json) {
        return QStringLiteral("{\"inputs\": [%1], \"outputs\": [%2]}")
            .arg(inputs.join(u", "), outputs.join(u", "));
    }
    return QStringLiteral("in %1  out %2").arg(inputs.join(u' '), outputs.join(u' '));
}

// Each key's value as the model holds it after the set, which the device must hold too: after
// the link came back or the device recalled a program, a key is judged by the image read again,
// and a key the device no longer holds is applied again.
void HoldAndResend(EditLedger& ledger, SetRecorder& recorder, model::ParamModel& model,
                   const std::vector<Assignment>& assignments) {
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const Key& key = *assignments[i].key;
        const Value expected = ReadValue(model, key);
        EditLedger::Hooks hooks;
        hooks.held = [&model, &key, expected] { return ReadValue(model, key) == expected; };
        hooks.resend = [&recorder, &model, &key, i, value = assignments[i].parsed] {
            const EditHooks edit = recorder.Hooks();
            edit.beforeAssignment(i);
            ApplyValue(model, key, value, edit);
            edit.afterAssignment(i);
            // A linked partner's piece the device copies itself is not sent on its own.
            recorder.ForgetUnchangedPieces();
        };
        ledger.SetHooks(i, std::move(hooks));
    }
}

}  // namespace

Outcome RunDump(const CommandContext& context, CommandArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    if (Outcome usage = NoArguments(args, "dump"); !usage.Ok()) {
        return usage;
    }
    DeviceLink link(context.options);
    if (Outcome opened = link.Open(); !opened.Ok()) {
        return opened;
    }
    const auto keys = DeviceKeys();
    json ? PrintJson(context.out, link.Model(), keys)
         : PrintKeys(context.out, link.Model(), keys, raw);
    return Outcome::Success();
}

Outcome RunGet(const CommandContext& context, CommandArgs& args) {
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    QStringList names;
    if (Outcome usage = args.Positional(names); !usage.Ok()) {
        return usage;
    }
    if (names.isEmpty()) {
        return Outcome::Usage(QStringLiteral("get needs at least one KEY"));
    }
    std::vector<const Key*> keys;
    if (Outcome usage = ResolveKeys(names, false, keys); !usage.Ok()) {
        return usage;
    }
    DeviceLink link(context.options);
    if (Outcome opened = link.Open(); !opened.Ok()) {
        return opened;
    }
    PrintKeys(context.out, link.Model(), keys, raw);
    return Outcome::Success();
}

Outcome RunSet(const CommandContext& context, CommandArgs& args) {
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    const bool strict = args.TakeFlag(QStringLiteral("--strict"));
    QStringList words;
    std::vector<Assignment> assignments;
    if (Outcome usage = args.Positional(words); !usage.Ok()) {
        return usage;
    }
    if (Outcome usage = ParseAssignments(words, false, assignments); !usage.Ok()) {
        return usage;
    }
    // A trial on start-up values refuses what no device state makes valid before connecting
    // (start-up values allow the widest slope and frequency ranges).
    if (Outcome usage =
            ApplyAssignments(*std::make_unique<model::ParamModel>(), assignments, raw, {});
        !usage.Ok()) {
        return usage;
    }
    DeviceLink link(context.options);
    if (Outcome opened = link.OpenUnlocked(); !opened.Ok()) {
        return opened;
    }
    session::Session& session = link.Session();
    EditHooks queue;
    queue.markRegister = [&session](int id, std::uint8_t channel) {
        session.MarkRegister(id, channel);
    };
    queue.queueChannel = [&session](model::Side side, int channel) {
        session.Commands().Append(protocol::BuildChannelFrame(session.Model(), side, channel));
    };
    EditLedger ledger;
    for (const Assignment& assignment : assignments) {
        ledger.AddItem(QString::fromStdString(assignment.key->name));
    }
    SetRecorder recorder(ledger, link.Model(), queue);
    // Every value is read and applied before the event loop runs again, so a refused value
    // leaves nothing on the wire: the link closes with the model changes unsent.
    Outcome applied = ApplyAssignments(link.Model(), assignments, raw, recorder.Hooks());
    if (applied.Ok()) {
        applied = ReportChanges(context.err, ChangedValues(link.Model(), assignments, raw), strict);
    }
    if (!applied.Ok()) {
        link.Close();
        return applied;
    }
    recorder.ForgetUnchangedPieces();
    HoldAndResend(ledger, recorder, link.Model(), assignments);
    FollowAnswers(link, ledger);
    const Outcome waited = AwaitLedger(link, ledger);
    if (Outcome done = LedgerOutcome(context, QStringLiteral("set"), link, ledger, waited);
        !done.Ok()) {
        return done;
    }
    std::vector<const Key*> keys;
    for (const Assignment& assignment : assignments) {
        keys.push_back(assignment.key);
    }
    PrintKeys(context.out, link.Model(), keys, raw);
    return Outcome::Success();
}

Outcome RunLevels(const CommandContext& context, CommandArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    std::optional<int> count;
    if (Outcome usage = args.TakeInt(QStringLiteral("--count"), 1, kMaxLevelReports, count);
        !usage.Ok()) {
        return usage;
    }
    if (Outcome usage = NoArguments(args, "levels"); !usage.Ok()) {
        return usage;
    }
    DeviceLink link(context.options);
    if (Outcome opened = link.Open(); !opened.Ok()) {
        return opened;
    }
    for (int printed = 0; !count || printed < *count; ++printed) {
        const int seen = link.LevelReports();
        if (Outcome arrived = link.Await([&] { return link.LevelReports() > seen; });
            !arrived.Ok()) {
            return arrived;
        }
        context.out << LevelLine(link.Model().Levels(), json) << u'\n';
        context.out.flush();
        if (const QString failed = OutputFailureText(context.out, context.options.language);
            !failed.isEmpty()) {
            return Outcome::Failure(failed);  // nobody reads the levels any more
        }
    }
    return Outcome::Success();
}

}  // namespace korvo::cli
