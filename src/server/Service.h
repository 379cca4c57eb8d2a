#pragma once

#include <QHttpServer>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>

#include "model/ParamModel.h"
#include "server/AccessTokens.h"
#include "server/ValueRequest.h"
#include "text/Language.h"

class QHttpServerRequest;
class QHttpServerResponder;

namespace korvo::session {
class Session;
}

namespace korvo::server {

class DeviceJobs;
class EventHub;
class HttpGate;

struct ServiceOptions {
    QString device;  // the device's URL as given
    PanelOutputs panelOutputs{1, 2};
    text::Language language = text::Language::English;
};

// korvod's HTTP and WebSocket service over one session: the API, the room panel's files, the
// events. Requests that change the device wait their turn in one queue; reads are answered at
// once from what the device acknowledged.
class Service : public QObject {
    Q_OBJECT
public:
    Service(session::Session& session, ServiceOptions options, AccessTokens tokens,
            QObject* parent = nullptr);
    ~Service() override;

    // Listens on address:port (0 picks a free port); false with ErrorText() on failure.
    bool Listen(const QHostAddress& address, quint16 port);
    QString ErrorText() const { return m_error; }
    QHostAddress Address() const;
    quint16 Port() const;
    // "http://ADDR:PORT"
    QString ListenUrl() const;

    // The link state as the API names it: connected, connecting, reconnecting, disconnected.
    QString LinkState() const;
    // An error body {"error": text} in the service's language.
    QJsonObject ErrorBody(int textId, const QString& detail = {}) const;
    QString Text(int textId) const;
    text::Language Language() const { return m_options.language; }

    EventHub& Events() { return *m_events; }
    DeviceJobs& Jobs() { return *m_jobs; }

private:
    void Handle(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    void HandleApi(const QHttpServerRequest& request, QHttpServerResponder& responder, Role role);
    void ServeFile(const QHttpServerRequest& request, QHttpServerResponder& responder);
    void GetStatus(QHttpServerResponder& responder);
    void GetPanel(QHttpServerResponder& responder, Role role);
    void GetMeters(QHttpServerResponder& responder);
    void GetValues(const QHttpServerRequest& request, QHttpServerResponder& responder, Role role);
    void PutValues(const QHttpServerRequest& request, QHttpServerResponder&& responder, Role role);
    void PostProgram(const QHttpServerRequest& request, QHttpServerResponder&& responder,
                     Role role, const QStringList& parts);
    // The model as the device acknowledged it, brought up to date.
    const model::ParamModel& Acknowledged();

    session::Session& m_session;
    ServiceOptions m_options;
    AccessTokens m_tokens;
    QHttpServer m_http;
    std::unique_ptr<HttpGate> m_gate;
    std::unique_ptr<EventHub> m_events;
    std::unique_ptr<DeviceJobs> m_jobs;
    std::unique_ptr<model::ParamModel> m_acknowledged;
    std::unique_ptr<model::ParamModel> m_scratch;
    QString m_error;
};

// Writes a JSON answer.
void Reply(QHttpServerResponder& responder, int status, const QJsonObject& body);

// A level byte as dB: byte 112 is full scale (0 dB), one step per dB.
int LevelDb(std::uint8_t level);

}  // namespace korvo::server
