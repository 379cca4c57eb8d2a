#include "cli/CliOptions.h"

namespace korvo::cli {

namespace {

const QString kEndOfOptions = QStringLiteral("--");

// Splits "--name=value" into name and value.
bool SplitOption(const QString& word, QString& name, std::optional<QString>& inlineValue) {
    if (!word.startsWith(kEndOfOptions) || word == kEndOfOptions) {
        return false;
    }
    const qsizetype eq = word.indexOf(u'=');
    name = eq < 0 ? word : word.left(eq);
    inlineValue = eq < 0 ? std::nullopt : std::optional<QString>(word.mid(eq + 1));
    return true;
}

Outcome ParseLink(const QString& text, std::optional<links::LinkUrl>& link) {
    if (link) {
        return Outcome::Usage(QStringLiteral("give only one of --host, --serial and --usb"));
    }
    const links::LinkUrlResult result = links::ParseLinkUrl(text);
    if (!result.url) {
        return Outcome::Usage(QStringLiteral("bad device: %1").arg(result.error));
    }
    link = result.url;
    return Outcome::Success();
}

struct GlobalParser {
    GlobalOptions& options;
    std::optional<int> baud;

    Outcome Apply(const QString& name, const QString& value) {
        if (name == u"--host") {
            return value.isEmpty() ? Outcome::Usage(QStringLiteral("--host needs an address"))
                                   : ParseLink(QStringLiteral("tcp://") + value, options.link);
        }
        if (name == u"--serial") {
            return ParseLink(
                QStringLiteral("serial://") + (value.startsWith(u'/') ? value : u'/' + value),
                options.link);
        }
        if (name == u"--baud") {
            bool ok = false;
            baud = value.toInt(&ok);
            return ok && *baud > 0
                       ? Outcome::Success()
                       : Outcome::Usage(QStringLiteral("--baud needs a positive number"));
        }
        if (name == u"--retry") {
            bool ok = false;
            options.retries = value.toInt(&ok);
            return ok && options.retries >= 0 && options.retries <= kMaxRetries
                       ? Outcome::Success()
                       : Outcome::Usage(QStringLiteral("--retry needs a number from 0 to %1").arg(kMaxRetries));
        }
        if (name == u"--lang") {
            if (value != u"en" && value != u"zh") {
                return Outcome::Usage(QStringLiteral("--lang takes en or zh"));
            }
            options.language =
                value == u"en" ? links::TextLanguage::English : links::TextLanguage::Chinese;
            return Outcome::Success();
        }
        bool ok = false;
        const double seconds = value.toDouble(&ok);
        if (!ok || seconds <= 0 || seconds > 3600) {
            return Outcome::Usage(QStringLiteral("--timeout needs seconds between 0 and 3600"));
        }
        options.timeoutMs = static_cast<int>(seconds * 1000);
        options.timeoutGiven = true;
        return Outcome::Success();
    }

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

bool TakesValue(const QString& name) {
    return name == u"--host" || name == u"--serial" || name == u"--baud" || name == u"--lang" ||
           name == u"--timeout" || name == u"--retry";
}

}  // namespace

Outcome ParseInvocation(const QStringList& args, Invocation& invocation) {
    GlobalParser parser{invocation.global, std::nullopt};
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        QString name;
        std::optional<QString> value;
        if (optionsEnded || !SplitOption(word, name, value)) {
            optionsEnded = optionsEnded || word == kEndOfOptions;
            invocation.words.append(word);
            continue;
        }
        if (name == u"--usb" || name == u"--trace" || name == u"--help") {
            if (value) {
                return Outcome::Usage(QStringLiteral("%1 takes no value").arg(name));
            }
            if (name == u"--usb") {
                const Outcome outcome = ParseLink(QStringLiteral("usb://"), invocation.global.link);
                if (!outcome.Ok()) {
                    return outcome;
                }
            }
            invocation.global.trace = invocation.global.trace || name == u"--trace";
            invocation.global.help = invocation.global.help || name == u"--help";
            continue;
        }
        if (!TakesValue(name)) {
            invocation.words.append(word);  // a command option
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                return Outcome::Usage(QStringLiteral("%1 needs a value").arg(name));
            }
            value = args[++i];
        }
        const Outcome outcome = parser.Apply(name, *value);
        if (!outcome.Ok()) {
            return outcome;
        }
    }
    return parser.Finish();
}

bool CommandArgs::TakeFlag(const QString& name) {
    return m_words.removeAll(name) > 0;
}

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
        if (m_words[i].startsWith(name + u'=')) {
            value = m_words[i].mid(name.size() + 1);
            m_words.remove(i);
            return Outcome::Success();
        }
    }
    return Outcome::Success();
}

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

QString CommandArgs::TakeWord() {
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        if (m_words[i] == kEndOfOptions) {
            return i + 1 < m_words.size() ? m_words.takeAt(i + 1) : QString();
        }
        if (!m_words[i].startsWith(kEndOfOptions)) {
            return m_words.takeAt(i);
        }
    }
    return {};
}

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
