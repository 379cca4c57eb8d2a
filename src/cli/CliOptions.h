#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "cli/Outcome.h"
#include "links/LinkUrl.h"
#include "text/Language.h"

namespace korvo::cli {

inline constexpr int kDefaultTimeoutSec = 10;
inline constexpr double kMinTimeoutSec = 0.01;
inline constexpr double kMaxTimeoutSec = 3600;
inline constexpr int kDefaultTickMs = 100;
inline constexpr int kMaxRetries = 100;

// Options that apply to every command.
struct GlobalOptions {
    std::optional<links::LinkUrl> link;  // --host, --serial [--baud], --usb
    std::optional<QUrl> korvod;          // --host http://ADDR[:PORT]: through a running korvod
    QString tokenFile;                   // --token-file: korvod's token (its default file if empty)
    text::Language language = text::Language::English;
    int timeoutMs = kDefaultTimeoutSec * 1000;  // the longest wait for any one reply
    bool timeoutGiven = false;
    bool trace = false;
    int retries = 0;  // --retry N: open a failed or lost link again up to N times
    bool help = false;
    bool version = false;
    int tickMs = kDefaultTickMs;  // the send tick; tests shorten it, no option sets it
    // Asks the person at the terminal a yes/no question; empty when korvoctl does not run on a
    // terminal, where an audible command needs --yes instead.
    std::function<bool(const QString& question)> confirm;
};

// The global options taken out of the argument list, and the rest: the command and its words.
struct Invocation {
    GlobalOptions global;
    QStringList words;
};

// Takes the global options wherever they stand before a "--". Fails with a usage outcome.
Outcome ParseInvocation(const QStringList& args, Invocation& invocation);

// The device of "--host": "ADDR", "ADDR:PORT", "[IPV6]:PORT" or "tcp://" followed by one of them.
Outcome ParseHostOption(const QString& text, std::optional<links::LinkUrl>& link);

// The words after a command name, handed out as the command asks for them.
class CommandArgs {
public:
    explicit CommandArgs(QStringList words) : m_words(std::move(words)) {}

    // Takes "--name" when present.
    bool TakeFlag(const QString& name);
    // Takes "--name VALUE" or "--name=VALUE"; a missing value is a usage error.
    Outcome TakeValue(const QString& name, std::optional<QString>& value);
    // Takes an integer option within lo..hi.
    Outcome TakeInt(const QString& name, int lo, int hi, std::optional<int>& value);
    // Takes the first word that is not an option (a sub-command); empty when there is none.
    QString TakeWord();
    // The remaining words once every option was taken; an unknown option is a usage error.
    Outcome Positional(QStringList& words) const;

private:
    QStringList m_words;
};

}  // namespace korvo::cli
