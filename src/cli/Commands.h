/*
 * Declares the entry points of korvoctl's commands, which share one signature so that each gets
 * the global options, the output streams and its remaining words, and reports its end as an
 * Outcome.
 */
#pragma once

#include <QString>

#include "cli/CliOptions.h"
#include "cli/CommandContext.h"
#include "cli/Outcome.h"

namespace korvo::cli {

// One function per command; each takes the words after its name.
Outcome RunDiscover(const CommandContext& context, CommandArgs& args);
// Options must be taken from args before the positional words are read, because an option left
// over counts as a usage error.
Outcome RunDump(const CommandContext& context, CommandArgs& args);
Outcome RunGet(const CommandContext& context, CommandArgs& args);
// Tries the assignments on a start-up model before connecting, and fails if the device's panel is
// locked.
Outcome RunSet(const CommandContext& context, CommandArgs& args);
// Without --count it runs until the link or the output fails.
Outcome RunLevels(const CommandContext& context, CommandArgs& args);
Outcome RunRecall(const CommandContext& context, CommandArgs& args);
Outcome RunStore(const CommandContext& context, CommandArgs& args);
Outcome RunExport(const CommandContext& context, CommandArgs& args);
Outcome RunImport(const CommandContext& context, CommandArgs& args);
Outcome RunCentralCommands(const CommandContext& context, CommandArgs& args);
Outcome RunPreset(const CommandContext& context, CommandArgs& args);
Outcome RunCamera(const CommandContext& context, CommandArgs& args);
Outcome RunGpio(const CommandContext& context, CommandArgs& args);
Outcome RunBackup(const CommandContext& context, CommandArgs& args);
Outcome RunRestore(const CommandContext& context, CommandArgs& args);
Outcome RunDiff(const CommandContext& context, CommandArgs& args);

// The text of korvoctl --help.
QString HelpText();

}  // namespace korvo::cli
