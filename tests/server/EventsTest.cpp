// The events socket: a change made at the device's wall panel reaches a client, a client that
// reads nothing is dropped before korvod buffers much for it, the 33rd client is turned away,
// a wrong token closes the socket.
#include <QSignalSpy>
#include <QWebSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "server/EventHub.h"
#include "server/ServerFixture.h"

namespace korvo::testing {
namespace {

class EventsTest : public ServerFixture {
protected:
    // A client that said its token; its messages as JSON objects.
    std::unique_ptr<QWebSocket> Open(const QByteArray& token = kFullToken) {
        auto socket = std::make_unique<QWebSocket>();
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [this](const QString& text) {
            messages.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(service->Port())));
        EXPECT_TRUE(WaitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        socket->sendTextMessage(QStringLiteral(R"({"token":"%1"})").arg(QString::fromLatin1(token)));
        return socket;
    }
    const QJsonObject* Seen(const QString& type, const QString& key = {}) const {
        for (const QJsonObject& m : messages) {
            if (m.value(QStringLiteral("type")).toString() == type &&
                (key.isEmpty() || m.value(QStringLiteral("values")).toObject().contains(key))) {
                return &m;
            }
        }
        return nullptr;
    }
    std::vector<QJsonObject> messages;
};

TEST_F(EventsTest, AWallPanelChangeReachesTheClientAsItsShownValue) {
    const auto client = Open(kPanelToken);
    ASSERT_TRUE(WaitUntil([&] { return Seen(QStringLiteral("hello")) != nullptr; }));
    EXPECT_EQ(Seen(QStringLiteral("hello"))->value(QStringLiteral("role")).toString(), QStringLiteral("panel"));
    ASSERT_TRUE(WaitUntil([&] { return Seen(QStringLiteral("meters")) != nullptr; }));
    EXPECT_EQ(Seen(QStringLiteral("meters"))->value(QStringLiteral("inputs")).toArray().size(), 16);
    // Output 2 muted at the wall panel (change kind 4), reported with the next level poll.
    device.PushChange({4, 1, 0, 0});
    ASSERT_TRUE(WaitUntil([&] { return Seen(QStringLiteral("values"), QStringLiteral("output.2.on")) != nullptr; }));
    EXPECT_EQ(Seen(QStringLiteral("values"), QStringLiteral("output.2.on"))
                  ->value(QStringLiteral("values")).toObject().value(QStringLiteral("output.2.on")).toString(),
              QStringLiteral("OFF"));
    // A change outside the panel's rights is not told to a panel client.
    device.PushChange({4, 5, 0, 0});
    Spin(500);
    EXPECT_EQ(Seen(QStringLiteral("values"), QStringLiteral("output.6.on")), nullptr);
}

TEST_F(EventsTest, AWrongTokenClosesTheSocketWith4401) {
    auto socket = std::make_unique<QWebSocket>();
    socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(service->Port())));
    ASSERT_TRUE(WaitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    socket->sendTextMessage(QStringLiteral(R"({"token":"nope"})"));
    ASSERT_TRUE(WaitUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(static_cast<int>(socket->closeCode()), server::EventHub::kCloseUnauthorised);
}

TEST_F(EventsTest, The33rdClientIsTurnedAwayWith503) {
    std::vector<std::unique_ptr<QWebSocket>> clients;
    for (int i = 0; i < server::EventHub::kMaxClients; ++i) {
        clients.push_back(Open());
    }
    ASSERT_TRUE(WaitUntil([&] { return service->Events().ClientCount() == server::EventHub::kMaxClients; }));
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, service->Port());
    raw.write("GET /api/v1/events HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(WaitUntil([&] {
        answer += raw.readAll();
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503")) << answer.constData();
    clients.pop_back();
    ASSERT_TRUE(WaitUntil([&] { return service->Events().ClientCount() < server::EventHub::kMaxClients; }));
    const auto again = Open();
    EXPECT_TRUE(WaitUntil([&] { return service->Events().ClientCount() == server::EventHub::kMaxClients; }));
}

// A client that upgrades and then never reads: once what korvod could not hand to the socket
// passes the bound, the client is dropped and its connection closed; a client that reads goes on
// receiving. The never-reading client's receive buffer is shrunk before it connects, and the
// bound lowered, so the loopback buffers take in little before the bound counts.
TEST_F(EventsTest, AClientThatNeverReadsIsDroppedAndTheOthersGoOn) {
    service->Events().SetMaxUnsent(16 * 1024);
    const auto reader = Open();
    ASSERT_TRUE(WaitUntil([&] { return service->Events().ClientCount() == 1; }));

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const int receiveBuffer = 1024;  // the kernel doubles it and keeps a floor
    ASSERT_EQ(::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(service->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QTcpSocket raw;
    ASSERT_TRUE(raw.setSocketDescriptor(fd));
    raw.write("GET /api/v1/events HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray upgraded;
    ASSERT_TRUE(WaitUntil([&] {
        upgraded += raw.readAll();
        return upgraded.contains("\r\n\r\n");
    }));
    ASSERT_TRUE(upgraded.startsWith("HTTP/1.1 101"));
    // The token as one masked text frame (mask 0: the bytes go as they are).
    const QByteArray token = R"({"token":")" + kFullToken + R"("})";
    raw.write(QByteArray("\x81") + char(0x80 | token.size()) + QByteArray(4, '\0') + token);
    ASSERT_TRUE(WaitUntil([&] { return service->Events().ClientCount() == 2; }));
    raw.setReadBufferSize(1);  // and never read
    bool closed = false;
    QObject::connect(&raw, &QTcpSocket::disconnected, [&closed] { closed = true; });

    QSignalSpy dropped(&service->Events(), &server::EventHub::ClientDropped);
    // Each set changes all 256 crosspoint levels, told to every client as 256 values; meters go
    // out ten times a second besides.
    for (int i = 0; i < 60 && dropped.isEmpty(); ++i) {
        QJsonObject levels;
        for (int ch = 1; ch <= 16; ++ch) {
            for (int input = 1; input <= 16; ++input) {
                levels.insert(QStringLiteral("output.%1.mix.%2.level").arg(ch).arg(input),
                              QString::number(-(i % 2 + 1)));
            }
        }
        ASSERT_EQ(Call("PUT", "/api/v1/values", QJsonDocument(levels).toJson()).first, 200);
        Spin(30);
    }
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(service->Events().ClientCount(), 1);
    // Reading now finds the server's end closed.
    raw.setReadBufferSize(0);
    EXPECT_TRUE(WaitUntil([&] {
        raw.readAll();
        return closed;
    }));

    messages.clear();
    EXPECT_TRUE(WaitUntil([&] { return Seen(QStringLiteral("meters")) != nullptr; }));
    EXPECT_EQ(Call("PUT", "/api/v1/values", R"({"output.3.mix.5.level": "-6"})").first, 200);
    EXPECT_TRUE(WaitUntil([&] {
        return Seen(QStringLiteral("values"), QStringLiteral("output.3.mix.5.level")) != nullptr;
    }));
    EXPECT_EQ(reader->state(), QAbstractSocket::ConnectedState);
}

}  // namespace
}  // namespace korvo::testing
