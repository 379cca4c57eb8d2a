/*
 * Parses the command line in two stages. ParseInvocation walks the arguments once, applies each
 * global option through the table and GlobalParser, and passes the other words on in their order.
 * CommandArgs then works on that remainder: a command takes out its own flags and values first and
 * calls Positional last, which treats any option still there as unknown. The device is either a
 * link or a korvod address, not both, and the checks for that are spread over SetLink and the
 * GlobalParser methods.
 */
#include "cli/CliOptions.h"

#include <QHostAddress>
#include <algorithm>
#include <array>
#include <cmath>

namespace korvo::cli {

namespace {

// Serves both as the word that ends the options and as the prefix that marks a word as an option.
const QString kEndOfOptions = QStringLiteral("--");
constexpr int kMaxPort = 65535;
// Ten digits fit easily in 64 bits, so the conversion in ParsePort cannot overflow.
constexpr int kMaxPortDigits = 10;
constexpr int kKorvodPort = 8750;

// Splits "--name=value" into name and value.
bool SplitOption(const QString& word, QString& name, std::optional<QString>& inlineValue) {
    // A bare "--" is not an option; the callers handle it as the end of options.
    if (!word.startsWith(kEndOfOptions) || word == kEndOfOptions) {
        return false;
    }
    // Only the first "=" splits: "--host=a=b" gives the value "a=b". "--host=" gives an empty
    // value, which differs from no value: the next word is then not consumed.
    const qsizetype eq = word.indexOf(u'=');
    name = eq < 0 ? word : word.left(eq);
    inlineValue = eq < 0 ? std::nullopt : std::optional<QString>(word.mid(eq + 1));
    return true;
}

// Refuses any second link, even the same option given twice, so a later option cannot silently
// replace the device chosen earlier.
Outcome SetLink(const links::LinkUrl& url, std::optional<links::LinkUrl>& link) {
    if (link) {
        return Outcome::Usage(QStringLiteral("give only one of --host, --serial and --usb"));
    }
    link = url;
    return Outcome::Success();
}

Outcome ParseLink(const QString& text, std::optional<links::LinkUrl>& link) {
    const links::LinkUrlResult result = links::ParseLinkUrl(text);
    if (!result.url) {
        return Outcome::Usage(QStringLiteral("bad device: %1").arg(result.error));
    }
    return SetLink(*result.url, link);
}

// A port as typed: decimal digits only, 1..65535.
Outcome ParsePort(const QString& text, quint16& port) {
    // Checked by hand because toULongLong also accepts forms such as "+80".
    const bool digits = !text.isEmpty() &&
                        std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits) {
        return Outcome::Usage(QStringLiteral("--host port '%1' is not a number").arg(text));
    }
    bool ok = false;
    // Longer text leaves ok false and so ends in the out of range message, not in the one for
    // non-numbers.
    const qulonglong value = text.size() <= kMaxPortDigits ? text.toULongLong(&ok) : 0;
    if (!ok || value < 1 || value > kMaxPort) {
        return Outcome::Usage(
            QStringLiteral("--host port %1 is out of range (1..%2)").arg(text).arg(kMaxPort));
    }
    port = static_cast<quint16>(value);
    return Outcome::Success();
}

// korvod's address: http:// or https://, a host, a port (8750 unless given), nothing after.
Outcome ParseKorvodUrl(const QString& text, QUrl& url) {
    url = QUrl(text.trimmed(), QUrl::StrictMode);
    const bool web = url.scheme() == u"http" || url.scheme() == u"https";
    const bool bare = (url.path().isEmpty() || url.path() == u"/") && !url.hasQuery() &&
                      !url.hasFragment() && url.userInfo().isEmpty();
    if (!url.isValid() || !web || url.host().isEmpty() || !bare) {
        return Outcome::Usage(
            QStringLiteral("--host takes http://ADDR[:PORT] for korvod, not '%1'").arg(text));
    }
    // QUrl reports -1 when the address names no port.
    if (url.port() < 0) {
        url.setPort(kKorvodPort);
    }
    url.setPath(QString());
    return Outcome::Success();
}

// Writes straight into the caller's options. The baud rate is kept apart until Finish because
// --baud may come before the --serial it belongs to.
struct GlobalParser {
    GlobalOptions& options;
    std::optional<int> baud;

