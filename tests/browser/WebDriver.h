#pragma once

// A small W3C WebDriver client over HTTP (JSON), enough to drive a page from a test: open a
// session, load a page, find and press elements, type, run scripts, send pointer and key
// actions and take screenshots. Every call waits on the Qt event loop.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

namespace korvo::browser {

struct DriverReply {
    bool ok = false;
    QJsonValue value;
    QString error;  // the driver's error and message, or the transport failure
};

class WebDriver {
public:
    explicit WebDriver(const QUrl& driverUrl);

    // Opens a browser session with these capabilities; false with LastError() on failure.
    bool StartSession(const QJsonObject& capabilities);
    void EndSession();

    bool Navigate(const QString& url);
    // The id of the first element the CSS selector finds, empty when none.
    QString Find(const QString& css);
    bool Click(const QString& css);
    bool Type(const QString& css, const QString& text);
    // Runs the body of a function in the page and returns what it returns.
    QJsonValue Script(const QString& body, const QJsonArray& args = {});
    bool Actions(const QJsonArray& actions);
    // The visible part of the page as PNG bytes, empty on failure.
    QByteArray Screenshot();
    // A DevTools command through the driver (for the viewport size of a tablet or a phone).
    bool DevTools(const QString& command, const QJsonObject& params);

    QString LastError() const { return m_lastError; }

private:
    DriverReply Session(const QByteArray& method, const QString& path,
                        const QJsonObject& body = {});
    DriverReply Send(const QByteArray& method, const QString& path, const QJsonObject* body);

    QUrl m_driverUrl;
    QNetworkAccessManager m_network;
    QString m_session;
    QString m_lastError;
};

}  // namespace korvo::browser
