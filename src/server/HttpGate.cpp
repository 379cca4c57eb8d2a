#include "server/HttpGate.h"

#include <QHttpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <cstdio>
#include <mutex>
#include <optional>

namespace korvo::server {

namespace {

constexpr int kDrainMs = 1000;
constexpr int kEventsSendBuffer = 64 * 1024;
constexpr qint64 kMaxDrain = 8 * 1024 * 1024;
const char* const kEventsPath = "/api/v1/events";

// The parts of a request head the gate decides on.
struct Head {
    QByteArray method;
    QByteArray path;
    std::optional<qint64> length;
    bool badLength = false;
    bool chunked = false;
    bool upgrade = false;
};

Head ReadHead(const QByteArray& bytes) {
    Head head;
    const QList<QByteArray> lines = bytes.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    head.method = first.value(0);
    head.path = first.value(1).split('?').value(0);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            head.badLength = head.badLength || !ok || length < 0 ||
                             (head.length && *head.length != length);
            head.length = length;
        } else if (name == "transfer-encoding") {
            head.chunked = true;
        } else if (name == "upgrade") {
            head.upgrade = value.toLower() == "websocket";
        }
    }
    return head;
}

QByteArray ReasonOf(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 411: return "Length Required";
        case 413: return "Payload Too Large";
        case 431: return "Request Header Fields Too Large";
        default: return "Service Unavailable";
    }
}

// The hand-off server below listens nowhere, which is the point of it; QTcpServer says so at every
// connection the HTTP server takes from it. That one warning is dropped, every other passes on.
QtMessageHandler g_nextHandler = nullptr;
void DropHandOffWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains(QLatin1String("nextPendingConnection() called while not listening"))) {
        return;
    }
    if (g_nextHandler != nullptr) {
        g_nextHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

}  // namespace

// Takes connections the gate let through, for the HTTP server (which reads them from a server).
class HttpGate::HandOff : public QTcpServer {
public:
    using QTcpServer::QTcpServer;
    void Take(QTcpSocket* socket) {
        addPendingConnection(socket);
        emit newConnection();
    }
};

HttpGate::HttpGate(QHttpServer& http, std::function<QByteArray(int)> errorBody, QObject* parent)
    : QObject(parent),
      m_events(QStringLiteral("korvod"), QWebSocketServer::NonSecureMode),
      m_errorBody(std::move(errorBody)) {
    m_handOff = new HandOff();
    // The HTTP server warns that the hand-off server listens nowhere, which is the point of it.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString&) {});
    http.bind(m_handOff);
    qInstallMessageHandler(previous);
    static std::once_flag quiet;
    std::call_once(quiet, [] { g_nextHandler = qInstallMessageHandler(DropHandOffWarning); });
    connect(&m_listener, &QTcpServer::newConnection, this, &HttpGate::OnConnection);
    connect(&m_events, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = m_events.nextPendingConnection()) {
            emit EventsClient(socket);
        }
    });
}

HttpGate::~HttpGate() = default;

bool HttpGate::Listen(const QHostAddress& address, quint16 port) {
    return m_listener.listen(address, port);
}

void HttpGate::OnConnection() {
    while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnHeadBytes(socket); });
        // A head that never completes does not hold the connection for ever.
        QTimer::singleShot(kHeadWaitMs, socket, [this, socket] {
            if (socket->property("korvodGate").isNull()) {
                socket->disconnect(this);
                socket->abort();
                socket->deleteLater();
            }
        });
        socket->setReadBufferSize(kMaxHead + 1);
    }
}

void HttpGate::OnHeadBytes(QTcpSocket* socket) {
    const QByteArray bytes = socket->peek(kMaxHead + 1);
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0) {
        if (bytes.size() > kMaxHead) {
            Refuse(socket, 431);
        }
        return;
    }
    socket->setProperty("korvodGate", true);
    socket->disconnect(this);
    const Head head = ReadHead(bytes.left(end));
    if (head.upgrade && head.path == kEventsPath) {
        if (m_admit && !m_admit(socket)) {
            Refuse(socket, 503);
            return;
        }
        ToEvents(socket);
        return;
    }
    if (head.badLength) {
        Refuse(socket, 400);
    } else if (head.chunked) {
        Refuse(socket, 411);
    } else if (head.length && *head.length > kMaxBody) {
        Refuse(socket, 413);
    } else {
        ToHttp(socket);
    }
}

// Answers and closes; what the client still sends is read and dropped for a moment, so that it
// sees the answer rather than a reset connection.
void HttpGate::Refuse(QTcpSocket* socket, int status) {
    socket->setProperty("korvodGate", true);
    socket->disconnect(this);
    const QByteArray body = m_errorBody ? m_errorBody(status) : QByteArray("{}");
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonOf(status) +
                  "\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    auto drained = std::make_shared<qint64>(0);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, drained] {
        *drained += socket->skip(socket->bytesAvailable());
        if (*drained > kMaxDrain) {
            socket->abort();
        }
    });
    socket->skip(socket->bytesAvailable());
    QTimer::singleShot(kDrainMs, socket, [socket] { socket->disconnectFromHost(); });
}

void HttpGate::ToHttp(QTcpSocket* socket) {
    socket->setReadBufferSize(kMaxHead + kMaxBody);
    m_handOff->Take(socket);
    QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
}

void HttpGate::ToEvents(QTcpSocket* socket) {
    // The WebSocket that takes the connection over owns it from now on.
    QObject::disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->setReadBufferSize(0);
    // What the kernel keeps for a client that does not read stays small too.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kEventsSendBuffer);
    m_events.handleConnection(socket);
    QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
}

}  // namespace korvo::server