    // The scheme decides the meaning: http or https selects korvod, anything else is left to
    // ParseHostOption as a TCP address.
    Outcome Host(const QString& value) {
        const QString text = value.trimmed();
        if (!text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
            !text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
            return options.korvod ? Outcome::Usage(QStringLiteral("give only one of --host, --serial and --usb"))
                                  : ParseHostOption(value, options.link);
        }
        // SetLink knows nothing of korvod, so this test covers a link given first, while the
        // korvod tests in Host, Serial and Flag cover the other order.
        if (options.link || options.korvod) {
            return Outcome::Usage(QStringLiteral("give only one of --host, --serial and --usb"));
        }
        QUrl url;
        if (Outcome parsed = ParseKorvodUrl(text, url); !parsed.Ok()) {
            return parsed;
        }
        options.korvod = url;
        return Outcome::Success();
    }

    Outcome TokenFile(const QString& value) {
        if (value.isEmpty()) {
            return Outcome::Usage(QStringLiteral("--token-file needs a file"));
        }
        options.tokenFile = value;
        return Outcome::Success();
    }

    Outcome Serial(const QString& value) {
        if (options.korvod) {
            return Outcome::Usage(QStringLiteral("give only one of --host, --serial and --usb"));
        }
        return ParseLink(
            QStringLiteral("serial://") + (value.startsWith(u'/') ? value : u'/' + value),
            options.link);
    }

    // The value is stored even when it is bad, but the error ends the parse before Finish could
    // use it.
    Outcome Baud(const QString& value) {
        bool ok = false;
        baud = value.toInt(&ok);
        return ok && *baud > 0 ? Outcome::Success()
                               : Outcome::Usage(QStringLiteral("--baud needs a positive number"));
    }

    // Zero is valid; text that is no number also converts to 0, so ok must be tested too.
    Outcome Retry(const QString& value) {
        bool ok = false;
        options.retries = value.toInt(&ok);
        return ok && options.retries >= 0 && options.retries <= kMaxRetries
                   ? Outcome::Success()
                   : Outcome::Usage(QStringLiteral("--retry needs a number from 0 to %1").arg(kMaxRetries));
    }

    Outcome Language(const QString& value) {
        if (value != u"en" && value != u"zh") {
            return Outcome::Usage(QStringLiteral("--lang takes en or zh"));
        }
        options.language = value == u"en" ? text::Language::English : text::Language::Chinese;
        return Outcome::Success();
    }

    Outcome Timeout(const QString& value) {
        bool ok = false;
        const double seconds = value.toDouble(&ok);
        // Written so that NaN fails too.
        if (!ok || !(seconds >= kMinTimeoutSec && seconds <= kMaxTimeoutSec)) {
            return Outcome::Usage(QStringLiteral("--timeout takes seconds from %1 to %2, not '%3'")
                                      .arg(kMinTimeoutSec)
                                      .arg(kMaxTimeoutSec)
                                      .arg(value));
        }
        // Rounds instead of truncating, because a product can fall just short: 1.001 * 1000 comes
        // out slightly under 1001 and would lose a millisecond.
        options.timeoutMs = static_cast<int>(std::lround(seconds * 1000));
        options.timeoutGiven = true;
        return Outcome::Success();
    }

    // Handles the table rows without an apply function. Each "or" keeps a flag that an earlier
    // word has set.
    Outcome Flag(const QString& name) {
        if (name == u"--usb") {
            if (options.korvod) {
                return Outcome::Usage(QStringLiteral("give only one of --host, --serial and --usb"));
            }
            return ParseLink(QStringLiteral("usb://"), options.link);
        }
        options.trace = options.trace || name == u"--trace";
        options.help = options.help || name == u"--help";
        options.version = options.version || name == u"--version";
        return Outcome::Success();
    }

