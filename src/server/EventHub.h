#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "model/ParamModel.h"
#include "server/AccessTokens.h"
#include "server/ValueRequest.h"

class QTcpSocket;
class QWebSocket;

namespace korvo::server {

// The events clients: each says its token in its first message, then hears the meters (at most
// ten times a second), every value the device holds that changed since it was last told, and
// the link state. A client that does not read what it is sent is dropped once its unsent bytes
// pass a bound; nothing is kept for it beyond that.
class EventHub : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxClients = 32;
    static constexpr qint64 kMaxUnsent = 1024 * 1024;
    static constexpr int kTokenWaitMs = 5000;
    static constexpr int kPeriodMs = 100;
    static constexpr int kCloseUnauthorised = 4401;

    // acknowledged(): the model as the device acknowledged it now; linkState(): its name.
    EventHub(const AccessTokens& tokens, PanelOutputs outputs,
             std::function<const model::ParamModel&()> acknowledged,
             std::function<QString()> linkState, QObject* parent = nullptr);
    ~EventHub() override;

    // Whether one more events client fits; the socket counts as one while it lives.
    bool Admit(QTcpSocket* socket);
    // A client whose handshake is done; the hub owns it.
    void Add(QWebSocket* socket);
    int ClientCount() const;
    // Levels arrived from the device: the next period sends them.
    void LevelsArrived(const model::LevelBlock& levels);
    // Bound of unsent bytes per client (tests lower it).
    void SetMaxUnsent(qint64 bytes) { m_maxUnsent = bytes; }

signals:
    void ClientDropped();

private:
    struct Client {
        QPointer<QWebSocket> socket;
        Role role = Role::None;
    };
    void OnMessage(QWebSocket* socket, const QString& text);
    void Tick();
    void SendValues();
    void Send(Client& client, const QByteArray& message);
    void Drop(QWebSocket* socket, int code);
    void Forget(QWebSocket* socket);
    Client* Find(QWebSocket* socket);

    const AccessTokens& m_tokens;
    PanelOutputs m_outputs;
    std::function<const model::ParamModel&()> m_acknowledged;
    std::function<QString()> m_linkState;
    std::vector<QPointer<QTcpSocket>> m_admitted;
    std::vector<Client> m_clients;
    QTimer m_tick;
    qint64 m_maxUnsent = kMaxUnsent;
    bool m_levelsFresh = false;
    model::LevelBlock m_levels{};
    QString m_lastLink;
    std::unique_ptr<model::ParamModel> m_shown;  // the values the clients were last told
    bool m_haveShown = false;
};

}  // namespace korvo::server
