/*
 * Runs dump, get, set, recall and store as HTTP requests to korvod instead of over a device link.
 * RunThroughKorvod admits the command, has the token read, and passes one Korvod object to the
 * command's function, which checks its arguments before Send puts anything on the network. Send
 * blocks until the request has ended and returns status, JSON body and network error together. Any
 * status but 200 goes to FailureOf, which picks the exit status; successful values are printed by
 * PrintValues in the same layout as korvoctl's own.
 */
#include "cli/KorvodClient.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <memory>

#include "cli/CliTexts.h"
#include "cli/KeyOutput.h"
#include "cli/KeyValue.h"
#include "text/TextIds.h"

namespace korvo::cli {

namespace {

constexpr int kDefaultRequestMs = 120 * 1000;  // a set under faults takes tens of seconds
// Bounds what is read from the token file, so a wrong path to a huge file costs no more than this.
constexpr qint64 kMaxTokenBytes = 4096;
constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

// A status of 0 marks a request without an HTTP answer, and only then is networkError filled. With
// any other status the body may still be empty, so readers have to cope with missing members.
struct Reply {
    int status = 0;       // HTTP status; 0 when no answer came
    QJsonObject body;     // the answer's object (empty when it was none)
    QString networkError; // why no answer came
};

// One client of korvod: its address and the token read from the token file.
class Korvod {
public:
    explicit Korvod(const GlobalOptions& options) : m_options(options) {}

    // Must succeed before the first Send, which puts m_token into its header without checking it.
    Outcome ReadToken() {
        const QString path = m_options.tokenFile.isEmpty() ? DefaultKorvodTokenPath()
                                                           : m_options.tokenFile;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return Outcome::Failure(QStringLiteral("cannot read korvod's token file %1 (%2); give "
                                                   "it with --token-file")
                                        .arg(path, file.errorString()));
        }
        // Trimming removes the line end that editors leave in such a file; it would otherwise
        // become part of the header. A file of nothing but white space counts as empty.
        m_token = file.read(kMaxTokenBytes).trimmed();
        if (m_token.isEmpty()) {
            return Outcome::Failure(QStringLiteral("korvod's token file %1 is empty").arg(path));
        }
        return Outcome::Success();
    }

    // A synchronous call built on Qt's asynchronous one. The body is a pointer so that null can
    // mean no body: then neither a content type nor a payload is sent.
    Reply Send(const QByteArray& verb, const QString& path, const QUrlQuery& query = {},
               const QJsonObject* body = nullptr) {
        // The korvod option must be set, as it is dereferenced unchecked. Path and query are
        // replaced on this copy, so of the given address the scheme, host and port remain in
        // effect, not a path typed with it.
        QUrl url = *m_options.korvod;
        url.setPath(path);
        url.setQuery(query);
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + m_token);
        // This timeout also guarantees that the wait below ends: when it expires Qt aborts the
        // transfer, and an aborted reply emits finished too.
        request.setTransferTimeout(m_options.timeoutGiven ? m_options.timeoutMs : kDefaultRequestMs);
        QByteArray payload;
        if (body != nullptr) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        }
        // The reply is owned here and deleted on return, after the loop has ended and outside any
        // of the reply's own signals.
        std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, verb, payload));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Reply result;
        // Without an HTTP answer the attribute is an invalid variant, which toInt turns into the 0
        // that Reply uses for that case.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A JSON object cut at the size limit does not parse, nor does an HTML error page; both
        // leave the body empty while the status is kept.
        const QJsonDocument doc = QJsonDocument::fromJson(reply->read(kMaxReplyBytes));
        result.body = doc.isObject() ? doc.object() : QJsonObject();
        if (result.status == 0) {
            result.networkError = reply->errorString();
        }
        return result;
    }

private:
    // Kept by reference: the options must outlive this object, as they do when the command's
    // context holds them.
    const GlobalOptions& m_options;
    QNetworkAccessManager m_network;
    QByteArray m_token;
};

// Prefers korvod's own words; an answer with status 503 and no error member gives "korvod answered
// 503".
QString ErrorOf(const Reply& reply) {
    const QString error = reply.body.value(QStringLiteral("error")).toString();
    return error.isEmpty() ? QStringLiteral("korvod answered %1").arg(reply.status) : error;
}

// A missing member converts to an empty array, so it shows as a dash just like an empty list.
QString ListOrDash(const QJsonValue& value) {
    QStringList items;
    for (const QJsonValue& item : value.toArray()) {
        items.append(item.toString());
    }
    return items.isEmpty() ? QStringLiteral("-") : items.join(u' ');
}

