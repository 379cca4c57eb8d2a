#pragma once

#include <QString>

#include "cli/CliOptions.h"
#include "cli/CommandContext.h"

namespace korvo::cli {

// Runs a device command through a running korvod (--host http://ADDR:PORT) instead of a link
// of its own: korvod holds the device, and korvoctl is one of its clients. dump, get, set,
// recall and store go through its API with the same output and exit status; a set is always
// strict there (korvod refuses a value the device would store differently). Other device
// commands need the device itself and say so.
// korvod's token file when --token-file is not given (korvod's own default).
QString DefaultKorvodTokenPath();

Outcome RunThroughKorvod(const CommandContext& context, const QString& command, CommandArgs& args);

}  // namespace korvo::cli
