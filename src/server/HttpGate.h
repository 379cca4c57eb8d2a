#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QWebSocketServer>
#include <functional>

class QHttpServer;
class QTcpSocket;
class QWebSocket;

namespace korvo::server {

// Every connection passes here first. The gate reads the head of a connection's first request
// (nothing of its body) and then answers at once what must not reach the HTTP server: a body
// announced larger than the limit (413, without reading it), a body of unknown length (411), a
// head larger than its limit (431), an upgrade to the events socket when no place is free (503).
// A WebSocket upgrade of the events path goes to the socket server; every other connection to
// the HTTP server, whose read buffer is then bounded so that a later request on the same
// connection cannot grow memory either.
class HttpGate : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBody = 65536;
    static constexpr qint64 kMaxHead = 16384;
    static constexpr int kHeadWaitMs = 10000;

    // errorBody(status): the JSON body of an answer the gate gives itself.
    HttpGate(QHttpServer& http, std::function<QByteArray(int status)> errorBody,
             QObject* parent = nullptr);
    ~HttpGate() override;

    bool Listen(const QHostAddress& address, quint16 port);
    QHostAddress Address() const { return m_listener.serverAddress(); }
    quint16 Port() const { return m_listener.serverPort(); }
    QString ErrorText() const { return m_listener.errorString(); }

    // Asked for each upgrade of the events path: true admits the connection (the socket counts
    // as an events client from then on).
    void SetUpgradeAdmission(std::function<bool(QTcpSocket*)> admit) { m_admit = std::move(admit); }

signals:
    // An events client finished its WebSocket handshake; the receiver owns it.
    void EventsClient(QWebSocket* socket);

private:
    class HandOff;
    void OnConnection();
    void OnHeadBytes(QTcpSocket* socket);
    void Refuse(QTcpSocket* socket, int status);
    void ToHttp(QTcpSocket* socket);
    void ToEvents(QTcpSocket* socket);

    QTcpServer m_listener;
    HandOff* m_handOff = nullptr;  // owned by the HTTP server
    QWebSocketServer m_events;
    std::function<QByteArray(int)> m_errorBody;
    std::function<bool(QTcpSocket*)> m_admit;
};

}  // namespace korvo::server