// What a failed request means for the command: korvod unreachable or the device failing are
// failures (1), a request korvod calls bad is a usage error (2), as korvoctl's own checks are.
Outcome FailureOf(const CommandContext& context, const QString& command, const Reply& reply) {
    if (reply.status == 0) {
        return Outcome::Failure(QStringLiteral("korvod at %1 did not answer (%2)")
                                    .arg(context.options.korvod->toString(), reply.networkError));
    }
    // These two statuses mean the request itself was at fault (malformed, or too large), so
    // repeating it unchanged would not help.
    if (reply.status == 400 || reply.status == 413) {
        return Outcome::Usage(ErrorOf(reply));
    }
    // The member not_applied tells a partly applied edit from other 502 answers. Its report has
    // four lines: the reason, then the keys applied, not confirmed and not applied, so that the
    // user can see what the device now holds.
    if (reply.status == 502 && reply.body.contains(QStringLiteral("not_applied"))) {
        const text::Language language = context.options.language;
        const QString reason = reply.body.value(QStringLiteral("reason")).toString();
        const QString lines[] = {
            TableText(text::kTextDidNotComplete, language)
                .arg(command, reason.isEmpty() ? ErrorOf(reply) : reason),
            TableText(text::kTextApplied, language).arg(ListOrDash(reply.body["applied"])),
            TableText(text::kTextReportNotConfirmed, language)
                .arg(ListOrDash(reply.body["not_confirmed"])),
            TableText(text::kTextNotApplied, language).arg(ListOrDash(reply.body["not_applied"])),
        };
        return Outcome::Failure(QStringList(std::begin(lines), std::end(lines)).join(u'\n'));
    }
    return Outcome::Failure(ErrorOf(reply));
}

// Accepts both forms a value may take in the answer, text and number. Anything else, a missing key
// included, gives an empty text.
QString ValueText(const QJsonValue& value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toInteger());
    }
    return QString();
}

// The keys' values as korvod reads them from what the device acknowledged, printed as korvoctl
// prints its own.
Outcome PrintValues(const CommandContext& context, Korvod& korvod,
                    const std::vector<const Key*>& keys, bool raw, bool json) {
    // Built in the order of keys, so names[i] belongs to keys[i]; the JSON branch below relies on
    // that.
    QStringList names;
    for (const Key* key : keys) {
        names.append(QString::fromStdString(key->name));
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("keys"), names.join(u','));
    // JSON output promises raw integers, so --json asks for raw values even when --raw was not
    // given.
    if (raw || json) {
        query.addQueryItem(QStringLiteral("raw"), QStringLiteral("1"));
    }
    const Reply reply = korvod.Send("GET", QStringLiteral("/api/v1/values"), query);
    if (reply.status != 200) {
        return FailureOf(context, QStringLiteral("get"), reply);
    }
    if (json) {
        context.out << u'{';
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The key decides about the quotes, not the type in the answer: a number sent as a
            // string still prints bare, and a name made of digits stays quoted.
            const QString value = ValueText(reply.body.value(names[static_cast<qsizetype>(i)]));
            context.out << (i == 0 ? "\n  " : ",\n  ") << JsonString(names[static_cast<qsizetype>(i)])
                        << ": " << (IsTextKey(*keys[i]) ? JsonString(value) : value);
        }
        context.out << "\n}\n";
        return Outcome::Success();
    }
    for (const QString& name : names) {
        context.out << name << u'=' << PlainText(ValueText(reply.body.value(name))) << u'\n';
    }
    return Outcome::Success();
}

Outcome Dump(const CommandContext& context, Korvod& korvod, CommandArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    QStringList rest;
    // Entered for two reasons, an error from Positional or a leftover argument; the conditional
    // inside returns the message that fits.
    if (Outcome usage = args.Positional(rest); !usage.Ok() || !rest.isEmpty()) {
        return usage.Ok() ? Outcome::Usage(QStringLiteral("dump takes no argument '%1'").arg(rest.first()))
                          : usage;
    }
    return PrintValues(context, korvod, DeviceKeys(), raw, json);
}

Outcome Get(const CommandContext& context, Korvod& korvod, CommandArgs& args) {
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    QStringList names;
    if (Outcome usage = args.Positional(names); !usage.Ok()) {
        return usage;
    }
    if (names.isEmpty()) {
        return Outcome::Usage(QStringLiteral("get needs at least one KEY"));
    }
    std::vector<const Key*> keys;
    // Wildcards are expanded here from the local key table, so korvod receives full key names and
    // an unknown key costs no request.
    if (Outcome usage = ResolveKeys(names, false, keys); !usage.Ok()) {
        return usage;
    }
    return PrintValues(context, korvod, keys, raw, false);
}

