/*
 * Sets up the whole chain a request passes through: an HTTP socket, the service, the session, a
 * TCP link to the simulator and the virtual device behind it. Everything shares the test's thread
 * and event loop, so a request makes progress only while a test waits or spins. SetUp returns once
 * the session holds the device's image and has no command queued, which gives tests a quiet start.
 * Tests then send requests and compare the answers with the device's own image and the frames it
 * received.
 */
#pragma once

// A korvod service in the test process over a session to the in-process virtual processor, and
// plain HTTP clients on real sockets (127.0.0.1 only).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <memory>

#include "links/LinkUrl.h"
#include "protocol/Frame.h"
#include "server/AccessTokens.h"
#include "server/Service.h"
#include "session/Session.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo::testing {

inline const QByteArray kFullToken(64, 'f');
inline const QByteArray kPanelToken(64, 'p');

// One HTTP request on its own connection; the answer is read until the server closes.
class HttpCall {
public:
    // Returns before anything is on the wire: QTcpSocket keeps the written bytes until the
    // connection stands. The length header is sent for an empty body too.
    HttpCall(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& body,
             const QByteArray& token) {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        QByteArray head = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (!token.isEmpty()) {
            head += "Authorization: Bearer " + token + "\r\n";
        }
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        m_socket.write(head + body);
        // Connecting after the write loses nothing, since data can arrive only once the event loop
        // runs.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_reply += m_socket.readAll(); });
    }
    // The answer is complete: its head and as many body bytes as it announced.
    bool Done() const {
        const qsizetype end = m_reply.indexOf("\r\n\r\n");
        if (end < 0) {
            return false;
        }
        // The search runs on a lower-case copy of equal length, so the index fits the original
        // too. For "Content-Length: 12" the 15 characters of the name and colon are skipped and 12
        // is left after trimming. Without the header the length is 0 and the answer counts as
        // complete at its blank line.
        const qsizetype at = m_reply.toLower().indexOf("content-length:");
        const qsizetype length = at < 0 ? 0 : m_reply.mid(at + 15, m_reply.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        return m_reply.size() >= end + 4 + length;
    }
    // In "HTTP/1.1 200 OK" the code starts at index 9. With no answer yet this gives 0.
    int Status() const { return m_reply.mid(9, 3).toInt(); }
    // Call it once Done() is true; a body that is missing, cut short or not an object gives an
    // empty object.
    QJsonObject Json() const {
        return QJsonDocument::fromJson(m_reply.mid(m_reply.indexOf("\r\n\r\n") + 4)).object();
    }

private:
    QTcpSocket m_socket;
    QByteArray m_reply;
};

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApp();
        device.LoadDemoImage();
        ASSERT_TRUE(sim.ListenTcp(QHostAddress::LocalHost, 0));
        session.SetTickInterval(5);
        session.SetAutoReconnect(true);
        // Tests that drop the link count on a quick automatic reconnect.
        session.SetReconnectDelays(100, 100);
        service = std::make_unique<server::Service>(
            session, server::ServiceOptions{QStringLiteral("tcp://device"), {1, 2}, text::Language::English},
            server::AccessTokens(kFullToken, kPanelToken));
        ASSERT_TRUE(service->Listen(QHostAddress::LocalHost, 0));
        links::LinkUrl url;
        url.host = QStringLiteral("127.0.0.1");
        url.port = sim.TcpPort();
        session.Connect(url);
        ASSERT_TRUE(WaitUntil([&] { return session.HoldsDeviceImage() && session.Commands().Queue().Empty(); }));
        Spin(50);
    }
    std::unique_ptr<HttpCall> Start(const QByteArray& method, const QByteArray& path,
                                    const QByteArray& body = {}, const QByteArray& token = kFullToken) {
        return std::make_unique<HttpCall>(service->Port(), method, path, body, token);
    }
    // A request answered: its status and JSON body.
    std::pair<int, QJsonObject> Call(const QByteArray& method, const QByteArray& path,
                                     const QByteArray& body = {}, const QByteArray& token = kFullToken) {
        // A request still open after 20 s is recorded as a failure, but the call goes on and
        // returns whatever has arrived.
        const auto call = Start(method, path, body, token);
        EXPECT_TRUE(WaitUntil([&] { return call->Done(); }, 20000)) << path.constData();
        return {call->Status(), call->Json()};
    }
    // Command frames that change settings (writes, whole channels, stores, image writes) the
    // device received.
    int ChangeFrames() const {
        int count = 0;
        for (const auto& frame : device.Received()) {
            // The code is the sixth byte, after 5A 5A 5A 00 00. Shorter frames are read as code 0
            // instead of past their end.
            const std::uint8_t code = frame.size() > 5 ? frame[5] : 0;
            count += code == protocol::code::kWrite || code == protocol::code::kChannelWrite ||
                     code == protocol::code::kStoreProgram || code == protocol::code::kWriteImage;
        }
        return count;
    }

    // The order matters: sim refers to device, and service is built on session, so each is
    // destroyed before what it uses.
    sim::VirtualDevice device;
    sim::SimServer sim{device};
    session::Session session;
    std::unique_ptr<server::Service> service;
};

}  // namespace korvo::testing
