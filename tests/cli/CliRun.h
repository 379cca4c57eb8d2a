#pragma once

// Runs korvoctl in-process and keeps what it printed.

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "cli/Cli.h"
#include "support/EventLoop.h"

namespace korvo::cli::testing {

struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

inline CliResult RunCli(const QStringList& args, int tickMs = kDefaultTickMs) {
    korvo::testing::EnsureCoreApp();
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = RunKorvoctl(args, out, err, tickMs);
    return result;
}

// Lines of a text, without the empty one after the last line feed.
inline QStringList Lines(const QString& text) {
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

}  // namespace korvo::cli::testing