    // Must run after the last argument, when it is settled whether a serial link was chosen.
    Outcome Finish() {
        if (!baud) {
            return Outcome::Success();
        }
        if (!options.link || options.link->scheme != links::LinkScheme::Serial) {
            return Outcome::Usage(QStringLiteral("--baud goes with --serial"));
        }
        options.link->baud = *baud;
        return Outcome::Success();
    }
};

// The global options. A new one is one row here (and one line in the help text).
struct GlobalOption {
    const char* name;
    Outcome (*apply)(GlobalParser& parser, const QString& value);  // nullptr: a flag
};

// A new row with nullptr also needs its name handled in GlobalParser::Flag, which otherwise
// accepts it without effect.
constexpr std::array kGlobalOptions = std::to_array<GlobalOption>({
    {"--baud", [](GlobalParser& p, const QString& v) { return p.Baud(v); }},
    {"--help", nullptr},
    {"--host", [](GlobalParser& p, const QString& v) { return p.Host(v); }},
    {"--lang", [](GlobalParser& p, const QString& v) { return p.Language(v); }},
    {"--retry", [](GlobalParser& p, const QString& v) { return p.Retry(v); }},
    {"--serial", [](GlobalParser& p, const QString& v) { return p.Serial(v); }},
    {"--timeout", [](GlobalParser& p, const QString& v) { return p.Timeout(v); }},
    {"--token-file", [](GlobalParser& p, const QString& v) { return p.TokenFile(v); }},
    {"--trace", nullptr},
    {"--usb", nullptr},
    {"--version", nullptr},
});

// nullptr means the word is not a global option; ParseInvocation then leaves it for the command to
// judge.
const GlobalOption* FindGlobalOption(const QString& name) {
    for (const GlobalOption& option : kGlobalOptions) {
        if (name == QLatin1StringView(option.name)) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

// Accepts a name, an IPv4 address, or an IPv6 address with or without brackets. The link is set
// only after the host and the port have both passed.
Outcome ParseHostOption(const QString& text, std::optional<links::LinkUrl>& link) {
    QString rest = text.trimmed();
    const QString tcp = QStringLiteral("tcp://");
    if (rest.startsWith(tcp, Qt::CaseInsensitive)) {
        rest = rest.mid(tcp.size());
        if (rest.endsWith(u'/')) {
            rest.chop(1);
        }
    } else if (rest.contains(QStringLiteral("://"))) {
        return Outcome::Usage(
            QStringLiteral("--host takes ADDR[:PORT] or tcp://ADDR[:PORT], not '%1'").arg(text));
    }
    links::LinkUrl url;
    url.scheme = links::LinkScheme::Tcp;
    std::optional<QString> portText;
    if (rest.startsWith(u'[')) {  // [IPv6] or [IPv6]:PORT
        const qsizetype close = rest.indexOf(u']');
        // The "?" stands for a missing bracket and makes the host empty, which is refused below.
        // "[::1]:80" has its bracket at 4, so the tail is ":80", the host "::1" and the port text
        // "80"; "[::1]x" also ends with an empty host.
        const QString tail = close < 0 ? QStringLiteral("?") : rest.mid(close + 1);
        url.host = tail.isEmpty() || tail.startsWith(u':') ? rest.mid(1, close - 1) : QString();
        portText = tail.isEmpty() ? std::nullopt : std::optional(tail.mid(1));
    } else if (rest.count(u':') == 1) {
        url.host = rest.section(u':', 0, 0);
        portText = rest.section(u':', 1);
    } else {
        url.host = rest;  // a name or an address; a bare IPv6 address takes no port
    }
    // A host that still holds a colon must parse as IPv6, which turns away text such as "a:b:c".
    const bool badIpv6 = url.host.contains(u':') &&
                         QHostAddress(url.host).protocol() != QAbstractSocket::IPv6Protocol;
    if (url.host.isEmpty() || badIpv6 || url.host.contains(u'/') || url.host.contains(u' ')) {
        return Outcome::Usage(QStringLiteral("--host needs an address, not '%1'").arg(text));
    }
    // Without port text url.port keeps the value it was created with. A trailing colon, as in
    // "box:", gives empty text, which ParsePort refuses.
    if (portText) {
        if (Outcome port = ParsePort(*portText, url.port); !port.Ok()) {
            return port;
        }
    }
    return SetLink(url, link);
}

// Global options may stand before or after the command. The first error stops the walk, leaving
// the invocation partly filled.
Outcome ParseInvocation(const QStringList& args, Invocation& invocation) {
    GlobalParser parser{invocation.global, std::nullopt};
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        QString name;
        std::optional<QString> value;
        const GlobalOption* option = nullptr;
        if (!optionsEnded && SplitOption(word, name, value)) {
            option = FindGlobalOption(name);
        }
        if (option == nullptr) {
            // The "--" itself is also passed on, since CommandArgs has to see where the options
            // end.
            optionsEnded = optionsEnded || word == kEndOfOptions;
            invocation.words.append(word);  // the command, its words and its options
            continue;
        }
        Outcome outcome;
        if (option->apply == nullptr) {
            outcome = value ? Outcome::Usage(QStringLiteral("%1 takes no value").arg(name))
                            : parser.Flag(name);
        } else if (!value && i + 1 >= args.size()) {
            outcome = Outcome::Usage(QStringLiteral("%1 needs a value").arg(name));
        } else {
            // The next word is taken as the value whatever it looks like, and the increment keeps
            // the loop from reading it again.
            outcome = option->apply(parser, value ? *value : args[++i]);
        }
        if (!outcome.Ok()) {
            return outcome;
        }
    }
    return parser.Finish();
}

// Removes every copy, so a repeated flag counts once and leaves nothing for Positional to reject.
bool CommandArgs::TakeFlag(const QString& name) {
    return m_words.removeAll(name) > 0;
}

// Takes the first match before "--", in either form. An absent option is a success that leaves
// value untouched; a second copy stays behind and Positional reports it.
Outcome CommandArgs::TakeValue(const QString& name, std::optional<QString>& value) {
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        if (m_words[i] == kEndOfOptions) {
            break;
        }
        if (m_words[i] == name) {
            if (i + 1 >= m_words.size()) {
                return Outcome::Usage(QStringLiteral("%1 needs a value").arg(name));
            }
            value = m_words[i + 1];
            m_words.remove(i, 2);
            return Outcome::Success();
        }
        // The "=" is part of the comparison, so "--speedy=3" does not match "--speed".
        if (m_words[i].startsWith(name + u'=')) {
            value = m_words[i].mid(name.size() + 1);
            m_words.remove(i);
            return Outcome::Success();
        }
    }
    return Outcome::Success();
}

// The limits are inclusive. An absent option succeeds with value unset, so the caller can tell it
// from a number and apply its own default.
Outcome CommandArgs::TakeInt(const QString& name, int lo, int hi, std::optional<int>& value) {
    std::optional<QString> text;
    Outcome outcome = TakeValue(name, text);
    if (!outcome.Ok() || !text) {
        return outcome;
    }
    bool ok = false;
    const int number = text->toInt(&ok);
    if (!ok || number < lo || number > hi) {
        return Outcome::Usage(
            QStringLiteral("%1 takes a number from %2 to %3").arg(name).arg(lo).arg(hi));
    }
    value = number;
    return Outcome::Success();
}

// Does not know which options take values: in "--preset 3 camera" it would take "3", so a
// command's own options must follow its name.
QString CommandArgs::TakeWord() {
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        if (m_words[i] == kEndOfOptions) {
            // Only the word after "--" is taken; the marker stays so that Positional still treats
            // the rest as plain words.
            return i + 1 < m_words.size() ? m_words.takeAt(i + 1) : QString();
        }
        if (!m_words[i].startsWith(kEndOfOptions)) {
            return m_words.takeAt(i);
        }
    }
    return {};
}

// Call it after the Take methods, since it cannot tell a known option that was not taken from an
// unknown one. It removes nothing. A word with a single dash, such as "-5", counts as positional.
Outcome CommandArgs::Positional(QStringList& words) const {
    words.clear();
    bool optionsEnded = false;
    for (const QString& word : m_words) {
        if (!optionsEnded && word == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.startsWith(kEndOfOptions)) {
            return Outcome::Usage(QStringLiteral("unknown option %1").arg(word));
        }
        words.append(word);
    }
    return Outcome::Success();
}

}  // namespace korvo::cli