Outcome Set(const CommandContext& context, Korvod& korvod, CommandArgs& args) {
    const bool raw = args.TakeFlag(QStringLiteral("--raw"));
    args.TakeFlag(QStringLiteral("--strict"));  // korvod always refuses a value stored otherwise
    QStringList words;
    std::vector<Assignment> assignments;
    if (Outcome usage = args.Positional(words); !usage.Ok()) {
        return usage;
    }
    // Also refuses an empty list and keys that cannot be set. The values are then tried on a fresh
    // model that is thrown away, with no hooks; of the assignments just the keys are used
    // afterwards.
    if (Outcome usage = ParseAssignments(words, false, assignments); !usage.Ok()) {
        return usage;
    }
    // Refused here as on a link of its own: what no device state makes valid.
    if (Outcome usage =
            ApplyAssignments(*std::make_unique<model::ParamModel>(), assignments, raw, {});
        !usage.Ok()) {
        return usage;
    }
    QJsonObject body;
    std::vector<const Key*> keys;
    for (const QString& word : words) {
        const qsizetype eq = word.indexOf(u'=');
        // Values go out as the text typed, with --raw as well: input.3.gain=-6 becomes the member
        // "input.3.gain" with the string "-6". The trial model's results are not sent, as they
        // rest on default settings and not on the device's.
        body.insert(word.left(eq), word.mid(eq + 1));  // the last of a key given twice counts
    }
    // Reads each key back once, in the order of first mention: for a=1 b=2 a=3 the body carries a
    // as 3, and the output shows a, then b.
    for (const Assignment& assignment : assignments) {
        if (std::ranges::find(keys, assignment.key) == keys.end()) {
            keys.push_back(assignment.key);
        }
    }
    QUrlQuery query;
    if (raw) {
        query.addQueryItem(QStringLiteral("raw"), QStringLiteral("1"));
    }
    const Reply reply = korvod.Send("PUT", QStringLiteral("/api/v1/values"), query, &body);
    if (reply.status != 200) {
        return FailureOf(context, QStringLiteral("set"), reply);
    }
    // A second request fetches the values, so what is printed is the state after the edit and not
    // an echo of the arguments.
    return PrintValues(context, korvod, keys, raw, false);
}

// Serves both commands, which differ in the argument count, the last part of the path, the body
// and the printed line.
Outcome Program(const CommandContext& context, Korvod& korvod, CommandArgs& args, bool store) {
    QStringList words;
    if (Outcome usage = args.Positional(words); !usage.Ok()) {
        return usage;
    }
    const int wanted = store ? 2 : 1;
    if (words.size() != wanted) {
        return Outcome::Usage(store ? QStringLiteral("usage: store N NAME")
                                    : QStringLiteral("usage: recall N"));
    }
    bool number = false;
    const int program = words[0].toInt(&number);
    // Program 0 is refused along with non-numbers, because that index stands for the current
    // settings and is no stored program.
    if (!number || program < 1 || program > 12) {
        return Outcome::Usage(QStringLiteral("program '%1' is not 1..12").arg(words[0]));
    }
    QJsonObject body;
    if (store) {
        body.insert(QStringLiteral("name"), words[1]);
    }
    // The two arg calls fill the lowest placeholder in turn, the number first: program 4 with
    // store gives /api/v1/programs/4/store.
    const QString path = QStringLiteral("/api/v1/programs/%1/%2")
                             .arg(program)
                             .arg(store ? QStringLiteral("store") : QStringLiteral("recall"));
    const Reply reply = korvod.Send("POST", path, {}, store ? &body : nullptr);
    const QString command = store ? QStringLiteral("store") : QStringLiteral("recall");
    if (reply.status != 200) {
        return FailureOf(context, command, reply);
    }
    // The name comes from the answer, not from the arguments. Trimming drops padding spaces around
    // it, and PlainText keeps a control character in it from breaking the line.
    const QString name = PlainText(reply.body.value(QStringLiteral("name")).toString().trimmed());
    // Store prints number and name, as in "4 Lecture"; recall prints the name alone.
    if (store) {
        context.out << program << u' ';
    }
    context.out << name << u'\n';
    return Outcome::Success();
}

}  // namespace

// An unset and an empty XDG_CONFIG_HOME are treated alike and lead to
// ~/.config/korvo/korvod.token. The file need not exist; ReadToken reports that when it opens the
// path.
QString DefaultKorvodTokenPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) {
        config = QDir::home().filePath(QStringLiteral(".config"));
    }
    return QDir(config).filePath(QStringLiteral("korvo/korvod.token"));
}

Outcome RunThroughKorvod(const CommandContext& context, const QString& command, CommandArgs& args) {
    // Keep this list in step with the dispatch below. Program is the fallback there, so a command
    // added here without a branch of its own would run as a recall.
    const bool known = command == u"dump" || command == u"get" || command == u"set" ||
                       command == u"recall" || command == u"store";
    if (!known) {
        return Outcome::Usage(QStringLiteral("%1 is not available through korvod (%2): it serves "
                                             "dump, get, set, recall and store; run %1 on a link "
                                             "of korvoctl's own while korvod is stopped")
                                  .arg(command, context.options.korvod->toString()));
    }
    Korvod korvod(context.options);
    // Comes before the command looks at its arguments, so an unreadable token file is reported
    // ahead of a usage error in them.
    if (Outcome token = korvod.ReadToken(); !token.Ok()) {
        return token;
    }
    if (command == u"dump") {
        return Dump(context, korvod, args);
    }
    if (command == u"get") {
        return Get(context, korvod, args);
    }
    if (command == u"set") {
        return Set(context, korvod, args);
    }
    return Program(context, korvod, args, command == u"store");
}

}  // namespace korvo::cli
