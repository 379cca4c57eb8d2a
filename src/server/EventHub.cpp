/*
 * Sends what happens on the device to WebSocket clients as JSON events. Add takes a socket over
 * with no role; OnMessage gives it one from the token in its first message, and until then no
 * event goes to it. A timer calls Tick, which sends a changed link state, then fresh levels, then,
 * through SendValues, the values that differ from m_shown. LevelsArrived only stores its block for
 * the next Tick. Send can drop a slow client and so change m_clients, which is why the loops go
 * over copied socket pointers and look each client up again with Find.
 */
#include "server/EventHub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>
#include <algorithm>

#include "model/FieldCatalogue.h"
#include "model/KeyValue.h"
#include "model/ModelCopy.h"
#include "server/Service.h"

namespace korvo::server {

namespace {

constexpr qint64 kMaxIncoming = 4096;

QByteArray Json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString RoleName(Role role) {
    return role == Role::Full ? QStringLiteral("full") : QStringLiteral("panel");
}

// Takes kChannels entries from first on: 0 gives the inputs, kChannels the outputs, which follow
// them in the block.
QJsonArray Levels(const model::LevelBlock& levels, int first) {
    QJsonArray dbs;
    for (int i = 0; i < model::kChannels; ++i) {
        dbs.append(LevelDb(levels[static_cast<std::size_t>(first + i)]));
    }
    return dbs;
}

}  // namespace

EventHub::EventHub(const AccessTokens& tokens, PanelOutputs outputs,
                   std::function<const model::ParamModel&()> acknowledged,
                   std::function<QString()> linkState, QObject* parent)
    : QObject(parent),
      m_tokens(tokens),
      m_outputs(std::move(outputs)),
      m_acknowledged(std::move(acknowledged)),
      m_linkState(std::move(linkState)),
      m_shown(std::make_unique<model::ParamModel>()) {
    m_tick.setInterval(kPeriodMs);
    connect(&m_tick, &QTimer::timeout, this, &EventHub::Tick);
    m_tick.start();
}

EventHub::~EventHub() {
    for (Client& client : m_clients) {
        if (client.socket) {
            // Deleting a socket can emit disconnected, which would run Forget and erase from
            // m_clients during this loop, so the signal is cut off first.
            client.socket->disconnect(this);
            delete client.socket;
        }
    }
}

bool EventHub::Admit(QTcpSocket* socket) {
    // A place is freed when its TCP socket has been destroyed, which the QPointer shows by turning
    // null; these are cleared before the count.
    std::erase_if(m_admitted, [](const QPointer<QTcpSocket>& s) { return s.isNull(); });
    if (static_cast<int>(m_admitted.size()) >= kMaxClients) {
        return false;
    }
    m_admitted.emplace_back(socket);
    return true;
}

int EventHub::ClientCount() const {
    return static_cast<int>(std::ranges::count_if(
        m_clients, [](const Client& c) { return !c.socket.isNull() && c.role != Role::None; }));
}

void EventHub::Add(QWebSocket* socket) {
    socket->setParent(this);
    socket->setMaxAllowedIncomingMessageSize(kMaxIncoming);
    socket->setMaxAllowedIncomingFrameSize(kMaxIncoming);
    m_clients.push_back({socket, Role::None});
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { OnMessage(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { Forget(socket); });
    // The socket is the timer's context, so the call lapses if the socket is deleted first. Find
    // covers the time between Forget and the deferred deletion.
    QTimer::singleShot(kTokenWaitMs, socket, [this, socket] {
        const Client* client = Find(socket);
        if (client != nullptr && client->role == Role::None) {
            Drop(socket, kCloseUnauthorised);
        }
    });
}

EventHub::Client* EventHub::Find(QWebSocket* socket) {
    const auto it = std::ranges::find_if(m_clients, [socket](const Client& c) { return c.socket == socket; });
    return it == m_clients.end() ? nullptr : &*it;
}

void EventHub::OnMessage(QWebSocket* socket, const QString& text) {
    Client* client = Find(socket);
    if (client == nullptr || client->role != Role::None) {
        return;  // after the token, what a client says is not listened to
    }
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const Role role = m_tokens.RoleOf(message.value(QStringLiteral("token")).toString().toUtf8());
    if (role == Role::None) {
        Drop(socket, kCloseUnauthorised);
        return;
    }
    client->role = role;
    Send(*client, Json({{QStringLiteral("type"), QStringLiteral("hello")},
                        {QStringLiteral("role"), RoleName(role)}}));
    // Send may have dropped the client and erased its entry, which leaves the old pointer
    // dangling, so it is looked up again.
    if (Client* still = Find(socket)) {
        Send(*still, Json({{QStringLiteral("type"), QStringLiteral("link")},
                           {QStringLiteral("state"), m_linkState()}}));
    }
}

// The deletion is left to deleteLater, so socket pointers copied by Tick and SendValues stay valid
// until control is back in the event loop.
void EventHub::Drop(QWebSocket* socket, int code) {
    Forget(socket);
    socket->disconnect(this);
    socket->close(static_cast<QWebSocketProtocol::CloseCode>(code));
    socket->abort();
    socket->deleteLater();
}

void EventHub::Forget(QWebSocket* socket) {
    std::erase_if(m_clients, [socket](const Client& c) { return c.socket == socket || c.socket.isNull(); });
    socket->deleteLater();
}

void EventHub::Send(Client& client, const QByteArray& message) {
    QWebSocket* socket = client.socket;
    if (socket == nullptr) {
        return;
    }
    // The new message counts too: with the default bound of 1048576 and 1048000 bytes waiting, 576
    // more still go out and 577 drop the client.
    if (socket->bytesToWrite() + message.size() > m_maxUnsent) {
        Drop(socket, QWebSocketProtocol::CloseCodeGoingAway);
        emit ClientDropped();
        return;
    }
    socket->sendTextMessage(QString::fromUtf8(message));
}

void EventHub::LevelsArrived(const model::LevelBlock& levels) {
    // A newer block replaces one not yet sent, so blocks arriving within one period come out as
    // one message with the latest levels.
    m_levels = levels;
    m_levelsFresh = true;
}

void EventHub::Tick() {
    // With nobody connected, stored levels would grow stale and differences would pile up against
    // an old m_shown; the next client starts from a new baseline.
    if (m_clients.empty()) {
        m_levelsFresh = false;
        m_haveShown = false;
        return;
    }
    // Sending may drop a client: walk a copy of the sockets.
    const auto each = [this](const std::function<void(Client&)>& fn) {
        std::vector<QWebSocket*> sockets;
        for (const Client& c : m_clients) {
            sockets.push_back(c.socket);
        }
        for (QWebSocket* socket : sockets) {
            if (Client* client = Find(socket); client != nullptr && client->role != Role::None) {
                fn(*client);
            }
        }
    };
    // The state is sampled once a period, so a change that is undone between two ticks is not
    // reported.
    if (const QString link = m_linkState(); link != m_lastLink) {
        m_lastLink = link;
        const QByteArray message = Json({{QStringLiteral("type"), QStringLiteral("link")},
                                         {QStringLiteral("state"), link}});
        each([&](Client& c) { Send(c, message); });
    }
    if (m_levelsFresh) {
        m_levelsFresh = false;
        const QByteArray message = Json({{QStringLiteral("type"), QStringLiteral("meters")},
                                         {QStringLiteral("inputs"), Levels(m_levels, 0)},
                                         {QStringLiteral("outputs"), Levels(m_levels, model::kChannels)}});
        each([&](Client& c) { Send(c, message); });
    }
    SendValues();
}

// Every key whose value in the acknowledged model differs from what the clients were last told.
void EventHub::SendValues() {
    const model::ParamModel& now = m_acknowledged();
    // The first pass after a spell without clients only records the baseline and tells nothing;
    // clients then hear changes from here on.
    if (!m_haveShown) {
        model::CopyModel(now, *m_shown);
        m_haveShown = true;
        return;
    }
    if (model::SameSettings(now, *m_shown)) {
        return;
    }
    QJsonObject all;
    QJsonObject panel;
    for (const model::Key& key : model::AllKeys()) {
        if (model::ReadValue(now, key) == model::ReadValue(*m_shown, key)) {
            continue;
        }
        const QString name = QString::fromStdString(key.name);
        const QString shown = QString::fromStdString(model::FormatShown(now, key));
        all.insert(name, shown);
        if (PanelMayRead(key, m_outputs)) {
            panel.insert(name, shown);
        }
    }
    if (all.isEmpty()) {
        return;
    }
    model::CopyModel(now, *m_shown);
    const auto message = [](const QJsonObject& values) {
        return Json({{QStringLiteral("type"), QStringLiteral("values")},
                     {QStringLiteral("values"), values}});
    };
    const QByteArray full = message(all);
    // Empty when no changed key may be read by the panel; panel clients then get no message rather
    // than an empty one.
    const QByteArray limited = panel.isEmpty() ? QByteArray() : message(panel);
    std::vector<QWebSocket*> sockets;
    for (const Client& c : m_clients) {
        sockets.push_back(c.socket);
    }
    for (QWebSocket* socket : sockets) {
        Client* client = Find(socket);
        if (client == nullptr || client->role == Role::None) {
            continue;
        }
        if (client->role == Role::Full) {
            Send(*client, full);
        } else if (!limited.isEmpty()) {
            Send(*client, limited);
        }
    }
}

}  // namespace korvo::server
