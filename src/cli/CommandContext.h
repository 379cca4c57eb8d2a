#pragma once

#include <QTextStream>

#include "cli/CliOptions.h"

namespace korvo::cli {

// What every command gets: the global options and the two output streams.
struct CommandContext {
    const GlobalOptions& options;
    QTextStream& out;
    QTextStream& err;
};

}  // namespace korvo::cli
