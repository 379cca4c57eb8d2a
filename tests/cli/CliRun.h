#pragma once

// Runs korvoctl in-process and keeps what it printed.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

#include "cli/Cli.h"
#include "support/EventLoop.h"

namespace korvo::cli::testing {

struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

// confirm stands for the person at a terminal (empty: not on a terminal).
inline CliResult RunCli(const QStringList& args, int tickMs = kDefaultTickMs,
                        std::function<bool(const QString&)> confirm = {}) {
    korvo::testing::EnsureCoreApp();
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = RunKorvoctl(args, out, err, tickMs, std::move(confirm));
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
