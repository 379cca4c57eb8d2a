/*
 * Turns the argument list into one command run and an exit status. ParseInvocation separates the
 * global options from the command's words, then Dispatch takes the command name and either hands
 * the rest to korvod or calls the matching runner in the table. Results travel back as an Outcome,
 * and RunKorvoctl alone prints its message and returns its status. Output is flushed before the
 * status is settled, since a failed write can still turn success into failure.
 */
#include "cli/Cli.h"

#include <array>

#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "cli/KorvodClient.h"

namespace korvo::cli {

namespace {

using Runner = Outcome (*)(const CommandContext&, CommandArgs&);

struct CommandEntry {
    const char* name;
    Runner run;
};

// Names are matched exactly, case included. A new command that opens no link also belongs in the
// offline test in Dispatch, or it is sent to korvod when an http address is given.
constexpr std::array kCommands = std::to_array<CommandEntry>({
    {"discover", RunDiscover},
    {"dump", RunDump},
    {"get", RunGet},
    {"set", RunSet},
    {"recall", RunRecall},
    {"store", RunStore},
    {"export", RunExport},
    {"import", RunImport},
    {"levels", RunLevels},
    {"central-commands", RunCentralCommands},
    {"preset", RunPreset},
    {"camera", RunCamera},
    {"gpio", RunGpio},
    {"backup", RunBackup},
    {"restore", RunRestore},
    {"diff", RunDiff},
});

Outcome Dispatch(const Invocation& invocation, QTextStream& out, QTextStream& err) {
    CommandArgs args(invocation.words);
    const QString name = args.TakeWord();
    if (name.isEmpty()) {
        // With only options left there is no command name, so "korvoctl --foo" is reported as an
        // unknown option rather than as a missing command.
        QStringList rest;
        if (Outcome unknown = args.Positional(rest); !unknown.Ok()) {
            return unknown;  // an unknown option and no command
        }
        return Outcome::Usage(QStringLiteral("no command given (korvoctl --help lists them)"));
    }
    // Through korvod, every command that would open a link of its own asks korvod instead;
    // the commands on files and the discovery work as without it.
    const bool offline = name == u"preset" || name == u"central-commands" || name == u"discover";
    // Comes before the table search, so an unknown command name also goes to RunThroughKorvod in
    // this mode.
    if (invocation.global.korvod && !offline) {
        const CommandContext context{invocation.global, out, err};
        return RunThroughKorvod(context, name, args);
    }
    for (const CommandEntry& command : kCommands) {
        if (name == QLatin1StringView(command.name)) {
            const CommandContext context{invocation.global, out, err};
            return command.run(context, args);
        }
    }
    return Outcome::Usage(
        QStringLiteral("unknown command '%1' (korvoctl --help lists them)").arg(name));
}

}  // namespace

int RunKorvoctl(const QStringList& args, QTextStream& out, QTextStream& err, int tickMs,
                std::function<bool(const QString& question)> confirm) {
    Invocation invocation;
    invocation.global.tickMs = tickMs;
    invocation.global.confirm = std::move(confirm);
    Outcome outcome = ParseInvocation(args, invocation);
    // Help wins over version, and either one wins over a command on the same line.
    if (outcome.Ok() && invocation.global.help) {
        out << HelpText();
    } else if (outcome.Ok() && invocation.global.version) {
        out << QStringLiteral("korvoctl %1\n").arg(QStringLiteral(KORVO_VERSION));
    } else if (outcome.Ok()) {
        outcome = Dispatch(invocation, out, err);
    }
    // What a command printed counts only once it is written: a full disk or a closed standard
    // output fails the command.
    out.flush();
    // A write error replaces only a success; a command that already failed keeps its own message
    // and status.
    if (const QString failed = OutputFailureText(out, invocation.global.language);
        !failed.isEmpty() && outcome.Ok()) {
        outcome = Outcome::Failure(failed);
    }
    if (!outcome.Ok()) {
        for (const QString& line : outcome.message.split(u'\n')) {
            err << "korvoctl: " << line << u'\n';
        }
    }
    out.flush();
    err.flush();
    return outcome.status;
}

}  // namespace korvo::cli
