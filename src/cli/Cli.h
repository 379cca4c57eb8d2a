#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>

#include "cli/CliOptions.h"

namespace korvo::cli {

// Runs korvoctl with the arguments after the program name; prints to out and err and returns
// the exit status (0 success, 1 link/device/file failure, 2 usage error). Needs a
// QCoreApplication; device commands run the event loop until they are done. tickMs is the send
// tick (tests shorten it).
// confirm asks the person at the terminal (empty when not on one).
int RunKorvoctl(const QStringList& args, QTextStream& out, QTextStream& err,
                int tickMs = kDefaultTickMs,
                std::function<bool(const QString& question)> confirm = {});

}  // namespace korvo::cli
