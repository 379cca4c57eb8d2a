/*
 * Serves one device session over HTTP and hands events to WebSocket clients. Connections come in
 * through m_gate, which passes HTTP requests to m_http and upgraded sockets to m_events. Handle
 * serves the panel's files without a token, and for paths under /api/ finds the role before it
 * looks at the rest of the request. Reads are answered at once from a copy of the acknowledged
 * model or from the session's levels. Changes are checked here, then queued in m_jobs, which
 * answers later through the callback made by Answer. m_acknowledged and m_scratch are shared work
 * space, filled again at each use.
 */
#include "server/Service.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QUrlQuery>
#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>
#include <memory>

#include "model/FieldCatalogue.h"
#include "model/KeyValue.h"
#include "model/Layout.h"
#include "model/ModelCopy.h"
#include "server/DeviceJobs.h"
#include "server/EventHub.h"
#include "server/HttpGate.h"
#include "session/Session.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::server {

namespace {

// Repeated by hand in an error text of PostProgram.
constexpr int kProgramNameTyped = 7;
constexpr int kFullScaleLevel = 112;
const QString kPanelRoot = QStringLiteral(":/panel");

using Status = QHttpServerResponder::StatusCode;

// Texts for the answers the gate gives by itself. Its 503, for an events client that finds no
// place, takes the default.
int TextIdOfStatus(int status) {
    switch (status) {
        case 400: return text::kTextServerBadRequest;
        case 401: return text::kTextServerNoToken;
        case 404: return text::kTextServerNotFound;
        case 411: return text::kTextServerLengthRequired;
        case 413: return text::kTextServerTooLarge;
        case 431: return text::kTextServerHeadTooLarge;
        default: return text::kTextServerTooManyClients;
    }
}

// A shown number of a field ("-35", "OFF" gives nothing).
std::optional<double> ShownNumber(const text::FieldSpec& spec, int raw) {
    bool ok = false;
    const double value = QString::fromStdString(text::FormatValue(spec, raw)).remove(QString::fromStdString(spec.suffix)).trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

// Raw levels count up from the bottom: 112 gives 0, 100 gives -12 and 0 gives -112.
int LevelDb(std::uint8_t level) {
    return static_cast<int>(level) - kFullScaleLevel;
}

// Device state can change at any moment, so no-store keeps caches from giving an old answer.
void Reply(QHttpServerResponder& responder, int status, const QJsonObject& body) {
    responder.write(QJsonDocument(body).toJson(QJsonDocument::Compact),
                    {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}},
                    static_cast<Status>(status));
}

Service::Service(session::Session& session, ServiceOptions options, AccessTokens tokens,
                 QObject* parent)
    : QObject(parent),
      m_session(session),
      m_options(std::move(options)),
      m_tokens(std::move(tokens)),
      m_acknowledged(std::make_unique<model::ParamModel>()),
      m_scratch(std::make_unique<model::ParamModel>()) {
    // No routes are registered here, so the server's missing handler receives the requests and
    // Handle does the routing.
    m_http.setMissingHandler([this](const QHttpServerRequest& request,
                                    QHttpServerResponder&& responder) {
        Handle(request, std::move(responder));
    });
    m_gate = std::make_unique<HttpGate>(m_http, [this](int status) {
        return QJsonDocument(ErrorBody(TextIdOfStatus(status))).toJson(QJsonDocument::Compact);
    });
    m_events = std::make_unique<EventHub>(
        m_tokens, m_options.panelOutputs, [this]() -> const model::ParamModel& { return Acknowledged(); },
        [this] { return LinkState(); });
    // A place is taken before the WebSocket handshake, on the TCP socket; Add follows once the
    // handshake is done.
    m_gate->SetUpgradeAdmission([this](QTcpSocket* socket) { return m_events->Admit(socket); });
    connect(m_gate.get(), &HttpGate::EventsClient, m_events.get(), &EventHub::Add);
    connect(&m_session, &session::Session::LevelsUpdated, this,
            [this] { m_events->LevelsArrived(m_session.Model().Levels()); });
    m_jobs = std::make_unique<DeviceJobs>(m_session, *this);
}

Service::~Service() = default;

bool Service::Listen(const QHostAddress& address, quint16 port) {
    if (!m_gate->Listen(address, port)) {
        m_error = m_gate->ErrorText();
        return false;
    }
    return true;
}

QHostAddress Service::Address() const {
    return m_gate->Address();
}

quint16 Service::Port() const {
    return m_gate->Port();
}

QString Service::ListenUrl() const {
    // An IPv6 address has colons, so it goes in brackets to set it apart from the port. The port
    // is the one really bound, also when port 0 was asked for.
    const QHostAddress address = Address();
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("http://%1:%2").arg(host).arg(Port());
}

QString Service::Text(int textId) const {
    const std::string_view text = text::Text(textId, m_options.language);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonObject Service::ErrorBody(int textId, const QString& detail) const {
    QString message = Text(textId);
    // The detail goes into the text's %1 if it has one; otherwise it is appended after a colon, or
    // left out when empty.
    if (message.contains(QStringLiteral("%1"))) {
        message = message.arg(detail);
    } else if (!detail.isEmpty()) {
        message += QStringLiteral(": ") + detail;
    }
    return {{QStringLiteral("error"), message}};
}

QString Service::LinkState() const {
    // The first test that holds decides, so a session that reports both an image and reconnecting
    // would read as connected.
    if (m_session.HoldsDeviceImage()) {
        return QStringLiteral("connected");
    }
    if (m_session.IsReconnecting()) {
        return QStringLiteral("reconnecting");
    }
    if (m_session.IsConnected()) {
        return QStringLiteral("connecting");  // the link is open, the device's image not read yet
    }
    if (m_session.IsConnecting()) {
        return QStringLiteral("connecting");
    }
    return QStringLiteral("disconnected");
}

const model::ParamModel& Service::Acknowledged() {
    // Each call overwrites the one shared copy, so a reference from an earlier call shows the new
    // contents.
    model::CopyAcknowledged(m_session.Model(), *m_acknowledged);
    return *m_acknowledged;
}

void Service::Handle(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    const QString path = request.url().path();
    if (!path.startsWith(QStringLiteral("/api/"))) {
        ServeFile(request, responder);
        return;
    }
    const Role role = m_tokens.RoleOfHeader(request.value("Authorization"));
    if (role == Role::None) {
        Reply(responder, 401, ErrorBody(text::kTextServerNoToken));
        return;
    }
    // The gate checks only the first request of a connection; a later one on the same connection
    // is bounded here.
    if (request.body().size() > HttpGate::kMaxBody) {
        Reply(responder, 413, ErrorBody(text::kTextServerTooLarge));
        return;
    }
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    const auto method = request.method();
    // These two routes take the responder by move, because their answer may have to wait for a
    // job; the rest answer before Handle returns. A path like /api/v1/programs/3/recall splits
    // into five parts, with the number at index 3 and the action at index 4.
    if (path == QStringLiteral("/api/v1/values") &&
        method == QHttpServerRequest::Method::Put) {
        PutValues(request, std::move(responder), role);
    } else if (parts.size() == 5 && parts[2] == QStringLiteral("programs") &&
               method == QHttpServerRequest::Method::Post) {
        PostProgram(request, std::move(responder), role, parts);
    } else {
        HandleApi(request, responder, role);
    }
}

void Service::HandleApi(const QHttpServerRequest& request, QHttpServerResponder& responder,
                        Role role) {
    const QString path = request.url().path();
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    if (path == QStringLiteral("/api/v1/status") && get) {
        GetStatus(responder);
    } else if (path == QStringLiteral("/api/v1/panel") && get) {
        GetPanel(responder, role);
    } else if (path == QStringLiteral("/api/v1/values") && get) {
        GetValues(request, responder, role);
    } else if (path == QStringLiteral("/api/v1/meters") && get) {
        GetMeters(responder);
    } else {
        // A known path with another method ends here too, so it gets 404 and not 405.
        Reply(responder, 404, ErrorBody(text::kTextServerNotFound));
    }
}

void Service::ServeFile(const QHttpServerRequest& request, QHttpServerResponder& responder) {
    QString name = request.url().path();
    if (name == QStringLiteral("/")) {
        name = QStringLiteral("/index.html");
    }
    // One level of names, as the folder holds them: nothing outside the resource.
    const QString file = name.mid(1);
    if (request.method() != QHttpServerRequest::Method::Get || file.isEmpty() ||
        file.contains(u'/') || file.startsWith(u'.') || file.contains(u'\\')) {
        Reply(responder, 404, ErrorBody(text::kTextServerNotFound));
        return;
    }
    QFile resource(kPanelRoot + u'/' + file);
    if (!resource.open(QIODevice::ReadOnly)) {
        Reply(responder, 404, ErrorBody(text::kTextServerNotFound));
        return;
    }
    // The type is judged by the extension alone, and nosniff holds the browser to it. Text and
    // script types also get the charset.
    const QByteArray mime = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toUtf8();
    const QByteArray type = mime.startsWith("text/") || mime.endsWith("javascript") ? mime + "; charset=utf-8" : mime;
    responder.write(resource.readAll(), {{"Content-Type", type}, {"Cache-Control", "no-cache"},
                                         {"X-Content-Type-Options", "nosniff"}},
                    Status::Ok);
}

void Service::GetStatus(QHttpServerResponder& responder) {
    const model::ParamModel& model = Acknowledged();
    const int program = model.ProgramNumber();
    // This is the device's own language setting; error texts follow m_options.language instead.
    const bool english = model.System()[model::sys::kLanguage] != 0;
    Reply(responder, 200,
          {{QStringLiteral("link"), LinkState()},
           {QStringLiteral("device"), m_options.device},
           {QStringLiteral("program"),
            QJsonObject{{QStringLiteral("number"), program},
                        {QStringLiteral("name"),
                         QString::fromStdString(model.ProgramName(program)).trimmed()}}},
           {QStringLiteral("panel_locked"), model.System()[model::sys::kPanelLock] != 0},
           {QStringLiteral("language"), english ? QStringLiteral("en") : QStringLiteral("zh")}});
}

void Service::GetPanel(QHttpServerResponder& responder, Role role) {
    QJsonArray outputs;
    for (const int output : m_options.panelOutputs) {
        outputs.append(output);
    }
    const model::FieldDef& gain = *model::FindRow("output.{}.gain");
    // If the lowest raw value shows as a word, off is true and the scale starts one above it. The
    // step is the gap between the two lowest numbers: with raw 0, 1 and 2 shown as OFF, -60 and
    // -59.5, min is -60 and step 0.5.
    const bool off = !ShownNumber(gain.spec, gain.min).has_value();
    const int lowest = off ? gain.min + 1 : gain.min;
    const double min = ShownNumber(gain.spec, lowest).value_or(0.0);
    const double next = ShownNumber(gain.spec, lowest + 1).value_or(min);
    Reply(responder, 200,
          {{QStringLiteral("role"), role == Role::Full ? QStringLiteral("full") : QStringLiteral("panel")},
           {QStringLiteral("outputs"), outputs},
           {QStringLiteral("gain"),
            QJsonObject{{QStringLiteral("min"), min},
                        {QStringLiteral("max"), ShownNumber(gain.spec, gain.max).value_or(0.0)},
                        {QStringLiteral("step"), next - min},
                        {QStringLiteral("off"), off}}}});
}

void Service::GetMeters(QHttpServerResponder& responder) {
    // Levels are readings, not settings, so they come from the session's model and not from the
    // acknowledged copy.
    const model::LevelBlock& levels = m_session.Model().Levels();
    QJsonArray inputs;
    QJsonArray outputs;
    for (int i = 0; i < model::kChannels; ++i) {
        inputs.append(LevelDb(levels[static_cast<std::size_t>(i)]));
        outputs.append(LevelDb(levels[static_cast<std::size_t>(i + model::kChannels)]));
    }
    Reply(responder, 200, {{QStringLiteral("inputs"), inputs}, {QStringLiteral("outputs"), outputs}});
}

void Service::GetValues(const QHttpServerRequest& request, QHttpServerResponder& responder,
                        Role role) {
    const QUrlQuery query = request.query();
    const bool raw = query.queryItemValue(QStringLiteral("raw")) == QStringLiteral("1");
    std::vector<const model::Key*> keys;
    const Refusal refused =
        ResolvePatterns(query.queryItemValue(QStringLiteral("keys"), QUrl::FullyDecoded),
                        role == Role::Panel, m_options.panelOutputs, keys);
    if (refused.Refused()) {
        Reply(responder, refused.status,
              ErrorBody(refused.status == 403 ? text::kTextServerNotPanel : text::kTextServerBadRequest,
                        refused.detail));
        return;
    }
    const model::ParamModel& model = Acknowledged();
    QJsonObject values;
    for (const model::Key* key : keys) {
        const QString name = QString::fromStdString(key->name);
        // Numeric keys come out as JSON numbers in raw mode; text keys have no number and stay
        // strings in both modes.
        if (raw && !model::IsTextKey(*key)) {
            values.insert(name, model::ReadValue(model, *key).raw);
        } else {
            values.insert(name, QString::fromStdString(raw ? model::FormatRaw(model, *key)
                                                           : model::FormatShown(model, *key)));
        }
    }
    Reply(responder, 200, values);
}

// The answer of a queued job goes to its connection if that is still open.
static DeviceJobs::Done Answer(QHttpServerResponder&& responder) {
    // A std::function must be copyable and the responder can only be moved, so a shared pointer
    // carries it.
    auto kept = std::make_shared<QHttpServerResponder>(std::move(responder));
    // Turns null when the connection's socket is deleted, so a job that ends after that gives up
    // its answer.
    QPointer<QTcpSocket> socket = kept->socket();
    return [kept, socket](int status, const QJsonObject& body) {
        if (socket) {
            Reply(*kept, status, body);
        }
    };
}

void Service::PutValues(const QHttpServerRequest& request, QHttpServerResponder&& responder,
                        Role role) {
    const bool raw = request.query().queryItemValue(QStringLiteral("raw")) == QStringLiteral("1");
    std::vector<model::Assignment> assignments;
    Refusal refused = ReadPutBody(request.body(), raw, role == Role::Panel, m_options.panelOutputs,
                                  assignments);
    if (!refused.Refused()) {
        // What no state of the device makes valid is refused before it waits its turn.
        m_scratch->ResetModel();
        // A copy is tried, so the job gets the assignments as ReadPutBody left them, whatever the
        // trial does to its own.
        std::vector<model::Assignment> trial = assignments;
        refused = TryAssignments(*m_scratch, trial, raw);
        // The wording of the detail decides here, so this phrase must stay as TryAssignments
        // writes it; otherwise such a request would be refused on the strength of a reset model
        // instead of the device's settings.
        if (refused.Refused() && refused.detail.contains(QStringLiteral("would be stored"))) {
            refused = {};  // depends on the device's settings: judged in turn
        }
    }
    if (refused.Refused()) {
        Reply(responder, refused.status,
              ErrorBody(refused.status == 403 ? text::kTextServerNotPanel : text::kTextServerBadRequest,
                        refused.detail));
        return;
    }
    m_jobs->SetValues(std::move(assignments), raw, Answer(std::move(responder)));
}

void Service::PostProgram(const QHttpServerRequest& request, QHttpServerResponder&& responder,
                          Role role, const QStringList& parts) {
    bool ok = false;
    const int program = parts[3].toInt(&ok);
    const QString action = parts[4];
    // The checks run in order: action, role, number. A panel token that asks to store program 99
    // therefore gets 403, not 400, while recall is open to both roles.
    if (action != QStringLiteral("recall") && action != QStringLiteral("store")) {
        Reply(responder, 404, ErrorBody(text::kTextServerNotFound));
        return;
    }
    if (action == QStringLiteral("store") && role != Role::Full) {
        Reply(responder, 403, ErrorBody(text::kTextServerNotPanel));
        return;
    }
    if (!ok || program < 1 || program > model::kPrograms) {
        Reply(responder, 400, ErrorBody(text::kTextServerBadRequest,
                                        QStringLiteral("program number must be 1..12")));
        return;
    }
    if (action == QStringLiteral("recall")) {
        m_jobs->Recall(program, Answer(std::move(responder)));
        return;
    }
    // A body that is not a JSON object reads as an empty one, so it fails the test for name below.
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    const QByteArray name = body.value(QStringLiteral("name")).toString().toUtf8();
    // The length counts UTF-8 bytes, spaces included: two common Chinese characters take 6 and
    // fit, three take 9 and do not. The trimming only rules out a blank name; the name is passed
    // on untrimmed.
    if (!body.value(QStringLiteral("name")).isString() || name.trimmed().isEmpty() ||
        name.size() > kProgramNameTyped) {
        Reply(responder, 400, ErrorBody(text::kTextServerBadRequest,
                                        QStringLiteral("a program name has 1 to 7 bytes")));
        return;
    }
    m_jobs->Store(program, name, Answer(std::move(responder)));
}

}  // namespace korvo::server
